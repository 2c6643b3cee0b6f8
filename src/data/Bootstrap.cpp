/*
 * Creates, checks and upgrades a data folder's registry database (FIRMA.FDB) and its firm template
 * (Bos_Data/DATA.FDB), and adds firms and users to the registry. In a local folder the work runs
 * under a FolderLock. Leftover .FDB.tmp files are removed first, new databases are built or copied
 * under a temporary name and renamed into place only when complete, and half-built files are set
 * aside and rebuilt. On a server path nothing is renamed or deleted: databases are built directly,
 * and failures carry ServerFileNote so the operator cleans up on the server. Firm codes and user
 * names are counted before the insert, and a duplicate-key error from the insert gets the same
 * message.
 */
#include "data/Bootstrap.h"

#include "data/DatabaseFile.h"
#include "data/Password.h"
#include "data/Schema.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// Resources of a static library must be registered by hand.
static void initSqlResources()
{
    Q_INIT_RESOURCE(data_sql);
}

namespace data {

namespace {

bool isServer(const QString &folder)
{
    return db::isServerPath(folder);
}

bool localExists(const QString &path)
{
    return QFileInfo::exists(path);
}

// Firebird status codes (isc_...) of a duplicate in a unique key.
constexpr long UniqueKeyViolation = 335544665;
constexpr long NoDup = 335544349;

// Either code counts as a duplicate. insertFirm and addUser turn such an error into the same text
// as the count check, for a name that was taken between the count and the insert.
bool isDuplicateKey(const db::Error &e)
{
    return e.code() == UniqueKeyViolation || e.code() == NoDup;
}

// What the codes of a failed attach suggest about a file on a server.
constexpr long BadDbFormat = 335544323;
// ensureOnServer appends ServerFileNote for either code, and buildOnServer treats IoError as a
// name already taken.
constexpr long IoError = 335544344;

} // namespace

// Trims the folder and strips trailing slashes or backslashes, keeping a one-character root such
// as "/". Server paths are always joined with '/', local ones through QDir. Example: " /srv/data//
// " with "FIRMA.FDB" gives "/srv/data/FIRMA.FDB".
QString joinPath(const QString &dataFolder, const QString &relative)
{
    QString base = dataFolder.trimmed();
    while (base.size() > 1 && (base.endsWith(u'/') || base.endsWith(u'\\')))
        base.chop(1);
    if (isServer(base))
        return base + u'/' + relative;
    return QDir(base).filePath(relative);
}

db::ConnectionParams paramsFor(const QString &databasePath, const Credentials &cred)
{
    db::ConnectionParams p;
    p.database = databasePath;
    p.user = cred.user;
    p.password = cred.password;
    return p;
}

QString registryPath(const QString &dataFolder)
{
    return joinPath(dataFolder, QStringLiteral("FIRMA.FDB"));
}

QString templatePath(const QString &dataFolder)
{
    return joinPath(dataFolder, QStringLiteral("Bos_Data/DATA.FDB"));
}

// On a server the .FDB name is returned without probing. Locally, when only NAME.Fdb exists, that
// name is returned; in every other case NAME.FDB is returned.
QString firmDatabasePath(const QString &dataFolder, const QString &dataYol)
{
    // New firms are created as NAME.FDB; a database placed by hand as
    // NAME.Fdb is found too (file names are case-sensitive here).
    const QString upperExt = joinPath(dataFolder, dataYol + QStringLiteral(".FDB"));
    if (isServer(dataFolder))
        return upperExt;
    const QString mixed = joinPath(dataFolder, dataYol + QStringLiteral(".Fdb"));
    if (!localExists(upperExt) && localExists(mixed))
        return mixed;
    return upperExt;
}

// Rejects an empty or whitespace-padded name, ".", any name containing "..", so "a..b" too, any
// '/', '\\' or ':', and any character below 32.
bool isPlainFileName(const QString &name)
{
    if (name.trimmed().isEmpty() || name != name.trimmed())
        return false;
    if (name == QStringLiteral(".") || name.contains(QStringLiteral("..")))
        return false;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    }
    return true;
}

