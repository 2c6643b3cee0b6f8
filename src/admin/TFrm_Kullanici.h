#pragma once
// "Kullanıcı Bilgisi": the user names and passwords anyone logs in with, in
// the firm registry. A password is stored only as its hash; the grid shows
// a mask, the editor an empty box ("Değiştir" keeps the stored password
// unless a new one is typed). "Kullanıcı Sil" is committed at once; the
// last user cannot be deleted.
#include "admin/RegistryWindow.h"

class QLineEdit;

namespace admin {

class TFrm_Kullanici : public RegistryWindow {
    Q_OBJECT
public:
    explicit TFrm_Kullanici(app::TFrm_DataModule_Firma &registry, QWidget *parent = nullptr);

    // "Kullanıcı Sil": true when a user was deleted.
    bool onSil();

    QLineEdit *Edt_Kullanici_Adi, *Edt_Sifre;
    QPushButton *Btn_Sil;

protected:
    QStringList listRow() const override;
    void initNewRow() override;
    void loadEditor() override;
    bool storeEditor() override;
    void setEditorEnabled(bool on) override;
    void focusEditor() override;
    QString nothingToChangeText() const override;
    bool mayClose() override;
};

} // namespace admin
