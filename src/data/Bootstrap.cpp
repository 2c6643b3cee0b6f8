#include "data/Bootstrap.h"

#include "data/Password.h"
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

void makeWritableForServer(const QString &path)
{
    // A shared server may later open a file that this process created.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup);
}

} // namespace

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
    static const bool registered = (initSqlResources(), true);
    Q_UNUSED(registered);
    QFile f(QStringLiteral(":/sql/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("Kaynak bulunamadı: %1").arg(name));
    return QString::fromUtf8(f.readAll());
}

void createRegistry(const db::ConnectionParams &params)
{
    db::Connection c;
    c.create(params);
    c.executeScript(loadSqlResource(QStringLiteral("registry.sql")));
    c.close();
}

void createFirmDatabase(const db::ConnectionParams &params)
{
    db::Connection c;
    c.create(params);
    c.executeScript(loadSqlResource(QStringLiteral("firm.sql")));
    c.executeScript(loadSqlResource(QStringLiteral("firm_triggers.sql")));
    c.close();
}

static bool canAttach(const QString &path, const Credentials &cred)
{
    try {
        db::Connection c;
        c.open(paramsFor(path, cred));
        c.close();
        return true;
    } catch (const db::Error &) {
        return false;
    }
}

void initDataFolder(const QString &dataFolder, const Credentials &cred)
{
    const bool server = isServer(dataFolder);
    if (!server) {
        if (!QDir().mkpath(joinPath(dataFolder, QStringLiteral("Bos_Data"))))
            throw db::Error(QStringLiteral("Veri klasörü oluşturulamadı: %1").arg(dataFolder));
    }
    const QString reg = registryPath(dataFolder);
    const QString tpl = templatePath(dataFolder);
    if (server ? !canAttach(reg, cred) : !localExists(reg)) {
        createRegistry(paramsFor(reg, cred));
        if (!server)
            makeWritableForServer(reg);
    }
    // A server cannot make the Bos_Data folder, and new firms on a server are
    // built from the same scripts the template comes from: no template there.
    if (!server && !localExists(tpl)) {
        createFirmDatabase(paramsFor(tpl, cred));
        makeWritableForServer(tpl);
    }
}

bool dataFolderReady(const QString &dataFolder, const Credentials &cred)
{
    if (dataFolder.trimmed().isEmpty())
        return false;
    if (!isServer(dataFolder))
        return localExists(registryPath(dataFolder));
    return canAttach(registryPath(dataFolder), cred);
}

void executeInRegistry(const QString &dataFolder, const Credentials &cred, const QString &sql,
                       const QHash<QString, QVariant> &params)
{
    db::Connection c;
    c.open(paramsFor(registryPath(dataFolder), cred));
    db::Transaction tr(c);
    db::Query q(c, tr);
    q.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
    tr.commit();
}

QString newFirmFileName(const QString &dataFolder, const QDateTime &now)
{
    const QString base = now.toString(QStringLiteral("yyyy_HH_mm_ss"));
    if (isServer(dataFolder))
        return base;
    QString name = base;
    for (int n = 2; localExists(joinPath(dataFolder, name + QStringLiteral(".FDB")))
                    || localExists(joinPath(dataFolder, name + QStringLiteral(".Fdb")));
         ++n)
        name = base + u'_' + QString::number(n);
    return name;
}

QString addFirm(const QString &dataFolder, const QString &code, const QString &title, const Credentials &cred)
{
    if (code.trimmed().isEmpty())
        throw db::Error(QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
    QString name = newFirmFileName(dataFolder, QDateTime::currentDateTime());
    if (isServer(dataFolder)) {
        // The server refuses to create over an existing file; try the next name.
        for (int n = 2;; ++n) {
            try {
                createFirmDatabase(paramsFor(joinPath(dataFolder, name + QStringLiteral(".FDB")), cred));
                break;
            } catch (const db::Error &) {
                if (n > 50)
                    throw;
                name = newFirmFileName(dataFolder, QDateTime::currentDateTime()) + u'_' + QString::number(n);
            }
        }
    } else {
        const QString target = joinPath(dataFolder, name + QStringLiteral(".FDB"));
        if (!QFile::copy(templatePath(dataFolder), target))
            throw db::Error(QStringLiteral("Boş veri tabanı kopyalanamadı: %1").arg(target));
        makeWritableForServer(target);
    }

    executeInRegistry(dataFolder, cred,
                       QStringLiteral("INSERT INTO FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, DATA_YOL) "
                                      "VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), :KOD, :UNVAN, :YOL)"),
                       {{QStringLiteral("KOD"), code}, {QStringLiteral("UNVAN"), title}, {QStringLiteral("YOL"), name}});
    return name;
}

void addUser(const QString &dataFolder, const QString &name, const QString &password, const Credentials &cred)
{
    if (name.isEmpty() || password.isEmpty())
        throw db::Error(QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"));
    executeInRegistry(dataFolder, cred,
                       QStringLiteral("INSERT INTO KULLANICI (ID, KULLANICI_ADI, SIFRE, YONETICI) "
                                      "VALUES (GEN_ID(GEN_FIRMA_TANIM_ID, 1), :AD, :SIFRE, 'False')"),
                       {{QStringLiteral("AD"), name}, {QStringLiteral("SIFRE"), hashPassword(password)}});
}

} // namespace data
