/*
 * Reads and writes the caller-ID settings file in INI format, and keeps the exchange secret in the
 * keychain through SecretStore. read() gives what the services run: defaults for any missing file
 * or key, and only the usable modems. readModemSlots() and write() serve the device window with
 * all eight modem groups as stored. loadManagerSecret() either fills manager.secret from the
 * keychain or, when read() found a secret in the file, moves it into the keychain and deletes it
 * from the file. The file and the keychain entry are linked only by secretKey().
 */
#include "calls/CallerIdSettings.h"

#include "app/core/SecretStore.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace calls {

namespace {

// Anything that does not parse as an integer, or falls outside 1..65535, gives the fallback. So
// "0", "70000" and "abc" all keep the default port.
quint16 portOf(const QSettings &s, const QString &key, quint16 fallback)
{
    bool ok = false;
    const int v = s.value(key).toInt(&ok);
    return ok && v > 0 && v < 65536 ? static_cast<quint16>(v) : fallback;
}

// Trims and lowercases before comparing, so " TRUE " counts as true. An empty or unrecognised
// value gives the fallback and never an error.
bool flag(const QSettings &s, const QString &key, bool fallback)
{
    const QString v = s.value(key).toString().trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("evet"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("hayir") || v == QStringLiteral("hayır"))
        return false;
    return fallback;
}

// Always returns eight entries, slot i taken from group "Modem<i>/", so the dialog's rows and
// write() line up by index. A missing Etkin key means disabled here, although Modem's own default
// is enabled. A missing Hat keeps "1", and a longer one is cut to 16 characters. A missing or
// non-positive Hiz keeps 9600.
QList<CallerIdSettings::Modem> modemSlotsOf(const QSettings &s)
{
    QList<CallerIdSettings::Modem> out;
    for (int i = 1; i <= 8; ++i) {
        const QString g = QStringLiteral("Modem%1/").arg(i);
        CallerIdSettings::Modem m;
        m.enabled = flag(s, g + QStringLiteral("Etkin"), false);
        m.port = s.value(g + QStringLiteral("Port")).toString().trimmed();
        const QString line = s.value(g + QStringLiteral("Hat")).toString().trimmed();
        if (!line.isEmpty())
            m.line = line.left(16);
        bool ok = false;
        const int baud = s.value(g + QStringLiteral("Hiz")).toInt(&ok);
        if (ok && baud > 0)
            m.baudRate = baud;
        out.append(m);
    }
    return out;
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// A missing file gives eight disabled slots with default line and speed, the same shape
// modemSlotsOf() gives.
QList<CallerIdSettings::Modem> CallerIdSettings::readModemSlots(const QString &file)
{
    if (!QFile::exists(file))
        return QList<Modem>(8, Modem{false});
    const QSettings s(file, QSettings::IniFormat);
    return modemSlotsOf(s);
}

// Always writes all eight modem groups. Missing entries are padded with disabled slots and entries
// past the eighth are dropped, so an earlier slot never survives from a previous save.
void CallerIdSettings::write(const QString &file, const QList<Modem> &modemSlots) const
{
    QSettings s(file, QSettings::IniFormat);
    s.setValue(QStringLiteral("Simulator/Etkin"), yesNo(simulator.enabled));
    s.setValue(QStringLiteral("Simulator/Port"), simulator.port);
    for (int i = 0; i < 8; ++i) {
        const QString g = QStringLiteral("Modem%1/").arg(i + 1);
        const Modem m = i < modemSlots.size() ? modemSlots[i] : Modem{false};
        s.setValue(g + QStringLiteral("Etkin"), yesNo(m.enabled));
        s.setValue(g + QStringLiteral("Port"), m.port.trimmed());
        s.setValue(g + QStringLiteral("Hat"), m.line.trimmed().left(16));
        s.setValue(g + QStringLiteral("Hiz"), m.baudRate);
    }
    s.setValue(QStringLiteral("Ethernet/Etkin"), yesNo(ethernet.enabled));
    s.setValue(QStringLiteral("Ethernet/Port"), ethernet.port);
    s.setValue(QStringLiteral("Ethernet/Adresler"), ethernet.addresses.join(QLatin1Char(',')));
    s.setValue(QStringLiteral("Santral/Etkin"), yesNo(manager.enabled));
    s.setValue(QStringLiteral("Santral/Sunucu"), manager.host.trimmed());
    s.setValue(QStringLiteral("Santral/Port"), manager.port);
    s.setValue(QStringLiteral("Santral/Kullanici"), manager.user);
    s.setValue(QStringLiteral("Santral/Hat"), manager.line.trimmed().left(16));
    // The secret lives in the keychain only.
    s.remove(QStringLiteral("Santral/Sifre"));
    // Flushes now rather than when the object is destroyed, so the file is on disk when the caller
    // goes on, e.g. to restart the service.
    s.sync();
}

// The absolute path makes "Ayarlar/CallerId.ini" and "./Ayarlar/CallerId.ini" share one entry,
// while copies of the file in other folders get their own.
QString CallerIdSettings::secretKey(const QString &file)
{
    return QStringLiteral("santral@") + QFileInfo(file).absoluteFilePath();
}

bool CallerIdSettings::loadManagerSecret(const QString &file)
{
    app::SecretStore &store = app::SecretStore::instance();
    if (manager.secret.isEmpty()) {
        const std::optional<QString> kept = store.read(secretKey(file));
        manager.secret = kept.value_or(QString());
        return kept.has_value();
    }
    // A non-empty secret here can only have come from the file via read(). It is stored first and
    // then removed from the file whether or not storing worked.
    const bool kept = store.write(secretKey(file), manager.secret);
    {
        // The inner scope ends this QSettings so its removal is written out before the warning is
        // logged.
        QSettings s(file, QSettings::IniFormat);
        s.remove(QStringLiteral("Santral/Sifre"));
    }
    if (!kept)
        qWarning().noquote() << "CallerId.ini: santral şifresi dosyadan silindi, anahtar zinciri olmadığından saklanamadı.";
    return kept;
}

bool CallerIdSettings::storeManagerSecret(const QString &file, const QString &secret)
{
    return app::SecretStore::instance().write(secretKey(file), secret);
}

bool CallerIdSettings::hasStoredManagerSecret(const QString &file)
{
    return app::SecretStore::instance().read(secretKey(file)).has_value();
}

// Defaults come from the struct initialisers, so a missing file runs only the simulator on 3521.
// The simulator is on by default when its key is missing, while every other back end is off.
CallerIdSettings CallerIdSettings::read(const QString &file)
{
    CallerIdSettings out;
    if (!QFile::exists(file))
        return out;
    QSettings s(file, QSettings::IniFormat);

    out.simulator.enabled = flag(s, QStringLiteral("Simulator/Etkin"), true);
    out.simulator.port = portOf(s, QStringLiteral("Simulator/Port"), out.simulator.port);

    // Only enabled slots with a port reach the services. The slot numbers are lost here, so the
    // dialog reads them again through readModemSlots().
    for (const Modem &m : modemSlotsOf(s))
        if (m.enabled && !m.port.isEmpty())
            out.modems.append(m);

    out.ethernet.enabled = flag(s, QStringLiteral("Ethernet/Etkin"), false);
    out.ethernet.port = portOf(s, QStringLiteral("Ethernet/Port"), out.ethernet.port);
    // Written by hand without quotes, a list with commas reads as a list.
    const QVariant addresses = s.value(QStringLiteral("Ethernet/Adresler"));
    const QStringList parts = addresses.typeId() == QMetaType::QStringList
                                  ? addresses.toStringList()
                                  : addresses.toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &a : parts)
        if (!a.trimmed().isEmpty())
            out.ethernet.addresses.append(a.trimmed());

    out.manager.enabled = flag(s, QStringLiteral("Santral/Etkin"), false);
    out.manager.host = s.value(QStringLiteral("Santral/Sunucu")).toString().trimmed();
    out.manager.port = portOf(s, QStringLiteral("Santral/Port"), out.manager.port);
    out.manager.user = s.value(QStringLiteral("Santral/Kullanici")).toString();
    // Only a hand-written file holds one; loadManagerSecret() moves it out.
    out.manager.secret = s.value(QStringLiteral("Santral/Sifre")).toString();
    const QString line = s.value(QStringLiteral("Santral/Hat")).toString().trimmed();
    if (!line.isEmpty())
        out.manager.line = line.left(16);
    // A file found holding a secret is narrowed to owner read and write only.
    if (!out.manager.secret.isEmpty())
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return out;
}

} // namespace calls
