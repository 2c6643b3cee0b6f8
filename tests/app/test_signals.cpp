// SIGTERM and SIGINT sent to the real programs: kuryon ends as the
// operator's own exit would (layouts stored, exit code 0) wherever it
// stands, and kuryon-admin stops a command part-way with its transaction
// rolled back and a Turkish message. A Qt plugin loaded into kuryon
// (tests/driver) logs in and says when the program stands where the signal
// should come.
#include "data/Bootstrap.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <csignal>

namespace {

const QString User = QStringLiteral("SİNYAL");
const QString Password = QStringLiteral("şifre-42");

// Reads the process's standard output until a line starting with prefix
// appears, the process ends, or the time is up.
bool waitForLine(QProcess &p, const QByteArray &prefix, int ms)
{
    QElapsedTimer t;
    t.start();
    QByteArray seen;
    while (t.elapsed() < ms && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(200);
        seen += p.readAllStandardOutput();
        for (const QByteArray &line : seen.split('\n')) {
            if (line.startsWith(prefix))
                return true;
        }
    }
    return false;
}

QString describe(QProcess &p)
{
    return QStringLiteral("exit status %1, code %2\nstderr:\n%3")
        .arg(int(p.exitStatus()))
        .arg(p.exitCode())
        .arg(QString::fromUtf8(p.readAllStandardError()));
}

// Sends the signal and waits up to 30 s for the process to end (killing it
// when it does not). Returns whether it ended by itself; `what` describes it.
bool signalAndWait(QProcess &p, int signal, QString *what)
{
    ::kill(pid_t(p.processId()), signal);
    const bool ended = p.waitForFinished(30000);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    *what = describe(p);
    return ended;
}

} // namespace

class TestSignals : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void programEndsInOrder_data();
    void programEndsInOrder();
    void adminStopsCommandPartWay_data();
    void adminStopsCommandPartWay();

private:
    std::unique_ptr<QTemporaryDir> m_dataDir;
    QString m_folder;
    data::Credentials m_cred;
};

void TestSignals::initTestCase()
{
    m_cred = testsupport::credentials();
    m_dataDir = testsupport::makeTempDir();
    m_folder = testsupport::dataFolderFor(m_dataDir->path());
    data::initDataFolder(m_folder, m_cred);
    data::addFirm(m_folder, QStringLiteral("F1"), QStringLiteral("Birinci Firma"), m_cred);
    data::addUser(m_folder, User, Password, m_cred);
}

void TestSignals::programEndsInOrder_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("layoutStored");

    QTest::newRow("main window, SIGTERM") << "main" << int(SIGTERM) << true;
    QTest::newRow("main window, SIGINT") << "main" << int(SIGINT) << true;
    QTest::newRow("message box over the main window, SIGTERM") << "about" << int(SIGTERM) << true;
    QTest::newRow("login window, SIGINT") << "login" << int(SIGINT) << false;
}

void TestSignals::programEndsInOrder()
{
    QFETCH(QString, stage);
    QFETCH(int, signal);
    QFETCH(bool, layoutStored);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString settings = home.filePath(QStringLiteral("Ayarlar"));
    QVERIFY(QDir().mkpath(settings));
    {
        QSettings s(settings + QStringLiteral("/Db_Ayar.ini"), QSettings::IniFormat);
        s.setValue(QStringLiteral("DB_YOL/Veri Tabanı Yol"), m_folder);
        s.setValue(QStringLiteral("SUNUCU/KULLANICI"), m_cred.user);
        s.setValue(QStringLiteral("SUNUCU/SIFRE"), m_cred.password);
    }
    const QString driverFile = home.filePath(QStringLiteral("driver.ini"));
    {
        QSettings s(driverFile, QSettings::IniFormat);
        s.setValue(QStringLiteral("firm"), QStringLiteral("F1"));
        s.setValue(QStringLiteral("user"), User);
        s.setValue(QStringLiteral("password"), Password);
        s.setValue(QStringLiteral("stage"), stage);
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(KURYON_TEST_PLUGINS));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("kuryontestdriver:") + driverFile);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KURYON_PROGRAM), {QStringLiteral("--home"), home.path()});
    QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));

    const bool reached = waitForLine(p, "driver: ready " + stage.toUtf8(), 90000);
    if (!reached) {
        p.kill();
        p.waitForFinished();
    }
    QVERIFY2(reached, qPrintable(QStringLiteral("never reached %1; %2").arg(stage, describe(p))));

    QString what;
    const bool ended = signalAndWait(p, signal, &what);
    QVERIFY2(ended, qPrintable(QStringLiteral("still running 30 s after the signal; ") + what));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(what));
    // Firebird's own answer to the signal would leave "connection shutdown"
    // behind.
    QVERIFY2(!what.contains(QLatin1String("shutdown"), Qt::CaseInsensitive), qPrintable(what));
    QCOMPARE(QFile::exists(settings + QStringLiteral("/GrdCagri")), layoutStored);
}

