#pragma once
// Ayarlar/CallerId.ini: which caller-ID back ends run and how they reach
// their devices. A missing file or key means the default, and the defaults
// run the local simulator's loopback listener alone.
//
//   [Simulator]  Etkin=true  Port=3521
//   [Modem1] .. [Modem8]  Etkin=false  Port=/dev/ttyACM0  Hat=1  Hiz=9600
//   [Ethernet]   Etkin=false  Port=3520  Adresler=  (empty: every interface)
//   [Santral]    Etkin=false  Sunucu=  Port=5038  Kullanici=  Hat=1
//
// The manager interface's secret is kept in the desktop keychain, never in
// the file (see loadManagerSecret).
#include <QList>
#include <QString>
#include <QStringList>

namespace calls {

struct CallerIdSettings {
    struct Simulator {
        bool enabled = true;
        quint16 port = 3521;
    } simulator;
    struct Modem {
        bool enabled = true;
        QString port;
        QString line = QStringLiteral("1");
        qint32 baudRate = 9600;
    };
    QList<Modem> modems; // only the enabled ones
    struct Ethernet {
        bool enabled = false;
        quint16 port = 3520;
        QStringList addresses;
    } ethernet;
    struct Manager {
        bool enabled = false;
        QString host;
        quint16 port = 5038;
        QString user;
        QString secret; // from the keychain, see loadManagerSecret()
        QString line = QStringLiteral("1");
    } manager;

    static CallerIdSettings read(const QString &file);

    // For the device window: the eight modem places as they are in the
    // file, enabled or not, and writing everything back.
    static QList<Modem> readModemSlots(const QString &file);
    void write(const QString &file, const QList<Modem> &modemSlots) const;

    // The manager secret of a settings file: its key in the keychain; read
    // into manager.secret. A "Sifre" still in the file (typed in by hand) is
    // moved to the keychain and taken out of the file in any case; without
    // a keychain it serves this run only. False when no keychain kept it.
    static QString secretKey(const QString &file);
    bool loadManagerSecret(const QString &file);
    // Keeps a new secret; false (nothing kept) without a keychain.
    static bool storeManagerSecret(const QString &file, const QString &secret);
    static bool hasStoredManagerSecret(const QString &file);
};

} // namespace calls
