#pragma once
// First start: no data folder is configured yet, or the configured folder
// holds no registry. The dialog creates the folder's databases, a first firm
// and a first user whose name and password the person types (there is no
// built-in user), and writes the folder into Db_Ayar.ini.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace app {

struct DbSettings;

class TFrm_Ilk_Kurulum : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Ilk_Kurulum(const QString &initialFolder = QString(), QWidget *parent = nullptr);

    // Whether the program must offer the dialog before the login. A server
    // folder is not probed here: when it is unreachable the login shows the
    // server's message.
    static bool needed(const DbSettings &settings);
    // ~/.local/share/kuryon/Veri
    static QString defaultFolder();

    QLineEdit *Edt_Klasor, *Edt_Firma_Kodu, *Edt_Unvan, *Edt_Kullanici, *Edt_Sifre, *Edt_Sifre_Tekrar;
    QPushButton *Btn_Gozat, *Btn_Tamam, *Btn_Iptal;

    // The folder written into Db_Ayar.ini once accepted.
    QString dataFolder() const { return m_folder; }

public slots:
    void onTamam();
    void onGozat();

private:
    QString m_folder;
};

} // namespace app
