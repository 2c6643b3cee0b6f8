#pragma once
// The window both workbook imports share ("Excel'den Veri Al"): the target
// group in a tree, one column number per field (-1: not imported), the row
// range, and "Excel'den Aktar", which reads the chosen .xls or .xlsx into
// the focused group.
//
// The whole import runs in a transaction of the window's own and is
// committed once at the end; a cell that does not read, any other failure,
// or "Durdur" rolls it back whole, so no row is ever left pending for some
// later commit. The progress bar moves while the rows are written.
#include "data/SheetImport.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTreeView;

namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data
namespace db { class Dataset; }

namespace common {

class GroupTableModel;

class ImportWindow : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString treeHeader; // over the group tree
        QString heading;    // over the column numbers
    };

    // groups: the data module's dataset of the kind's group table, copied
    // into the window's own session.
    ImportWindow(data::TFrm_DataModule &dm, data::ImportKind kind, const db::Dataset &groups, const Texts &texts,
                 QWidget *parent = nullptr);
    ~ImportWindow() override;

    // The file the open dialog offers; tests answer it instead (empty: the
    // operator cancelled). Null puts the dialog back.
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void setFileChooser(FileChooser chooser);

    void focusGroup(qint64 id);
    qint64 focusedGroup() const;
    QSpinBox *columnBox(const QString &field) const { return m_boxes.value(field); }

    // "Excel'den Aktar": the start-row check, the open dialog, the import.
    void onAktar();
    // The import of one file with the window's settings. True when it was
    // committed (then "Aktarım İşlemi Tamamlandı." is shown and the window
    // closes); false when it failed or was stopped, with nothing stored.
    bool importFile(const QString &path);
    // Stops a running import at its next row ("Durdur", Esc).
    void stopImport() { m_stopRequested = true; }
    bool isImporting() const { return m_importing; }
    // Rows committed by the last import.
    int imported() const { return m_imported; }

    QTreeView *Tree = nullptr;
    QSpinBox *Spn_Baslangic = nullptr;
    QSpinBox *Spn_Bitis = nullptr;
    QProgressBar *Prg_Aktarim = nullptr;
    QPushButton *Btn_Aktar = nullptr;
    QPushButton *Btn_Durdur = nullptr;
    QPushButton *Btn_Kapat = nullptr;

signals:
    // The progress bar moved: rows written so far of the range.
    void progressed(int done, int total);

public slots:
    // Esc and "Kapat": while rows are written, stops the import instead.
    void reject() override;

protected:
    // Shows the window modally, the group groupId focused when given.
    // Result: the number of rows imported, invalid when none were.
    QVariant run(qint64 groupId);

    void closeEvent(QCloseEvent *event) override;

private:
    void setImporting(bool on);

    data::TFrm_DataModule &m_dm;
    data::ImportKind m_kind;
    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_groups = nullptr;
    GroupTableModel *m_model = nullptr;
    QHash<QString, QSpinBox *> m_boxes;
    bool m_importing = false;
    bool m_stopRequested = false;
    int m_imported = 0;
};

} // namespace common
