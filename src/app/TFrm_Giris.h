#pragma once
// The login window: the operator picks a firm, types a user name and
// password and may let the program remember them. A successful login points
// the company data module at the firm's database and opens the main window.
#include "shell/TFrm_Ana_Form.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace data { class TFrm_DataModule; }

namespace app {

class TFrm_DataModule_Firma;

class TFrm_Giris : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Giris(QWidget *parent = nullptr);
    ~TFrm_Giris() override;

    // Created with the window; handed to the main window on login.
    TFrm_DataModule_Firma *Frm_DataModule_Firma;
    data::TFrm_DataModule *Frm_DataModule;

    QComboBox *cxComboBox1;   // firm code
    QLineEdit *cxTextEdit1;   // user name
    QLineEdit *cxTextEdit2;   // password
    QCheckBox *cb1;           // remember
    QPushButton *cxButton1;   // &Tamam
    QPushButton *cxButton2;   // İ&ptal
    QLabel *Lbl_Web, *Lbl_Mail;

    // The main window a successful login created, else null.
    shell::TFrm_Ana_Form *mainWindow() const { return m_main; }

public slots:
    void onTamam();
    void onIptal();
    void onWebLink();
    void onMailLink();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    // Reads the settings, opens the registry, lists the firms and fills in
    // what was remembered. Runs before the window is first shown.
    void loadBeforeShow();
    bool openRegistry();
    void rememberLogin(const QString &firm, const QString &user, const QString &password);
    void upgradePassword(const QVariant &userId, const QString &password);

    QPointer<shell::TFrm_Ana_Form> m_main;
    bool m_loaded = false;
    bool m_centred = false;
    QString m_settingsProblem; // why there is no registry to open
};

} // namespace app