QString loadSqlResource(const QString &name)
{
    // The static initialiser registers the SQL resources once, on the first call. A missing
    // resource throws db::Error.
    static const bool registered = (initSqlResources(), true);
    Q_UNUSED(registered);
    QFile f(QStringLiteral(":/sql/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Kaynak bulunamadı: %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

namespace {

const QString ServerFileNote = QStringLiteral(
    "Sunucudaki bir veri klasöründe program dosyaları yeniden adlandıramaz ya da silemez; yarım kalmış dosyayı "
    "sunucuda kaldırıp yeniden deneyiniz.");

QString localFolder(const QString &dataFolder)
{
    return QDir::cleanPath(dataFolder.trimmed());
}

// A null report is ignored. Otherwise the upgrade description is added to the notes when it is not
// empty, and the result's warning to the warnings.
void record(BootstrapReport *report, const UpgradeResult &r, const SchemaKind &kind, const QString &path)
{
    if (!report)
        return;
    const QString done = describeUpgrade(r, kind, path);
    if (!done.isEmpty())
        report->notes << done;
    if (!r.warning.isEmpty())
        report->warnings << r.warning;
}

void build(const db::ConnectionParams &params, const SchemaKind &kind)
{
    db::Connection c;
    c.create(params);
    buildSchema(c, kind);
    c.close();
}

// A local database is built under a temporary name and takes its place
// only complete, so a killed build never leaves a file that looks ready.
void buildLocal(const QString &path, const Credentials &cred, const SchemaKind &kind)
{
    const QString tmp = temporaryName(path);
    // Any file already at the temporary name is removed before the build. On any failure the
    // partial file is deleted and the exception goes on to the caller.
    removeLeftover(tmp);
    try {
        build(paramsFor(tmp, cred), kind);
        makeWritableForServer(tmp);
        renameIntoPlace(tmp, path);
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
}

// Caller holds the folder lock.
void ensureLocal(const QString &path, const Credentials &cred, const SchemaKind &kind, BootstrapReport *report)
{
    if (!localExists(path)) {
        buildLocal(path, cred, kind);
        return;
    }
    QString reason;
    {
        db::Connection c;
        try {
            c.open(paramsFor(path, cred));
        } catch (const db::Error &e) {
            if (!looksHalfBuilt(e, path))
                throw;
            reason = e.message();
        }
        if (c.isOpen()) {
            try {
                record(report, upgradeSchema(c, kind, path), kind, path);
                return;
            } catch (const SchemaError &e) {
                if (e.reason() != SchemaError::Reason::HalfBuilt)
                    throw;
                reason = e.message();
            }
        }
    }
    // setAside returns the name the old file now has. The note reports it together with the open
    // or schema error that caused the rebuild.
    const QString aside = setAside(path);
    buildLocal(path, cred, kind);
    if (report)
        report->notes << QStringLiteral("Yarım kalmış bir veri tabanı bulundu ve yeniden oluşturuldu: %1\r\n"
                                        "Bulunan dosya %2 adıyla saklandı.\r\n%3")
                             .arg(path, aside, reason);
}

// A file that will not open is first tried as a new build. If the build fails too, the open error
// is thrown instead, with ServerFileNote appended for BadDbFormat or IoError. A half-built schema
// is never rebuilt on a server; its error only gets the note.
void ensureOnServer(const QString &path, const Credentials &cred, const SchemaKind &kind, BootstrapReport *report)
{
    db::Connection c;
    try {
        c.open(paramsFor(path, cred));
    } catch (const db::Error &openError) {
        try {
            build(paramsFor(path, cred), kind); // a file not there yet
            return;
        } catch (const db::Error &) {
            // The server's reason for not opening it says more.
            if (openError.code() == BadDbFormat || openError.code() == IoError)
                throw db::Error(openError.message() + QStringLiteral("\r\n") + ServerFileNote, openError.sqlState(),
                                openError.code());
            throw openError;
        }
    }
    try {
        record(report, upgradeSchema(c, kind, path), kind, path);
    } catch (const SchemaError &e) {
        if (e.reason() != SchemaError::Reason::HalfBuilt)
            throw;
        throw SchemaError(e.reason(), e.message() + QStringLiteral("\r\n") + ServerFileNote, e.version());
    }
}

// Leftovers of a killed add-firm or bootstrap; caller holds the folder lock.
void removeLeftovers(const QString &folder, BootstrapReport *report)
{
    // Scans the folder and its Bos_Data subfolder, hidden files included, for names ending in
    // .FDB.tmp in any letter case. Each one is removed and noted in the report.
    for (const QString &sub : {QString(), QStringLiteral("Bos_Data")}) {
        const QDir dir(sub.isEmpty() ? folder : QDir(folder).filePath(sub));
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
            if (!name.endsWith(QStringLiteral(".FDB.tmp"), Qt::CaseInsensitive))
                continue;
            const QString path = dir.filePath(name);
            removeLeftover(path);
            if (report)
                report->notes << QStringLiteral("Yarım kalmış geçici veri tabanı dosyası silindi: %1").arg(path);
        }
    }
}

enum class FileState { Missing, Usable, HalfBuilt, Unusable };

// Read only: nothing is written to the database.
FileState inspect(const QString &path, const Credentials &cred, const SchemaKind &kind)
{
    const bool server = isServer(path);
    if (!server && !localExists(path))
        return FileState::Missing;
    db::Connection c;
    try {
        c.open(paramsFor(path, cred));
    } catch (const db::Error &e) {
        return !server && looksHalfBuilt(e, path) ? FileState::HalfBuilt : FileState::Unusable;
    }
    try {
        const int version = schemaVersion(c);
        if (version > kind.currentVersion())
            return FileState::Unusable;
        if (version == 1 && !missingBaseObjects(c, kind).isEmpty())
            return FileState::HalfBuilt;
        return FileState::Usable;
    } catch (const db::Error &) {
        return FileState::Unusable;
    }
}

bool hasControlCharacter(const QString &text)
{
    for (QChar c : text) {
        const QChar::Category cat = c.category();
        // Other_Control covers tab, CR and LF; the Unicode line and paragraph separators are
        // refused as well.
        if (cat == QChar::Other_Control || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

qsizetype characters(const QString &text)
{
    // Counts code points, not UTF-16 units: a character outside the BMP has size() 2 but counts as
    // 1.
    return text.toUcs4().size();
}

void refuseTaken(db::Connection &c, db::Transaction &tr, const QString &sql, const QString &value,
                 const QString &message)
{
    // The count runs in the caller's transaction; any count above 0 throws the given message.
    if (db::Query::scalar(c, tr, sql, {{QStringLiteral("V"), value}}).toLongLong() > 0)
        throw db::Error(message);
}

QString takenFirmCode(const QString &code)
{
    return QStringLiteral("\"%1\" firma kodu zaten kayıtlı. Lütfen başka bir firma kodu giriniz.").arg(code);
}

QString takenUserName(const QString &name)
{
    return QStringLiteral("\"%1\" kullanıcı adı zaten kayıtlı. Lütfen başka bir kullanıcı adı giriniz.").arg(name);
}

const QString FirmCodeTakenSql = QStringLiteral("SELECT COUNT(*) FROM FIRMA_TANIM WHERE FIRMA_KODU = :V");
const QString InsertFirmSql = QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                                             "VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), :KOD, :UNVAN, :YOL)");

void insertFirm(db::Connection &c, db::Transaction &tr, const QString &code, const QString &title, const QString &name)
{
    try {
        db::Query q(c, tr);
        q.prepare(InsertFirmSql);
        q.setParam(QStringLiteral("KOD"), code);
        q.setParam(QStringLiteral("UNVAN"), title);
        q.setParam(QStringLiteral("YOL"), name);
        q.execute();
    } catch (const db::Error &e) {
        // Another program registered the same code meanwhile.
        if (isDuplicateKey(e))
            throw db::Error(takenFirmCode(code), e.sqlState(), e.code());
        throw;
    }
}

// A firm database built on a server under a free name; returns the name.
QString buildOnServer(const QString &dataFolder, const Credentials &cred)
{
    QString name = newFirmFileName(dataFolder, QDateTime::currentDateTime());
    // The server refuses to create over an existing file; try the next name.
    for (int n = 2;; ++n) {
        try {
            build(paramsFor(joinPath(dataFolder, name + QStringLiteral(".FDB")), cred), firmSchema());
            return name;
        } catch (const db::Error &e) {
            // Only a taken name means try the next: a lost connection or a
            // refusal would only leave more files on the server.
            if (e.code() != IoError || n > 50)
                throw;
            name = newFirmFileName(dataFolder, QDateTime::currentDateTime()) + u'_' + QString::number(n);
        }
    }
}

QString addFirmOnServer(const QString &dataFolder, const QString &code, const QString &title, const Credentials &cred)
{
    db::Connection reg;
    reg.open(paramsFor(registryPath(dataFolder), cred));
    db::Transaction tr(reg);
    // Checked first: a database made on the server cannot be removed from here.
    refuseTaken(reg, tr, FirmCodeTakenSql, code, takenFirmCode(code));
    const QString name = buildOnServer(dataFolder, cred);
    try {
        insertFirm(reg, tr, code, title, name);
        tr.commit();
    } catch (const db::Error &e) {
        // When the insert or the commit fails, the message names the database that was already
        // built, since from here it cannot be removed.
        throw db::Error(e.message()
                            + QStringLiteral("\r\nSunucuda oluşturulan %1 veri tabanı hiçbir firmaya bağlanmadı; "
                                             "sunucuda silinebilir.")
                                  .arg(joinPath(dataFolder, name + QStringLiteral(".FDB"))),
                        e.sqlState(), e.code());
    }
    return name;
}

} // namespace

void createRegistry(const db::ConnectionParams &params)
{
    build(params, registrySchema());
}

void createFirmDatabase(const db::ConnectionParams &params)
{
    build(params, firmSchema());
}

BootstrapReport initDataFolder(const QString &dataFolder, const Credentials &cred)
{
    if (dataFolder.trimmed().isEmpty())
        throw db::Error(QStringLiteral("Veri klasörü adı boş olamaz."));
    BootstrapReport report;
    if (isServer(dataFolder)) {
        // A server cannot make the Bos_Data folder, and new firms on a server
        // are built from the same scripts the template comes from: no
        // template there.
        ensureOnServer(registryPath(dataFolder), cred, registrySchema(), &report);
        return report;
    }
    const QString folder = localFolder(dataFolder);
    // mkpath also creates the data folder itself. The registry is ensured before the template.
    if (!QDir().mkpath(joinPath(folder, QStringLiteral("Bos_Data"))))
        throw db::Error(QStringLiteral("Veri klasörü oluşturulamadı: %1").arg(folder));
    FolderLock lock(folder);
    removeLeftovers(folder, &report);
    ensureLocal(registryPath(folder), cred, registrySchema(), &report);
    ensureLocal(templatePath(folder), cred, firmSchema(), &report);
    return report;
}

// Only reads, never builds or upgrades. A server folder needs only a usable registry; a local one
// needs a usable template too.
bool dataFolderReady(const QString &dataFolder, const Credentials &cred)
{
    if (dataFolder.trimmed().isEmpty())
        return false;
    if (inspect(registryPath(dataFolder), cred, registrySchema()) != FileState::Usable)
        return false;
    return isServer(dataFolder) || inspect(templatePath(dataFolder), cred, firmSchema()) == FileState::Usable;
}

// An Unusable registry returns false, so setup never rebuilds a file that opens but is newer or
// broken; only Missing or HalfBuilt asks for setup.
bool registryNeedsSetup(const QString &dataFolder, const Credentials &cred)
{
    if (dataFolder.trimmed().isEmpty())
        return true;
    if (isServer(dataFolder))
        return false;
    const FileState state = inspect(registryPath(dataFolder), cred, registrySchema());
    return state == FileState::Missing || state == FileState::HalfBuilt;
}

BootstrapReport prepareRegistry(const QString &dataFolder, const Credentials &cred)
{
    BootstrapReport report;
    const QString path = registryPath(dataFolder);
    // Unlike initDataFolder, this takes no FolderLock.
    record(&report, prepareDatabase(path, cred, registrySchema()), registrySchema(), path);
    return report;
}

void executeInRegistry(const QString &dataFolder, const Credentials &cred, const QString &sql,
                       const QHash<QString, QVariant> &params)
{
    db::Connection c;
    c.open(paramsFor(registryPath(dataFolder), cred));
    db::Query::executeCommitted(c, sql, params);
}

// Names follow yyyy_HH_mm_ss. Locally the name counts as taken if .FDB, .Fdb or .FDB.tmp exists,
// and suffixes run _2, _3 and so on until one is free. On a server the base is returned as is.
QString newFirmFileName(const QString &dataFolder, const QDateTime &now)
{
    const QString base = now.toString(QStringLiteral("yyyy_HH_mm_ss"));
    if (isServer(dataFolder))
        return base;
    auto taken = [&](const QString &name) {
        for (const char *ext : {".FDB", ".Fdb", ".FDB.tmp"}) {
            if (localExists(joinPath(dataFolder, name + QLatin1String(ext))))
                return true;
        }
        return false;
    };
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = base + u'_' + QString::number(n);
    return name;
}

// The 50-character limit is counted in code points, through characters().
void checkFirmCode(const QString &code)
{
    if (code.trimmed().isEmpty())
        throw db::Error(QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
    if (hasControlCharacter(code))
        throw db::Error(QStringLiteral("Firma kodunda satır sonu, sekme ya da başka bir denetim karakteri olamaz."));
    if (characters(code) > 50)
        throw db::Error(QStringLiteral("Firma kodu en fazla 50 karakter olabilir."));
}

void checkUserName(const QString &name)
{
    if (name.trimmed().isEmpty())
        throw db::Error(QStringLiteral("Kullanıcı adı boş bırakılamaz."));
    if (hasControlCharacter(name))
        throw db::Error(QStringLiteral("Kullanıcı adında satır sonu, sekme ya da başka bir denetim karakteri olamaz."));
    if (characters(name) > 50)
        throw db::Error(QStringLiteral("Kullanıcı adı en fazla 50 karakter olabilir."));
}

void checkPassword(const QString &password)
{
    // The limit is on UTF-8 bytes, so a Turkish "ş" counts as 2.
    if (password.toUtf8().size() > MaxPasswordBytes)
        throw db::Error(QStringLiteral("Şifre en fazla %1 bayt olabilir.").arg(MaxPasswordBytes));
}

QString addFirm(const QString &dataFolder, const QString &code, const QString &title, const Credentials &cred,
                BootstrapReport *report)
{
    checkFirmCode(code);
    if (isServer(dataFolder))
        return addFirmOnServer(dataFolder, code, title, cred);

    const QString folder = localFolder(dataFolder);
    FolderLock lock(folder);
    removeLeftovers(folder, report);
    // The template is brought up to date (or rebuilt) before it is copied.
    const QString tpl = templatePath(folder);
    ensureLocal(tpl, cred, firmSchema(), report);

    db::Connection reg;
    reg.open(paramsFor(registryPath(folder), cred));
    db::Transaction tr(reg);
    refuseTaken(reg, tr, FirmCodeTakenSql, code, takenFirmCode(code));

    const QString name = newFirmFileName(folder, QDateTime::currentDateTime());
    const QString target = joinPath(folder, name + QStringLiteral(".FDB"));
    const QString tmp = temporaryName(target);
    bool placed = false;
    // The order is copy, writable, prepare, insert, rename, commit. If the commit fails after the
    // rename, placed is true and the renamed target is deleted, not the temporary file. A failing
    // rollback is ignored so the first error is the one thrown.
    try {
        if (!QFile::copy(tpl, tmp))
            throw db::Error(QStringLiteral("Boş veri tabanı kopyalanamadı: %1").arg(tmp));
        makeWritableForServer(tmp);
        // The copy is what the firm will open: checked before it is registered.
        prepareDatabase(tmp, cred, firmSchema());
        insertFirm(reg, tr, code, title, name);
        renameIntoPlace(tmp, target);
        placed = true;
        tr.commit();
    } catch (...) {
        try {
            tr.rollback();
        } catch (const db::Error &) {
            // The rollback of a lost connection fails too; the row was never committed.
        }
        QFile::remove(placed ? target : tmp);
        throw;
    }
    return name;
}

// The same copy and rename as addFirm, with no registry row; on a server it only builds.
QString newFirmDatabase(const QString &dataFolder, const Credentials &cred, BootstrapReport *report)
{
    if (isServer(dataFolder))
        return buildOnServer(dataFolder, cred);
    const QString folder = localFolder(dataFolder);
    FolderLock lock(folder);
    removeLeftovers(folder, report);
    const QString tpl = templatePath(folder);
    ensureLocal(tpl, cred, firmSchema(), report);
    // Under the folder lock, so a name found free stays free until the rename.
    const QString name = newFirmFileName(folder, QDateTime::currentDateTime());
    const QString target = joinPath(folder, name + QStringLiteral(".FDB"));
    const QString tmp = temporaryName(target);
    try {
        if (!QFile::copy(tpl, tmp))
            throw db::Error(QStringLiteral("Boş veri tabanı kopyalanamadı: %1").arg(tmp));
        makeWritableForServer(tmp);
        prepareDatabase(tmp, cred, firmSchema());
        renameIntoPlace(tmp, target);
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    return name;
}

void addUser(const QString &dataFolder, const QString &name, const QString &password, const Credentials &cred)
{
    // Empty values get this combined message before checkUserName runs. The ID comes from
    // GEN_FIRMA_TANIM_ID, the stored password is hashPassword's result, and YONETICI is set to
    // 'False'.
    if (name.isEmpty() || password.isEmpty())
        throw db::Error(QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"));
    checkUserName(name);
    checkPassword(password);
    db::Connection c;
    c.open(paramsFor(registryPath(dataFolder), cred));
    db::Transaction tr(c);
    refuseTaken(c, tr, QStringLiteral("SELECT COUNT(*) FROM KULLANICI WHERE KULLANICI_ADI = :V"), name,
                takenUserName(name));
    try {
        db::Query q(c, tr);
        q.prepare(QStringLiteral("INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE, YONETICI) "
                                 "VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), :AD, :SIFRE, 'False')"));
        q.setParam(QStringLiteral("AD"), name);
        q.setParam(QStringLiteral("SIFRE"), hashPassword(password));
        q.execute();
        tr.commit();
    } catch (const db::Error &e) {
        if (isDuplicateKey(e))
            throw db::Error(takenUserName(name), e.sqlState(), e.code());
        throw;
    }
}

} // namespace data
