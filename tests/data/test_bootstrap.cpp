// Data folders: the registry and template made once, firms that never
// overwrite a database, users stored with hashed passwords.
#include "data/Bootstrap.h"
#include "data/Password.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QDateTime>
#include <QFile>
#include <QtTest>

class TestBootstrap : public QObject {
    Q_OBJECT
private slots:
    void initIsIdempotentAndAddsFirmsAndUsers();
    void newFirmNeverReplacesAnExistingFile();
    void plainFileNames_data();
    void plainFileNames();
    void passwordsAreHashed();
};

static data::Credentials creds()
{
    return testsupport::credentials();
}

void TestBootstrap::initIsIdempotentAndAddsFirmsAndUsers()
{
    auto dir = testsupport::makeTempDir();
    const QString folder = testsupport::dataFolderFor(dir->path());
    data::initDataFolder(folder, creds());
    QVERIFY(QFile::exists(dir->filePath(QStringLiteral("FIRMA.FDB"))));
    if (!testsupport::serverMode())
        QVERIFY(QFile::exists(dir->filePath(QStringLiteral("Bos_Data/DATA.FDB"))));
    QVERIFY(data::dataFolderReady(folder, creds()));

    const QString name = data::addFirm(folder, QStringLiteral("001"), QStringLiteral("Deneme Su"), creds());
    data::addUser(folder, QStringLiteral("ADMIN"), QStringLiteral("gizli şifre"), creds());
    data::initDataFolder(folder, creds()); // again: nothing is replaced

    db::Connection reg;
    reg.open(data::paramsFor(data::registryPath(folder), creds()));
    db::Transaction tr(reg);
    QCOMPARE(db::Query::scalar(reg, tr, QStringLiteral("select data_yol from firma_tanim where firma_kodu = '001'")).toString(), name);
    const QString stored = db::Query::scalar(reg, tr, QStringLiteral("select sifre from kullanici where kullanici_adi = 'ADMIN'")).toString();
    QVERIFY(data::verifyPassword(stored, QStringLiteral("gizli şifre")));

    // The firm's own database has the schema and its settings row.
    db::Connection firm;
    firm.open(data::paramsFor(data::firmDatabasePath(folder, name), creds()));
    db::Transaction ftr(firm);
    QCOMPARE(db::Query::scalar(firm, ftr, QStringLiteral("select count(*) from tanimlar")).toLongLong(), 1);
    QVERIFY_THROWS_EXCEPTION(db::Error, data::addFirm(folder, QStringLiteral("  "), QString(), creds()));
}

void TestBootstrap::newFirmNeverReplacesAnExistingFile()
{
    if (testsupport::serverMode())
        QSKIP("names are checked on the local folder");
    auto dir = testsupport::makeTempDir();
    const QDateTime now(QDate(2024, 5, 6), QTime(9, 41, 7));
    QCOMPARE(data::newFirmFileName(dir->path(), now), QStringLiteral("2024_09_41_07"));
    QFile taken(dir->filePath(QStringLiteral("2024_09_41_07.FDB")));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("existing firm data");
    taken.close();
    QCOMPARE(data::newFirmFileName(dir->path(), now), QStringLiteral("2024_09_41_07_2"));

    data::initDataFolder(dir->path(), creds());
    const QString a = data::addFirm(dir->path(), QStringLiteral("A"), {}, creds());
    const QString b = data::addFirm(dir->path(), QStringLiteral("B"), {}, creds()); // same second, most likely
    QVERIFY(a != b);
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("existing firm data"));
}

void TestBootstrap::plainFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("dated") << "2024_09_41_07" << true;
    QTest::newRow("turkish") << "Şube_İkı" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "../etc/passwd" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("host") << "evil:/x" << false;
    QTest::newRow("absolute") << "/tmp/x" << false;
    QTest::newRow("blank edge") << " x" << false;
}

void TestBootstrap::plainFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(data::isPlainFileName(name), plain);
}

void TestBootstrap::passwordsAreHashed()
{
    const QString h = data::hashPassword(QStringLiteral("Şifre1"));
    QVERIFY(data::isPasswordHash(h));
    QVERIFY(!h.contains(QStringLiteral("Şifre1")));
    QVERIFY(data::verifyPassword(h, QStringLiteral("Şifre1")));
    QVERIFY(!data::verifyPassword(h, QStringLiteral("şifre1")));
    QVERIFY(h != data::hashPassword(QStringLiteral("Şifre1"))); // salted
    QVERIFY(!data::verifyPassword(QStringLiteral("Şifre1"), QStringLiteral("Şifre1"))); // plain text is no hash
}

QTEST_GUILESS_MAIN(TestBootstrap)
#include "test_bootstrap.moc"
