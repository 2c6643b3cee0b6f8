#pragma once
// The device window: how a caller-ID device is wired (a picture for each
// kind of installation) and, on its last tab, which back ends the program
// runs and how they reach their devices (Ayarlar/CallerId.ini).
#include "calls/CallerIdSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace calls {

class TFrm_Cihaz_Baglanti : public QDialog {
    Q_OBJECT
public:
    TFrm_Cihaz_Baglanti(QString settingsFile, QWidget *parent = nullptr);

    // Modal, centred on the parent; freed when closed.
    static void open(const QString &settingsFile, QWidget *parent);

    QTabWidget *pgCihaz;
    QPushButton *btnKaydet, *btnKapat;
    QCheckBox *chkSimulator, *chkEthernet, *chkSantral;
    QSpinBox *spSimulatorPort, *spEthernetPort, *spSantralPort;
    QLineEdit *edAdresler, *edSunucu, *edKullanici, *edSifre, *edSantralHat;
    QLabel *lblSifre;
    QTableWidget *grdModem;

    // Writes the settings tab to the file and a typed secret to the
    // keychain; false (and told) when a field does not read. Without a
    // keychain the rest is saved, the secret is not, and the window says so.
    bool save();

private:
    QWidget *buildSettingsTab();
    void load();

    QString m_file;
};

} // namespace calls
