// Firebird failures on real databases: long text is never cut, a call that
// fails part-way gives the server's message and leaks nothing, a lost
// connection is an error and not a crash, and the common failures read as
// Turkish sentences.
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QtTest>
#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <functional>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace db;
using testsupport::ScratchDb;

namespace {

// Runs the query in a Transaction that lives only for this call and reads the first column of the
// first row as a 64-bit integer. The helper serves both row counts and the CURRENT_CONNECTION id.
qint64 scalarInt(Connection &c, const QString &sql)
{
    Transaction tr(c);
    return Query::scalar(c, tr, sql).toLongLong();
}

// Statements the server holds for this attachment (the counting one too).
qint64 openStatements(Connection &c)
{
    // The counting statement is itself counted each time, so two counts taken this way differ only
    // by statements left behind in between.
    return scalarInt(c, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
}

// Ends an attachment from a connection of its own, as an administrator
// would, and waits until the server has ended it.
void killAttachment(const QString &path, qint64 attachmentId)
{
    // The admin connection is a separate attachment, so deleting the row for attachmentId ends
    // only the other connection.
    Connection admin;
    admin.open(testsupport::paramsFor(path));
    Transaction tr(admin);
    Query q(admin, tr);
    q.prepare(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
    q.setParam(QStringLiteral("ID"), attachmentId);
    q.execute();
    // The delete takes effect on commit. After that, each round below looks in a fresh
    // Transaction, since a Firebird monitoring snapshot stays fixed for the life of one
    // transaction.
    tr.commit();
    // 500 rounds of 10 ms give the server about five seconds to end the attachment before the
    // helper reports a failure.
    for (int i = 0; i < 500; ++i) {
        Transaction look(admin);
        Query left(admin, look);
        left.prepare(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
        left.setParam(QStringLiteral("ID"), attachmentId);
        left.execute();
        if (left.next() && left.value(0).toLongLong() == 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QFAIL("the attachment was not ended");
}

// A TCP relay between the client and the server, so a test can cut the
// wire the way a failing network or a server switched off would.
class Relay {
public:
    // Resolves host and service to an IPv4 address and keeps the first one as the target. It then
    // listens on loopback and opens the wake pipe. The relay thread starts last, so run() only
    // ever sees fully set fields.
    Relay(const QByteArray &host, const char *service)
    {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *ai = nullptr;
        if (getaddrinfo(host.constData(), service, &hints, &ai) != 0 || !ai)
            qFatal("relay: no address for %s", host.constData());
        // hints restrict results to AF_INET, so ai_addr is a sockaddr_in and copying sizeof
        // m_target bytes fits.
        std::memcpy(&m_target, ai->ai_addr, sizeof m_target);
        freeaddrinfo(ai);
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        // sin_port is left at zero, so bind takes any free port, and getsockname writes the chosen
        // port back into any.
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof any;
        if (bind(m_listen, reinterpret_cast<sockaddr *>(&any), len) != 0 || listen(m_listen, 8) != 0
            || getsockname(m_listen, reinterpret_cast<sockaddr *>(&any), &len) != 0 || pipe(m_wake) != 0)
            qFatal("relay: cannot listen");
        m_port = ntohs(any.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    // cut() wakes the thread, and join() waits for it to leave run(). The pipe is closed only
    // after that, so the thread never polls a closed descriptor.
    ~Relay()
    {
        cut();
        m_thread.join();
        close(m_wake[0]);
        close(m_wake[1]);
    }
    quint16 port() const { return m_port; }
    // Closes every relayed connection and refuses new ones.
    void cut()
    {
        // exchange lets only the first call write the wake byte. A cut() from a test followed by
        // the one in the destructor therefore writes once. The (void)! discards write's result
        // without a warning.
        if (!m_cut.exchange(true))
            (void)!write(m_wake[1], "x", 1);
    }

private:
    // Each round rebuilds the poll set: index 0 is the wake pipe and index 1 the listener. Link k
    // then takes two entries: its client side at 2+2k and its server side at 3+2k.
    void run()
    {
        std::vector<std::pair<int, int>> links; // client side, server side
        while (true) {
            std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
            for (auto [c, srv] : links) {
                fds.push_back({c, POLLIN, 0});
                fds.push_back({srv, POLLIN, 0});
            }
            // With no timeout, poll returns only on socket activity or the wake byte. The loop
            // leaves at once when m_cut is set and does not read the byte.
            poll(fds.data(), fds.size(), -1);
            if (m_cut)
                break;
            // Every accepted client gets a new connection to the target. If that connect fails,
            // both sockets are closed, so the client sees its connection end at once.
            if (fds[1].revents & POLLIN) {
                const int c = accept(m_listen, nullptr, nullptr);
                const int srv = socket(AF_INET, SOCK_STREAM, 0);
                if (connect(srv, reinterpret_cast<const sockaddr *>(&m_target), sizeof m_target) == 0) {
                    links.emplace_back(c, srv);
                } else {
                    close(c);
                    close(srv);
                }
            }
            for (size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                // Maps a poll entry back to its link. For example, i = 5 gives (5-2)/2 = 1, and
                // since 5 is odd it is link 1's server side, so data goes to its client.
                const auto &[c, srv] = links[(i - 2) / 2];
                const int from = fds[i].fd, to = from == c ? srv : c;
                char buf[65536];
                const ssize_t n = read(from, buf, sizeof buf);
                // On end of stream, a read error or a short write, both sockets of the link are
                // shut down in both directions so each peer sees the link end. The descriptors
                // themselves are closed only after the loop.
                if (n <= 0 || write(to, buf, static_cast<size_t>(n)) != n) {
                    shutdown(c, SHUT_RDWR);
                    shutdown(srv, SHUT_RDWR);
                }
            }
        }
        // Runs after cut(): every relayed connection is shut and closed. The listener closes last,
        // so later connection attempts are refused.
        for (auto [c, srv] : links) {
            shutdown(c, SHUT_RDWR);
            close(c);
            close(srv);
        }
        close(m_listen);
    }

    // m_target is the resolved server address. m_wake[0] is polled by run() and m_wake[1] is
    // written by cut().
    sockaddr_in m_target{};
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    // Atomic because cut() may run on the test thread or another thread while run() reads the flag
    // on the relay thread.
    std::atomic<bool> m_cut{false};
    std::thread m_thread;
};

// A connection of its own that the test can take away: ended by the server
// (MON$ATTACHMENTS) when embedded; through a server its wire is cut instead,
// because a server-side kill leaves the network client of Firebird 3 now and
// then waiting for an answer to a cursor it had opened.
struct Doomed {
    explicit Doomed(const QString &dbPath) : path(dbPath)
    {
        ConnectionParams p = testsupport::paramsFor(path);
        if (testsupport::serverMode()) {
            relay = std::make_unique<Relay>(qEnvironmentVariable("KURYON_TEST_SERVER").toUtf8(), "3050");
            p.database = QStringLiteral("%1/%2:%3").arg(QStringLiteral("127.0.0.1")).arg(relay->port()).arg(path);
        }
        conn.open(p);
        // The id is read through the victim connection itself, so it names exactly the attachment
        // that killAttachment will end.
        id = scalarInt(conn, QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    }
    void cut()
    {
        // With a relay, cut() cuts the wire. Embedded, it deletes the attachment and waits until
        // the server has ended it.
        if (relay)
            relay->cut();
        else
            killAttachment(path, id);
    }
    QString path;
    std::unique_ptr<Relay> relay;
    // Members are destroyed in reverse order, so conn goes before relay and the relay outlives the
    // connection it carries.
    Connection conn;
    qint64 id = 0;
};

// Returns the db::Error the action threw. If nothing was thrown, it returns an Error built from an
// empty string, which the tests read as success through message().isEmpty(). Other exception types
// pass through.
Error errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &e) {
        return e;
    }
    return Error(QString());
}

} // namespace

class TestFailures : public QObject {
    Q_OBJECT
private slots:
    void longTextIsNeverCut_data();
    void longTextIsNeverCut();
    void failurePartWayKeepsTheServersMessage();
    void lostConnectionIsAnError();
    void lostConnectionDuringBlobWrite();
    void commonFailuresReadInTurkish();
};

// S is VARCHAR(100), L is VARCHAR(8191) and B is a text BLOB. "fits" says the whole text must be
// stored; otherwise a truncation error with no row is expected. 65,546 is 65,536 + 10, the length
// a 16-bit count would wrap to.
void TestFailures::longTextIsNeverCut_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("fits");
    QTest::newRow("70,000 into VARCHAR(100)") << "S" << 70000 << false;
    QTest::newRow("65,546 into VARCHAR(100): would wrap to 10") << "S" << 65546 << false;
    QTest::newRow("40,000 into VARCHAR(100): over the VARCHAR limit") << "S" << 40000 << false;
    QTest::newRow("101 into VARCHAR(100)") << "S" << 101 << false;
    QTest::newRow("8,191 two-byte letters into VARCHAR(8191)") << "L" << 8191 << true;
    QTest::newRow("70,000 into a text BLOB") << "B" << 70000 << true;
    QTest::newRow("65,546 into a text BLOB") << "B" << 65546 << true;
}

// For the L row, 8,191 'ğ' take 16,382 bytes in UTF-8, so that row passes only if the length is
// checked in characters.
void TestFailures::longTextIsNeverCut()
{
    QFETCH(QString, column);
    QFETCH(int, length);
    QFETCH(bool, fits);
    ScratchDb s;
    s.conn.executeScript(QStringLiteral(
        "CREATE TABLE T (ID INTEGER, S VARCHAR(100), L VARCHAR(8191), B BLOB SUB_TYPE TEXT);"));
    // Two-byte letters where the column allows, so characters and bytes differ.
    const QString text = column == u"S" ? QString(length, u'A') : QString(length, u'ğ');
    Transaction tr(s.conn);
    Query ins(s.conn, tr);
    ins.prepare(QStringLiteral("INSERT INTO T (ID, %1) VALUES (1, :V)").arg(column));
    ins.setParam(QStringLiteral("V"), text);
    const Error e = errorOf([&] { ins.execute(); });
    if (!fits) {
        QVERIFY2(e.message().contains(QStringLiteral("truncation")), qPrintable(e.message()));
        QVERIFY2(e.summary().startsWith(QStringLiteral("Girilen metin")), qPrintable(e.message()));
        // The failed insert must leave no row behind.
        QCOMPARE(scalarInt(s.conn, QStringLiteral("SELECT COUNT(*) FROM T")), 0);
        return;
    }
    QVERIFY2(e.message().isEmpty(), qPrintable(e.message()));
    // Read through the same tr, so the insert that has not been committed yet is visible.
    const QVariant stored = Query::scalar(s.conn, tr, QStringLiteral("SELECT %1 FROM T").arg(column));
    // Sizes are compared first, so a mismatch reports two lengths before the full texts are
    // compared.
    QCOMPARE(stored.toString().size(), text.size());
    QVERIFY(stored.toString() == text);
}

// All cases fail inside one transaction. Each failure must carry the server's text and a nonzero
// code. Afterwards the statement count must be back to where it started, and the same transaction
// must still accept an insert and commit.
void TestFailures::failurePartWayKeepsTheServersMessage()
{
    ScratchDb s;
    s.conn.executeScript(QStringLiteral("CREATE TABLE T (B BLOB SUB_TYPE TEXT, N NUMERIC(18,4), D DATE);"));
    Transaction tr(s.conn);
    // Taken after tr is opened, so the transaction itself adds nothing between this count and the
    // final one.
    const qint64 before = openStatements(s.conn);
    struct Case {
        const char *name;
        QString sql;
        QVariantHash params;
        const char *fragment;
    };
    const QString blob(50000, u'x');
    const Case cases[] = {
        // The blob is written before the server refuses the number.
        {"bad number after a blob", QStringLiteral("INSERT INTO T (B, N) VALUES (:B, :N)"),
         {{QStringLiteral("B"), blob}, {QStringLiteral("N"), QStringLiteral("12a")}}, "conversion error"},
        {"number too large", QStringLiteral("INSERT INTO T (N) VALUES (:N)"),
         {{QStringLiteral("N"), QStringLiteral("99999999999999999999")}}, "overflow"},
        {"date that does not parse", QStringLiteral("INSERT INTO T (D) VALUES (:D)"),
         {{QStringLiteral("D"), QStringLiteral("31.02.2026")}}, "conversion error"},
        {"failed prepare: syntax", QStringLiteral("INSERT INTO T (N) VALUS (:N)"), {}, "Token unknown"},
        {"failed prepare: unknown table", QStringLiteral("SELECT * FROM YOK"), {}, "YOK"},
    };
    // Three rounds of five cases make 15 failed calls, so a statement left per failure would add
    // up in the final count.
    for (int round = 0; round < 3; ++round) {
        for (const Case &c : cases) {
            // Each Query is created and destroyed per case, outside errorOf, so its destructor
            // runs after the failure, before the final statement count.
            Query q(s.conn, tr);
            const Error e = errorOf([&] {
                q.prepare(c.sql);
                for (auto it = c.params.begin(); it != c.params.end(); ++it)
                    q.setParam(it.key(), it.value());
                q.execute();
            });
            QVERIFY2(e.message().contains(QLatin1StringView(c.fragment), Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1StringView(c.name), e.message())));
            QVERIFY2(e.code() != 0, c.name);
        }
    }
    // Nothing was left open on the server, and the transaction goes on.
    QCOMPARE(openStatements(s.conn), before);
    // Uses the same blob and a valid number in the same tr, to show the earlier failures did not
    // end the transaction.
    Query ok(s.conn, tr);
    ok.prepare(QStringLiteral("INSERT INTO T (B, N) VALUES (:B, :N)"));
    ok.setParam(QStringLiteral("B"), blob);
    ok.setParam(QStringLiteral("N"), 2);
    ok.execute();
    tr.commit();
    // Counted in a new transaction after commit: exactly the one good row, so none of the failed
    // inserts left a row.
    QCOMPARE(scalarInt(s.conn, QStringLiteral("SELECT COUNT(*) FROM T")), 1);
}

// Statements are prepared while the link is alive, then cut. Each step then meets the dead
// connection at a different stage. Every step must throw an Error with the server's text and the
// lost-connection sentence.
void TestFailures::lostConnectionIsAnError()
{
    ScratchDb s;
    s.conn.executeScript(QStringLiteral("CREATE TABLE T (ID INTEGER, S VARCHAR(10));"
                                        "INSERT INTO T VALUES (1, 'a');"
                                        "INSERT INTO T VALUES (2, 'b');"));
    {
        Doomed victim(s.path);
        Transaction tr(victim.conn);
        Query update(victim.conn, tr);
        update.prepare(QStringLiteral("UPDATE T SET S = :S WHERE ID = :ID"));
        Query cursor(victim.conn, tr);
        cursor.prepare(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
        victim.cut();

        // commit comes after the failed statements, and "new transaction" opens a Transaction on
        // the dead connection through scalarInt.
        const QList<std::pair<const char *, std::function<void()>>> steps{
            {"execute", [&] {
                 update.setParam(QStringLiteral("S"), QStringLiteral("x"));
                 update.setParam(QStringLiteral("ID"), 1);
                 update.execute();
             }},
            {"read", [&] {
                 cursor.execute();
                 cursor.next();
             }},
            {"prepare", [&] { Query(victim.conn, tr).prepare(QStringLiteral("SELECT 1 FROM RDB$DATABASE")); }},
            {"commit", [&] { tr.commit(); }},
            {"new transaction", [&] { scalarInt(victim.conn, QStringLiteral("SELECT 1 FROM RDB$DATABASE")); }},
        };
        for (const auto &[name, step] : steps) {
            const Error e = errorOf(step);
            const QString where = QStringLiteral("%1: %2").arg(QLatin1StringView(name), e.message());
            QVERIFY2(!e.message().isEmpty(), qPrintable(where));
            QVERIFY2(e.summary().startsWith(QStringLiteral("Veritabanı bağlantısı kesildi")), qPrintable(where));
        }
    } // the dead handles are let go without a crash
    // Asked through the ScratchDb's own connection, which was never relayed or ended. Zero rows
    // with 'x' shows the victim's update never reached a commit.
    QCOMPARE(scalarInt(s.conn, QStringLiteral("SELECT COUNT(*) FROM T WHERE S = 'x'")), 0);
}

void TestFailures::lostConnectionDuringBlobWrite()
{
    ScratchDb s;
    s.conn.executeScript(QStringLiteral("CREATE TABLE T (B BLOB SUB_TYPE BINARY);"));
    {
        Doomed victim(s.path);
        Transaction tr(victim.conn);
        Query ins(victim.conn, tr);
        ins.prepare(QStringLiteral("INSERT INTO T (B) VALUES (:B)"));
        // Large enough that the connection goes while the segments are
        // still being written.
        ins.setParam(QStringLiteral("B"), QByteArray(64 << 20, 'k'));
        // The thread captures victim by reference and is joined before victim leaves its scope.
        std::thread cutter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            victim.cut();
        });
        const Error e = errorOf([&] { ins.execute(); });
        // Joined before the checks, so the cut has finished whichever way execute ended.
        cutter.join();
        QVERIFY2(!e.message().isEmpty(), "the server's message is carried");
        QVERIFY2(e.summary().startsWith(QStringLiteral("Veritabanı bağlantısı kesildi")), qPrintable(e.message()));
    }
    // The interrupted blob left no row.
    QCOMPARE(scalarInt(s.conn, QStringLiteral("SELECT COUNT(*) FROM T")), 0);
}

// Each row provokes one failure. Its summary must start with the row's sentence, and userText must
// hold the summary first and the server's own message last.
void TestFailures::commonFailuresReadInTurkish()
{
    ScratchDb s;
    s.conn.executeScript(QStringLiteral(
        "CREATE TABLE FIRMA (KOD VARCHAR(10) NOT NULL PRIMARY KEY);"
        "CREATE TABLE SIPARIS (ID INTEGER NOT NULL PRIMARY KEY, FIRMA VARCHAR(10) REFERENCES FIRMA (KOD));"
        "INSERT INTO FIRMA VALUES ('A');"
        "INSERT INTO SIPARIS VALUES (1, 'A');"));
    // Each call gets its own transaction. When execute throws, commit is never reached.
    auto run = [&](const QString &sql) {
        Transaction tr(s.conn);
        Query(s.conn, tr).execute(sql);
        tr.commit();
    };
    struct Row {
        const char *name;
        std::function<void()> provoke;
        const char *sentence; // how the Turkish sentence starts
    };
    const QList<Row> rows{
        {"unique key", [&] { run(QStringLiteral("INSERT INTO FIRMA VALUES ('A')")); }, "Bu değer zaten kayıtlı"},
        {"foreign key, missing parent", [&] { run(QStringLiteral("INSERT INTO SIPARIS VALUES (2, 'YOK')")); },
         "Girilen değer bağlı olduğu listede yok"},
        {"foreign key, rows still refer", [&] { run(QStringLiteral("DELETE FROM FIRMA")); },
         "Bu kayda bağlı başka kayıtlar var"},
        {"string truncation", [&] { run(QStringLiteral("INSERT INTO FIRMA VALUES ('ÇOK UZUN BİR KOD')")); },
         "Girilen metin alanın alabileceğinden uzun"},
        {"lock conflict between two transactions",
         [&] {
             // Two transactions on the same connection: the first keeps row 1 updated without a
             // commit, and the second updates the same row. Both are left to their destructors
             // when the lambda returns.
             Transaction first(s.conn);
             Query(s.conn, first).execute(QStringLiteral("UPDATE SIPARIS SET FIRMA = 'A' WHERE ID = 1"));
             Transaction second(s.conn);
             Query(s.conn, second).execute(QStringLiteral("UPDATE SIPARIS SET FIRMA = NULL WHERE ID = 1"));
         },
         "Kayıt şu anda başka bir kullanıcı"},
        {"missing database file",
         [&] { Connection().open(testsupport::paramsFor(s.dir->filePath(QStringLiteral("yok/FIRMA.FDB")))); },
         "Veritabanı dosyası bulunamadı"},
        {"wrong password",
         [&] {
             ConnectionParams p = testsupport::paramsFor(s.path);
             p.password = QStringLiteral("yanlis-sifre");
             Connection().open(p);
         },
         "Veritabanı kullanıcı adı ya da şifresi yanlış"},
    };
    for (const Row &r : rows) {
        // Embedded access has no password check, so this row would not fail there.
        if (!testsupport::serverMode() && QByteArray(r.name) == "wrong password")
            continue; // passwords are checked by a server only
        const Error e = errorOf(r.provoke);
        const QString where = QStringLiteral("%1: %2").arg(QLatin1StringView(r.name), e.message());
        QVERIFY2(!e.message().isEmpty(), qPrintable(where));
        QVERIFY2(e.summary().startsWith(QString::fromUtf8(r.sentence)), qPrintable(where));
        // The server's own text stays, under the sentence.
        QVERIFY2(e.userText().startsWith(e.summary()), qPrintable(where));
        QVERIFY2(e.userText().endsWith(e.message()), qPrintable(where));
    }
    // Anything else is shown as the server said it.
    const Error other = errorOf([&] { run(QStringLiteral("SELECT * FROM YOK")); });
    QVERIFY(other.summary().isEmpty());
    QCOMPARE(other.userText(), other.message());
}

QTEST_GUILESS_MAIN(TestFailures)
#include "test_failures.moc"
