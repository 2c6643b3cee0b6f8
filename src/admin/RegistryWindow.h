#pragma once
// What the firm and user windows share: a list page (a read-only grid of one
// registry table) and an editor page, on the registry module's single
// transaction. "Ekle" posts a new row at once (mode 1), "Değiştir" edits the
// chosen one (mode 2); "Kaydet" commits, "Vazgeç" rolls back; while the
// editor is open "Kapat" is disabled. Escape and the title bar's close do
// nothing: the window ends only through "Kapat".
#include <QDialog>
#include <QStringList>

class QFormLayout;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace app { class TFrm_DataModule_Firma; }
namespace db { class Dataset; }

namespace admin {

class RegistryWindow : public QDialog {
    Q_OBJECT
public:
    enum Mode { None = 0, Adding = 1, Changing = 2 };

    Mode mode() const { return m_mode; }
    bool editorOpen() const { return m_mode != None; }

    // "Kaydet": false when refused (the editor stays open).
    bool onKaydet();
    // "Vazgeç": the pending row is undone, the list shown again.
    void onVazgec();
    // "Kapat": true when the window closed.
    bool onKapat();

    void reject() override { onKapat(); }

    QTabWidget *Pgc_Sayfalar;
    QTableWidget *Grd_Liste;
    QPushButton *Btn_Ekle, *Btn_Degistir, *Btn_Kapat, *Btn_Kaydet, *Btn_Vazgec;

protected:
    RegistryWindow(app::TFrm_DataModule_Firma &registry, db::Dataset *ds, QWidget *parent);

    // Builds the window: captions of the pages, list columns, the two
    // commands of the list page.
    // extraButtons go after the two commands; editorNote (when given) is
    // shown under the editor's rows.
    void build(const QString &listPage, const QString &editorPage, const QStringList &columns,
               const QString &addText, const QString &changeText, const QList<QPushButton *> &extraButtons = {},
               const QString &editorNote = {});
    // Opens the dataset and fills the grid; the focus starts in the grid.
    void open();

    // The grid's text of the dataset's current row.
    virtual QStringList listRow() const = 0;
    // A new row's defaults, before it is posted.
    virtual void initNewRow() {}
    // Fills the editor from the current row.
    virtual void loadEditor() = 0;
    // Puts the editor's values into the (editing) row; false after telling
    // the operator why not.
    virtual bool storeEditor() = 0;
    virtual void setEditorEnabled(bool on) = 0;
    virtual void focusEditor() = 0;
    // The text shown when "Değiştir" finds no row.
    virtual QString nothingToChangeText() const = 0;
    // False to keep the window open ("Kapat" with no row at all, say).
    virtual bool mayClose() { return true; }

    void startAdd();
    void startChange();
    // Re-reads the list, keeping the cursor on key when it is there.
    void reload(const QVariant &key = QVariant());
    // The dataset row of the grid's current row, made current; false when none.
    bool selectCurrent();
    void showList();

    app::TFrm_DataModule_Firma &m_registry;
    db::Dataset *m_ds;
    QWidget *m_editorPage = nullptr;
    QFormLayout *m_form = nullptr;
    Mode m_mode = None;

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace admin
