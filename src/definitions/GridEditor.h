#pragma once
// The grid editor of a lookup table (units, places, payment types): the
// table's rows in a grid whose one text column is edited in place, in a
// transaction of the window's own. "Kayıt Ekle" posts a row with an empty
// name at once; Down on the last row appends one that is kept only when a
// name is typed into it; "Kayıt Sil" deletes the focused row unless other
// rows still name it. Everything stays pending until "Kaydet" commits it or
// "İptal" rolls it back.
#include "definitions/EditorDialog.h"
#include "definitions/InPlaceDelegate.h"
#include "definitions/Lookups.h"

#include <QSet>
#include <QTableView>
#include <QVariant>
#include <memory>

class QLabel;
class QPushButton;

namespace db { class Dataset; }

namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data

namespace definitions {

// Enter moves down one row (storing what was typed); Down on the last row
// asks for a new row.
class LookupGridView : public QTableView {
    Q_OBJECT
public:
    explicit LookupGridView(QWidget *parent = nullptr);
    // Hands what the in-place editor holds to the model and closes it.
    void finishEditing();
    // The most characters the in-place editor takes (0: no limit).
    void setMaxLength(int length);

signals:
    void appendRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    InPlaceDelegate *m_delegate;
};

class GridEditor : public EditorDialog {
    Q_OBJECT
public:
    struct Design {
        Lookup kind;
        QString objectName;
        QString caption;       // window title
        QString columnCaption; // the text column
        QString keyCaption;    // the hidden key column
    };

    GridEditor(data::TFrm_DataModule &dm, const Design &design, QWidget *parent = nullptr);
    ~GridEditor() override;

    // Puts the cursor on the row with this key, if there is one.
    void focusRow(const QVariant &id);
    // After "Kaydet": the row last added or renamed, when it is still there;
    // invalid otherwise.
    QVariant chosenId() const { return m_result; }

    db::Dataset *dataset() const { return m_ds; }
    LookupGridView *grid() const { return m_grid; }
    const LookupTable &table() const { return m_table; }
    QString footerText() const;
    // The view row of the grid's text column (for tests and focus).
    int textColumn() const;

public slots:
    void onKayitEkle();
    void onKayitSil();
    void onKaydet();
    void onIptal();

protected:
    void cancel() override { onIptal(); }

private:
    class Model;
    // An appended row nobody typed into is dropped; one with a name is posted.
    void settle();
    void appendRow();
    bool writeName(int row, const QVariant &value);
    void noteWorked(const QVariant &key);
    void updateFooter();

    Design m_design;
    const LookupTable &m_table;
    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_ds = nullptr;
    Model *m_model = nullptr;
    LookupGridView *m_grid = nullptr;
    QLabel *m_footer = nullptr;
    QSet<qint64> m_touched;
    QVariant m_worked;
    QVariant m_result;
};

} // namespace definitions