void TestSignals::adminStopsCommandPartWay_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("name");
    QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
    QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
}

void TestSignals::adminStopsCommandPartWay()
{
    QFETCH(int, signal);
    QFETCH(QString, name);

    // A firm whose first sample row takes 20 s to insert holds the command
    // inside its transaction, in the middle of a statement.
    const QString code = QStringLiteral("S") + name.right(3);
    const QString file = data::addFirm(m_folder, code, QStringLiteral("Sinyal Firması"), m_cred);
    const db::ConnectionParams firm = data::paramsFor(data::firmDatabasePath(m_folder, file), m_cred);
    const QString countPlaces = QStringLiteral("SELECT COUNT(*) FROM TESLIM_YERI");
    int places = 0;
    {
        db::Connection c;
        c.open(firm);
        db::Transaction tr(c);
        places = db::Query::scalar(c, tr, countPlaces).toInt();
        db::Query q(c, tr);
        q.prepare(QStringLiteral(
            "CREATE TRIGGER TEST_YAVAS FOR TESLIM_YERI BEFORE INSERT AS "
            "DECLARE T0 TIMESTAMP; "
            "BEGIN "
            "  T0 = CAST('NOW' AS TIMESTAMP); "
            "  WHILE (DATEDIFF(MILLISECOND FROM T0 TO CAST('NOW' AS TIMESTAMP)) < 20000) DO T0 = T0; "
            "END"));
        q.execute();
        tr.commit();
    }
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString passwordFile = work.filePath(QStringLiteral("db-password"));
    {
        QFile f(passwordFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(m_cred.password.toUtf8() + '\n');
    }

    QProcess p;
    p.start(QStringLiteral(KURYON_ADMIN), {QStringLiteral("--db-user"), m_cred.user, QStringLiteral("--db-password-file"),
                                           passwordFile, QStringLiteral("demo"), m_folder, code});
    QVERIFY2(p.waitForStarted(), qPrintable(p.errorString()));
    // Well inside the 20 s insert.
    QTest::qWait(4000);
    QVERIFY2(p.state() == QProcess::Running, qPrintable(describe(p)));
    QElapsedTimer t;
    t.start();
    QString what;
    const bool ended = signalAndWait(p, signal, &what);
    QVERIFY2(ended, qPrintable(what));
    QVERIFY2(t.elapsed() < 12000, qPrintable(QStringLiteral("took %1 ms; ").arg(t.elapsed()) + what));
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 128 + signal, qPrintable(what));
    QVERIFY2(what.contains(QStringLiteral("İşlem durduruldu (%1)").arg(name)), qPrintable(what));
    QVERIFY2(what.contains(QStringLiteral("geri alındı")), qPrintable(what));
    QVERIFY2(!what.contains(QLatin1String("shutdown"), Qt::CaseInsensitive), qPrintable(what));
    QCOMPARE(p.readAllStandardOutput(), QByteArray()); // no "loaded" line

    // Nothing of the cut command was kept.
    db::Connection c;
    c.open(firm);
    db::Transaction tr(c);
    QCOMPARE(db::Query::scalar(c, tr, countPlaces).toInt(), places);
    QCOMPARE(db::Query::scalar(c, tr, QStringLiteral("SELECT COUNT(*) FROM CARI")).toInt(), 0);
}

QTEST_GUILESS_MAIN(TestSignals)
#include "test_signals.moc"
