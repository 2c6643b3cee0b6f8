#pragma once
// "Şirket Bilgisi": the firms of the registry. "Firma Ekle" posts a new firm
// row; its "Kaydet" gives the firm a database of its own (a copy of the
// template under a free year-and-time name, never over an existing file)
// and commits. The firm code may not be left empty.
#include "admin/RegistryWindow.h"
#include "data/Bootstrap.h"

#include <QList>

class QLineEdit;
class QPlainTextEdit;

namespace admin {

class TFrm_Firma_Tanimlari : public RegistryWindow {
    Q_OBJECT
public:
    // dataFolder: where the registry and the firm databases lie.
    TFrm_Firma_Tanimlari(app::TFrm_DataModule_Firma &registry, const QString &dataFolder,
                         const data::Credentials &cred, QWidget *parent = nullptr);

    // "Firma Sil" (kept off the window; Ctrl+Shift+Delete in the list):
    // after two questions the firm row is deleted and its database moved
    // into the data folder's "Silinen" folder, never deleted. True when done.
    bool onFirmaSil();
    // The database the run works in: its firm is never deleted from here.
    void setOwnDatabase(const QString &path) { m_ownDatabase = path; }

    // The editor's one-line rows by column name (FIRMA_KODU, UNVANI, ...).
    QLineEdit *field(const QString &column) const;
    QPlainTextEdit *Mem_Notlar;
    QPushButton *Btn_Sil;

protected:
    QStringList listRow() const override;
    void loadEditor() override;
    bool storeEditor() override;
    void setEditorEnabled(bool on) override;
    void focusEditor() override;
    QString nothingToChangeText() const override;

private:
    QString m_dataFolder;
    QString m_ownDatabase;
    data::Credentials m_cred;
    QList<QPair<QString, QLineEdit *>> m_fields;
    QLineEdit *m_dataYol = nullptr;
};

} // namespace admin
