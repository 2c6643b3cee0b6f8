/*
 * Reads and writes the INI files in the program home's Ayarlar folder. Db_Ayar.ini holds the data
 * folder and the database server's credentials. Acilis.ini holds what the login remembers, and
 * Program.ini holds publisher details and web addresses. readDbSettings validates its file step by
 * step and reports problems as text instead of throwing. The data folder and server credentials
 * chosen for the run are kept in separate function-local statics, which only setDataFolder and
 * setServerCredentials change.
 */
#include "app/core/Settings.h"

#include "app/core/ProgramHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace app {

namespace {

const QString DbFile = QStringLiteral("Db_Ayar.ini");
const QString LoginFile = QStringLiteral("Acilis.ini");
const QString ProgramFile = QStringLiteral("Program.ini");

const QString DataFolderKey = QStringLiteral("DB_YOL/Veri Tabanı Yol");
const QString ServerUserKey = QStringLiteral("SUNUCU/KULLANICI");
const QString ServerPasswordKey = QStringLiteral("SUNUCU/SIFRE");

// QSettings reads "a, b" as a list; settings here are always single texts.
QString text(const QSettings &s, const QString &key, const QString &fallback = {})
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return fallback;
    if (v.metaType().id() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

struct Defaults {
    const char *key;
    const char *value;
};

// Fallback addresses for webAddress; Program.ini's ADRESLER group overrides any of them.
const Defaults addressDefaults[] = {
    {"REHBER_11811", "https://www.11811.com.tr"},
    {"HARITA_TURKIYE", "https://www.openstreetmap.org/#map=6/39.00/35.00"},
    {"MESAFE_HESAPLAMA", "https://www.openstreetmap.org/directions"},
    {"SEHIR_REHBERI", "https://sehirrehberi.ibb.gov.tr"},
    {"GOOGLE_MAPS", "https://maps.google.com"},
    {"TAKSI", "https://www.openstreetmap.org/search?query=taksi"},
};

QString &runDataFolder()
{
    // Empty until setDataFolder is called.
    static QString folder;
    return folder;
}

data::Credentials &runCredentials()
{
    static data::Credentials cred;
    return cred;
}

} // namespace

DbSettings readDbSettings()
{
    // When the file is missing, only path and fileExists are set.
    DbSettings r;
    r.path = ProgramHome::settingsFile(DbFile);
    const QFileInfo info(r.path);
    r.fileExists = info.exists();
    if (!r.fileExists)
        return r;
    // Marks the result unreadable with a message naming the path and reason, and returns a copy of
    // r for the early returns below.
    auto unreadable = [&r](const QString &why) {
        r.readable = false;
        r.problem = QStringLiteral("Veri tabanı ayar dosyası okunamadı: %1\r\n%2\r\n"
                                   "Dosyayı düzeltiniz ya da silip programı yeniden başlatınız (silinirse ilk kurulum "
                                   "penceresi açılır).")
                        .arg(r.path, why);
        return r;
    };
    if (!info.isFile())
        return unreadable(QStringLiteral("Bu ad bir dosyaya değil, bir klasöre ait."));
    QFile file(r.path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(file.errorString());
    const QByteArray raw = file.readAll();
    // The whole file is decoded first so that invalid UTF-8 is refused before QSettings parses it.
    // The decoded text also serves the blank-file check below.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(raw);
    if (utf8.hasError())
        return unreadable(QStringLiteral("Dosya UTF-8 metin değil."));
    QSettings s(r.path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return unreadable(QStringLiteral("Dosyanın biçimi bozuk."));
    const QStringList keys = s.allKeys();
    const bool known = std::any_of(keys.begin(), keys.end(), [](const QString &k) {
        return k.startsWith(QLatin1String("DB_YOL/")) || k.startsWith(QLatin1String("SUNUCU/"));
    });
    // An empty or whitespace-only file passes with no keys, leaving dataFolder empty.
    if (!known && !decoded.trimmed().isEmpty())
        return unreadable(QStringLiteral("Dosyada [DB_YOL] ya da [SUNUCU] bölümünün bir ayarı yok."));

    r.dataFolder = text(s, DataFolderKey).trimmed();
    // Missing keys keep the defaults of data::Credentials.
    r.credentials.user = text(s, ServerUserKey, r.credentials.user);
    r.credentials.password = text(s, ServerPasswordKey, r.credentials.password);
    // Only when a server password is stored: if group or others have any permission bit, the file
    // is narrowed to owner read/write. A warning is set only when that change fails; the settings
    // are still returned.
    if (s.contains(ServerPasswordKey)) {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
        if ((info.permissions() & others)
            && !QFile::setPermissions(r.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            r.warning = QStringLiteral("Veri tabanı ayar dosyası sunucu şifresini içeriyor ve başka kullanıcılar da "
                                       "okuyabiliyor; izinleri değiştirilemedi: %1\r\n"
                                       "Dosyayı yalnızca sahibinin okuyabileceği şekilde ayarlayınız (chmod 600).")
                            .arg(r.path);
    }
    return r;
}

void writeDataFolderSetting(const QString &dataFolder)
{
    // The Ayarlar folder is created first, because QSettings cannot write into a missing folder.
    QDir().mkpath(ProgramHome::settingsFolder());
    const QString path = ProgramHome::settingsFile(DbFile);
    QSettings s(path, QSettings::IniFormat);
    // Only the data folder key changes; other keys already in the file are kept.
    s.setValue(DataFolderKey, dataFolder);
    s.sync();
    // The file may also hold the database server's password.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

LoginMemory readLoginMemory()
{
    LoginMemory m;
    const QString path = ProgramHome::settingsFile(LoginFile);
    if (!QFileInfo::exists(path))
        return m;
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return m;
    // Only "True" or "False" change remember; any other value leaves the LoginMemory default.
    const QString animsa = text(s, QStringLiteral("ACILIS/ANIMSA"));
    if (animsa == QLatin1String("True"))
        m.remember = true;
    else if (animsa == QLatin1String("False"))
        m.remember = false;
    m.firm = text(s, QStringLiteral("ACILIS/FIRMA"));
    m.user = text(s, QStringLiteral("ACILIS/KULLANICI"));
    m.codedPassword = text(s, QStringLiteral("ACILIS/SIFRE"));
    return m;
}

bool writeLoginMemory(bool remember, const QString &firm, const QString &user)
{
    QDir().mkpath(ProgramHome::settingsFolder());
    QSettings s(ProgramHome::settingsFile(LoginFile), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("ACILIS"));
    // Firm and user are stored only when remember is on. SIFRE is always written empty, so any
    // coded password in this file is cleared.
    s.setValue(QStringLiteral("ANIMSA"), remember ? QStringLiteral("True") : QStringLiteral("False"));
    s.setValue(QStringLiteral("FIRMA"), remember ? firm : QString());
    s.setValue(QStringLiteral("KULLANICI"), remember ? user : QString());
    s.setValue(QStringLiteral("SIFRE"), QString());
    s.endGroup();
    s.sync();
    // The status is read after sync, so write failures are included.
    return s.status() == QSettings::NoError;
}

Publisher publisher()
{
    // A missing Program.ini makes every field use its fallback.
    QSettings s(ProgramHome::settingsFile(ProgramFile), QSettings::IniFormat);
    Publisher p;
    p.name = PublisherName;
    p.phones = text(s, QStringLiteral("YAYINCI/TELEFON"),
                    QStringLiteral("Tel : 0 (212) 555 01 01   GSM : 0 (532) 555 01 02"));
    p.web = text(s, QStringLiteral("YAYINCI/WEB"), QStringLiteral("https://www.velorayazilim.com.tr"));
    p.email = text(s, QStringLiteral("YAYINCI/EMAIL"), QStringLiteral("destek@velorayazilim.com.tr"));
    return p;
}

QString webAddress(const QString &key)
{
    QString fallback;
    // A key without a listed default gets an empty fallback.
    for (const Defaults &d : addressDefaults) {
        if (key == QLatin1String(d.key))
            fallback = QString::fromUtf8(d.value);
    }
    QSettings s(ProgramHome::settingsFile(ProgramFile), QSettings::IniFormat);
    return text(s, QStringLiteral("ADRESLER/") + key, fallback);
}

QString DataFolder()
{
    return runDataFolder();
}

void setDataFolder(const QString &folder)
{
    runDataFolder() = folder;
}

data::Credentials ServerCredentials()
{
    return runCredentials();
}

void setServerCredentials(const data::Credentials &cred)
{
    runCredentials() = cred;
}

void ClearAlias(const QString &name)
{
    // The name becomes a key path: it must stay one level below Aliases.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        return;
#ifdef Q_OS_WIN
    QSettings s(QStringLiteral("HKEY_CURRENT_USER\\Software\\FIBC_Software"), QSettings::NativeFormat);
#else
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("FIBC_Software"));
#endif
    s.beginGroup(QStringLiteral("Aliases"));
    // The alias may be a group or a plain key; an absent name leaves the store unwritten.
    const bool present = s.childGroups().contains(name) || s.childKeys().contains(name);
    s.endGroup();
    if (!present)
        return;
    // Removing the path deletes either the single key or the whole group below it.
    s.remove(QStringLiteral("Aliases/") + name);
    s.sync();
}

} // namespace app
