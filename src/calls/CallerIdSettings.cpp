#include "calls/CallerIdSettings.h"

#include <QFile>
#include <QSettings>

namespace calls {

namespace {

quint16 portOf(const QSettings &s, const QString &key, quint16 fallback)
{
    bool ok = false;
    const int v = s.value(key).toInt(&ok);
    return ok && v > 0 && v < 65536 ? static_cast<quint16>(v) : fallback;
}

bool flag(const QSettings &s, const QString &key, bool fallback)
{
    const QString v = s.value(key).toString().trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("evet"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("hayir") || v == QStringLiteral("hayır"))
        return false;
    return fallback;
}

} // namespace

CallerIdSettings CallerIdSettings::read(const QString &file)
{
    CallerIdSettings out;
    if (!QFile::exists(file))
        return out;
    QSettings s(file, QSettings::IniFormat);

    out.simulator.enabled = flag(s, QStringLiteral("Simulator/Etkin"), true);
    out.simulator.port = portOf(s, QStringLiteral("Simulator/Port"), out.simulator.port);

    for (int i = 1; i <= 8; ++i) {
        const QString g = QStringLiteral("Modem%1/").arg(i);
        if (!flag(s, g + QStringLiteral("Etkin"), false))
            continue;
        Modem m;
        m.port = s.value(g + QStringLiteral("Port")).toString().trimmed();
        if (m.port.isEmpty())
            continue;
        const QString line = s.value(g + QStringLiteral("Hat")).toString().trimmed();
        if (!line.isEmpty())
            m.line = line.left(16);
        bool ok = false;
        const int baud = s.value(g + QStringLiteral("Hiz")).toInt(&ok);
        if (ok && baud > 0)
            m.baudRate = baud;
        out.modems.append(m);
    }

    out.ethernet.enabled = flag(s, QStringLiteral("Ethernet/Etkin"), false);
    out.ethernet.port = portOf(s, QStringLiteral("Ethernet/Port"), out.ethernet.port);
    for (const QString &a : s.value(QStringLiteral("Ethernet/Adresler")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            out.ethernet.addresses.append(a.trimmed());

    out.manager.enabled = flag(s, QStringLiteral("Santral/Etkin"), false);
    out.manager.host = s.value(QStringLiteral("Santral/Sunucu")).toString().trimmed();
    out.manager.port = portOf(s, QStringLiteral("Santral/Port"), out.manager.port);
    out.manager.user = s.value(QStringLiteral("Santral/Kullanici")).toString();
    out.manager.secret = s.value(QStringLiteral("Santral/Sifre")).toString();
    const QString line = s.value(QStringLiteral("Santral/Hat")).toString().trimmed();
    if (!line.isEmpty())
        out.manager.line = line.left(16);
    if (!out.manager.secret.isEmpty())
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return out;
}

} // namespace calls
