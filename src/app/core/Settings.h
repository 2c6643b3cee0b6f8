#pragma once
// The settings files of Ayarlar/ and the values held for the run.
//
//  Db_Ayar.ini  [DB_YOL]  "Veri Tabanı Yol"  the data folder (local or host:/folder)
//               [SUNUCU]  KULLANICI, SIFRE   the database user and password
//                                            (defaults SYSDBA / masterkey)
//  Acilis.ini   [ACILIS]  ANIMSA, FIRMA, KULLANICI, SIFRE   the remembered login
//  Program.ini  [YAYINCI] TELEFON, WEB, EMAIL               publisher's contact data
//               [ADRESLER] web pages the main window opens
//
// All are INI files in UTF-8 read through QSettings.
#include "data/Bootstrap.h"

#include <QString>
#include <optional>

namespace app {

inline const QString ProgramName = QStringLiteral("Velora Kuryon");
inline const QString ProgramVersion = QStringLiteral("1.0.1");
inline const QString ProgramTitle = QStringLiteral("Velora Kuryon 1.0.1");
inline const QString PublisherName = QStringLiteral("VELORA YAZILIM");
inline const QString MailSubject = QStringLiteral("Velora Kuryon -Sürüm 1.0.1");

// Alias names the earlier database access layer kept per user.
inline const QString RegistryAlias = QStringLiteral("Velora_Kuryon_Firma_101");
inline const QString CompanyAlias = QStringLiteral("Velora_Kuryon_101");

// --- Db_Ayar.ini
struct DbSettings {
    QString path; // the file, for messages
    QString dataFolder;
    data::Credentials credentials;
    // False when the file exists but could not be read or holds none of
    // its settings; problem then says so, naming the file.
    bool readable = true;
    QString problem;
    bool fileExists = false;
    // Set when the file holds the server password and others may read it
    // (the program makes it owner-only where it can).
    QString warning;
};
// Reading a server password from the file makes the file owner-only.
DbSettings readDbSettings();
// Written by the first-start dialog only; other keys of the file are kept.
void writeDataFolderSetting(const QString &dataFolder);

// --- Acilis.ini
struct LoginMemory {
    std::optional<bool> remember; // ANIMSA: "True" / "False", anything else unset
    QString firm;                 // FIRMA
    QString user;                 // KULLANICI
    QString codedPassword;        // SIFRE as stored (older versions kept a coded password)
};
// A missing or unreadable file gives empty values.
LoginMemory readLoginMemory();
// Writes all four keys; SIFRE is always written empty, passwords are kept
// in the system keychain only.
bool writeLoginMemory(bool remember, const QString &firm, const QString &user);

// --- Program.ini
struct Publisher {
    QString name;
    QString phones;
    QString web;
    QString email;
};
Publisher publisher();
// A web page the program opens, by its key in [ADRESLER]; defaults built in.
QString webAddress(const QString &key);

// --- values of the run
// The data folder read when the login window was shown.
QString DataFolder();
void setDataFolder(const QString &folder);
// The database user and password read with it.
data::Credentials ServerCredentials();
void setServerCredentials(const data::Credentials &cred);

// Removes the alias key Software/FIBC_Software/Aliases/<name> of the current
// user (the registry on Windows, a settings file elsewhere), if it is there.
void ClearAlias(const QString &name);

} // namespace app
