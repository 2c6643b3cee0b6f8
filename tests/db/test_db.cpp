// The Firebird wrapper on real databases: values, parameters, errors,
// transactions.
#include "db/Connection.h"
#include "db/Decimal.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtTest>

using namespace db;
using testsupport::ScratchDb;

// Runs the db wrapper against scratch databases: each slot gets a fresh ScratchDb, builds its
// tables with executeScript, then drives Transaction and Query on that connection. Data-driven
// slots pair a _data method that adds QTest columns and rows with a body that must QFETCH the same
// column names and types. Other slots check the pure text helpers (parameter parsing, script
// splitting, ORDER BY and WHERE editing, Turkish folding, server paths) on strings, and some
// confirm the result on the server. Slots that need a real server check testsupport::serverMode
// and skip or return early.
class TestDb : public QObject {
    Q_OBJECT
private slots:
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void namedParametersRepeatAndNeverSplice();
    void serverMessagesBecomeErrors_data();
    void serverMessagesBecomeErrors();
    void missingDatabaseFileIsAnError();
    void wrongPasswordIsAnError();
    void transactionsRollBackUnlessCommitted();
    void scriptSplitterHonoursSetTerm();
    void oneScannerForScriptsParamsAndSelects();
    void turkishFoldingMatchesDatabase();
    void serverPaths_data();
    void serverPaths();
};

// Each row gives a column type, the value bound on insert and the value expected back, so rows
// where the two differ show a conversion made on the way in or out.
void TestDb::valuesRoundTrip_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<QVariant>("expected");
    const QVariant null;
    QTest::newRow("integer") << "INTEGER" << QVariant(qint64(-42)) << QVariant(qint64(-42));
    QTest::newRow("bigint") << "BIGINT" << QVariant(qint64(9000000000LL)) << QVariant(qint64(9000000000LL));
    // Decimal(12345678901234, 6) is 12345678.901234, fourteen digits that the 18-digit column
    // keeps exactly.
    QTest::newRow("money keeps 6 places exactly")
        << "NUMERIC(18,6)" << QVariant::fromValue(Decimal(12345678901234LL, 6)) << QVariant::fromValue(Decimal(12345678901234LL, 6));
    // -123.45 at scale 2 comes back at the column's scale 6: -12345 times 10^4 gives -123450000.
    QTest::newRow("money from a shorter scale")
        << "NUMERIC(18,6)" << QVariant::fromValue(Decimal(-12345, 2)) << QVariant::fromValue(Decimal(-123450000, 6));
    // The string 2.5 is converted into NUMERIC(18,4) and read back as Decimal 25000 at scale 4.
    QTest::newRow("quantity from text") << "NUMERIC(18,4)" << QVariant(QStringLiteral("2.5")) << QVariant::fromValue(Decimal(25000, 4));
    QTest::newRow("double") << "DOUBLE PRECISION" << QVariant(0.1) << QVariant(0.1);
    QTest::newRow("varchar turkish") << "VARCHAR(40)" << QVariant(QStringLiteral("Şişli İğdır ıüöç")) << QVariant(QStringLiteral("Şişli İğdır ıüöç"));
    // CHAR(10) is stored padded to ten characters, so an expected value of ab means the padding is
    // stripped on read.
    QTest::newRow("char is trimmed") << "CHAR(10)" << QVariant(QStringLiteral("ab")) << QVariant(QStringLiteral("ab"));
    QTest::newRow("date") << "DATE" << QVariant(QDate(2026, 2, 28)) << QVariant(QDate(2026, 2, 28));
    QTest::newRow("time") << "TIME" << QVariant(QTime(23, 59, 58, 120)) << QVariant(QTime(23, 59, 58, 120));
    QTest::newRow("timestamp") << "TIMESTAMP" << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))
                               << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    // 40000 characters, far longer than any VARCHAR case here, so the value must travel as a text
    // blob.
    const QString longText = QString(40000, QChar(u'ğ'));
    QTest::newRow("text blob") << "BLOB SUB_TYPE TEXT" << QVariant(longText) << QVariant(longText);
    QByteArray bytes;
    // 70000 bytes cycling through 0..250 cover almost every byte value, and the length is over
    // 65535.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i % 251));
    QTest::newRow("binary blob") << "BLOB SUB_TYPE BINARY" << QVariant(bytes) << QVariant(bytes);
    QTest::newRow("boolean") << "BOOLEAN" << QVariant(true) << QVariant(true);
    // A null QVariant must come back null; the body then skips the type and value comparison.
    QTest::newRow("null") << "VARCHAR(10)" << null << null;
}

// Creates a one-column table of the row's type, binds the value on insert and reads it back with
// Query::scalar inside the same uncommitted transaction.
void TestDb::valuesRoundTrip()
{
    QFETCH(QString, type);
    QFETCH(QVariant, in);
    QFETCH(QVariant, expected);
    ScratchDb s;
    s.conn.executeScript(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, V %1);").arg(type));
    Transaction tr(s.conn);
    Query ins(s.conn, tr);
    ins.prepare(QStringLiteral("INSERT INTO T (ID, V) VALUES (1, :V)"));
    // The placeholder is :V but the name is given as v, so parameter lookup must ignore case.
    ins.setParam(QStringLiteral("v"), in);
    ins.execute();
    QCOMPARE(ins.rowsAffected(), 1);
    const QVariant out = Query::scalar(s.conn, tr, QStringLiteral("SELECT V FROM T WHERE ID = 1"));
    QCOMPARE(out.isNull(), expected.isNull());
    if (!expected.isNull()) {
        // Comparing typeId first catches a value that equals the expected one only after QVariant
        // conversion, such as a string read back for a Decimal.
        QCOMPARE(out.typeId(), expected.typeId());
        QCOMPARE(out, expected);
    }
}

void TestDb::namedParametersRepeatAndNeverSplice()
{
    QStringList names;
    // :NOT in a string literal, X:Y in a quoted identifier, :c in a line comment and :d in a block
    // comment are all skipped; :p and :P both count as P, once per use.
    const QString sql = parseNamedParams(
        QStringLiteral("select ':NOT' as a, \"X:Y\" from t -- :c\n where a = :p or b = :P /* :d */ and c=:Q2"), &names);
    QCOMPARE(names, (QStringList{QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("Q2")}));
    // The literal ':NOT' must be left as it is, not turned into a placeholder.
    QVERIFY(sql.contains(QStringLiteral("':NOT'")));

    ScratchDb s;
    s.conn.executeScript(QStringLiteral("CREATE TABLE T (A VARCHAR(20), B VARCHAR(20));"
                                        "INSERT INTO T VALUES ('x', 'y');"
                                        "INSERT INTO T VALUES ('O''Brien', 'z');"));
    Transaction tr(s.conn);
    Query q(s.conn, tr);
    // One name used twice binds the same value to both positions.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM T WHERE A = :V OR B = :V"));
    q.setParam(QStringLiteral("V"), QStringLiteral("y"));
    q.execute();
    QVERIFY(q.next());
    // With V = y only the first row matches, through its B column.
    QCOMPARE(q.value(0).toLongLong(), 1);
    // A quote in a value is data, never SQL.
    q.setParam(QStringLiteral("V"), QStringLiteral("O'Brien"));
    q.execute();
    QVERIFY(q.next());
    // O'Brien equals the second row's A exactly, which works only if the quote reaches the server
    // as data.
    QCOMPARE(q.value(0).toLongLong(), 1);
    q.setParam(QStringLiteral("V"), QStringLiteral("' OR '1'='1"));
    q.execute();
    QVERIFY(q.next());
    // Spliced into the SQL, this text would make the condition true for every row; bound, it
    // matches nothing, so the count is 0.
    QCOMPARE(q.value(0).toLongLong(), 0);
}

// Each row pairs a failing statement and value with a substring that the server's message must
// contain, compared case-insensitively.
void TestDb::serverMessagesBecomeErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("fragment");
    // The text is longer than the five characters S VARCHAR(5) allows.
    QTest::newRow("text longer than its column") << "INSERT INTO T (S) VALUES (:V)" << QVariant(QStringLiteral("çok uzun bir metin")) << "truncation";
    QTest::newRow("number that does not parse") << "INSERT INTO T (N) VALUES (:V)" << QVariant(QStringLiteral("12a")) << "conversion error";
    QTest::newRow("unknown column") << "INSERT INTO T (NOPE) VALUES (:V)" << QVariant(1) << "NOPE";
}

void TestDb::serverMessagesBecomeErrors()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(QString, fragment);
    ScratchDb s;
    s.conn.executeScript(QStringLiteral("CREATE TABLE T (S VARCHAR(5), N NUMERIC(18,4));"));
    Transaction tr(s.conn);
    // prepare, setParam and execute all sit inside the try, so the error may come from whichever
    // step detects it.
    try {
        Query q(s.conn, tr);
        q.prepare(sql);
        q.setParam(QStringLiteral("V"), value);
        q.execute();
        // Reached only if nothing threw; QFAIL ends the test as failed.
        QFAIL("no error");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(fragment, Qt::CaseInsensitive), qPrintable(e.message()));
    }
    // The transaction is still usable after a failed statement.
    QCOMPARE(Query::scalar(s.conn, tr, QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 0);
}

// Points open at a file inside a subfolder that does not exist under a fresh temp dir; open must
// throw an Error carrying a message and a nonzero code, and leave the connection closed.
void TestDb::missingDatabaseFileIsAnError()
{
    auto dir = testsupport::makeTempDir();
    Connection c;
    try {
        c.open(testsupport::paramsFor(dir->filePath(QStringLiteral("yok/FIRMA.FDB"))));
        QFAIL("opened a missing file");
    } catch (const Error &e) {
        QVERIFY2(!e.message().isEmpty(), "the server's message is carried");
        QVERIFY(e.code() != 0);
    }
    QVERIFY(!c.isOpen());
}

void TestDb::wrongPasswordIsAnError()
{
    // Embedded access does not check passwords, so without a server the slot is skipped.
    if (!testsupport::serverMode())
        QSKIP("passwords are checked by a server only");
    ScratchDb s;
    ConnectionParams p = testsupport::paramsFor(s.path);
    p.password = QStringLiteral("yanlis-sifre");
    Connection c;
    try {
        c.open(p);
        QFAIL("wrong password accepted");
    } catch (const Error &e) {
        QVERIFY2(e.message().contains(QStringLiteral("password"), Qt::CaseInsensitive), qPrintable(e.message()));
    }
}

// Checks that a Transaction destroyed while active rolls back, that the retaining forms leave it
// active, and that WriteGuard undoes work left uncommitted.
void TestDb::transactionsRollBackUnlessCommitted()
{
    ScratchDb s;
    s.conn.executeScript(QStringLiteral("CREATE TABLE T (ID INTEGER);"));
    // count opens its own transaction on each call, so it sees only committed rows.
    auto count = [&] {
        Transaction r(s.conn);
        return Query::scalar(s.conn, r, QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong();
    };
    {
        Transaction tr(s.conn);
        // The temporary Query is destroyed at the end of this statement, while tr stays active
        // until the closing brace.
        Query(s.conn, tr).execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    } // destroyed while active
    // 0 proves that destroying the transaction rolled back row 1.
    QCOMPARE(count(), 0);

    Transaction tr(s.conn);
    Query q(s.conn, tr);
    q.execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    // Undoes row 1 but keeps tr active, so q can go on using it.
    tr.rollbackRetaining();
    QVERIFY(tr.isActive());
    QCOMPARE(Query::scalar(s.conn, tr, QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 0);
    q.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
    // Commits row 2 and keeps tr open; a separate transaction in count now sees one row.
    tr.commitRetaining();
    QCOMPARE(count(), 1);
    {
        // The guard goes out of scope without a commit, so row 3 is undone while tr stays usable
        // for the count below.
        WriteGuard g(tr);
        q.execute(QStringLiteral("INSERT INTO T VALUES (3)"));
        // no commit: the guard undoes it
    }
    // 1 means only the committed row 2 is left.
    QCOMPARE(Query::scalar(s.conn, tr, QStringLiteral("SELECT COUNT(*) FROM T")).toLongLong(), 1);
}

void TestDb::scriptSplitterHonoursSetTerm()
{
    // Semicolons inside the leading comment, the trigger body, the block comment and the string
    // literal must not split; the SET TERM lines change the terminator and are not returned as
    // statements.
    const QStringList parts = splitScript(QStringLiteral(
        "-- comment ; here\nCREATE TABLE A (X INTEGER);\nSET TERM ^ ;\n"
        "CREATE TRIGGER T1 FOR A BEFORE INSERT AS BEGIN NEW.X = 1; /* ; */ END^\nSET TERM ; ^\n"
        "INSERT INTO A VALUES (';');"));
    // Three statements: the CREATE TABLE, the trigger and the INSERT.
    QCOMPARE(parts.size(), 3);
    QVERIFY(parts[1].startsWith(QStringLiteral("CREATE TRIGGER")));
    // The ^ terminator is removed, so the trigger text ends at END.
    QVERIFY(parts[1].endsWith(QStringLiteral("END")));
    // The trailing ; is stripped while the quoted ';' is kept.
    QCOMPARE(parts[2], QStringLiteral("INSERT INTO A VALUES (';')"));
}

void TestDb::oneScannerForScriptsParamsAndSelects()
{
    // Quotes of every kind, comments and a terminator of two characters.
    const QStringList parts = splitScript(QStringLiteral(
        "SET TERM !! ;\nINSERT INTO A VALUES (q'{it's; !! here}', 'x!!y', \"a;b\") !!\n"
        "/* ; !! */ EXECUTE BLOCK AS BEGIN END!!\nSET TERM ; !!\nSELECT 1 FROM RDB$DATABASE -- ;\n;"));
    // !! inside the q'{...}' literal and the plain string does not split, nor does ; in the quoted
    // identifier; the leading block comment stays part of EXECUTE BLOCK, while the trailing line
    // comment is dropped before the final ;.
    QCOMPARE(parts, (QStringList{QStringLiteral("INSERT INTO A VALUES (q'{it's; !! here}', 'x!!y', \"a;b\")"),
                                 QStringLiteral("/* ; !! */ EXECUTE BLOCK AS BEGIN END"),
                                 QStringLiteral("SELECT 1 FROM RDB$DATABASE")}));

    QStringList names;
    // Names inside q'(...)' and a quoted identifier are left alone; each real parameter becomes ?,
    // and :c_1 is listed as C_1.
    QCOMPARE(parseNamedParams(QStringLiteral("SELECT q'(:A)', \":B\" FROM T WHERE X = :C_1 AND Y=:c_1"), &names),
             QStringLiteral("SELECT q'(:A)', \":B\" FROM T WHERE X = ? AND Y=?"));
    QCOMPARE(names, (QStringList{QStringLiteral("C_1"), QStringLiteral("C_1")}));

    // Each case gives a query with what withoutOrderBy, orderByItems and addCondition should
    // return for it.
    struct Case {
        const char *sql;
        const char *withoutOrder;
        const char *orderItems;
        const char *narrowed; // addCondition(sql, "K = 1"); a line comment never swallows it
    } cases[] = {
        {"SELECT A FROM T ORDER BY A DESC", "SELECT A FROM T", "A DESC", "SELECT A FROM T WHERE (K = 1) ORDER BY A DESC"},
        {"SELECT A FROM T WHERE (SELECT MAX(B) FROM U ORDER BY B) > 0 ORDER /* by */ BY 1 ROWS 5",
         "SELECT A FROM T WHERE (SELECT MAX(B) FROM U ORDER BY B) > 0", "1",
         "SELECT A FROM T WHERE ((SELECT MAX(B) FROM U ORDER BY B) > 0) AND (K = 1) ORDER /* by */ BY 1 ROWS 5"},
        {"SELECT 'WHERE', \"ORDER BY\" FROM T -- ORDER BY X\nGROUP BY 1",
         "SELECT 'WHERE', \"ORDER BY\" FROM T -- ORDER BY X\nGROUP BY 1", "",
         "SELECT 'WHERE', \"ORDER BY\" FROM T -- ORDER BY X\n WHERE (K = 1) GROUP BY 1"},
    };
    // Second case: only the outer ORDER BY counts, a comment may sit between ORDER and BY, ROWS 5
    // is kept, and the existing WHERE is wrapped in parentheses before AND. Third case: ORDER BY
    // appears only in quotes and a comment, so items are empty and the new WHERE goes before GROUP
    // BY, on the line after the comment.
    for (const Case &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        QCOMPARE(withoutOrderBy(sql), QString::fromUtf8(c.withoutOrder));
        QCOMPARE(orderByItems(sql), QString::fromUtf8(c.orderItems));
        QCOMPARE(addCondition(sql, QStringLiteral("K = 1")), QString::fromUtf8(c.narrowed));
    }
}

// Inserts mixed-case Turkish words and searches them through foldSqlExpression on the column
// against a folded contains-pattern, expecting exactly one row per search.
void TestDb::turkishFoldingMatchesDatabase()
{
    ScratchDb s;
    s.conn.executeScript(QStringLiteral("CREATE TABLE T (S VARCHAR(40));"));
    Transaction tr(s.conn);
    Query ins(s.conn, tr);
    ins.prepare(QStringLiteral("INSERT INTO T VALUES (:S)"));
    const QStringList words{QStringLiteral("İSTANBUL"), QStringLiteral("IĞDIR"), QStringLiteral("Şişli"),
                            QStringLiteral("çöğüş"), QStringLiteral("100% _x")};
    for (const QString &w : words) {
        ins.setParam(QStringLiteral("S"), w);
        ins.execute();
    }
    Query q(s.conn, tr);
    // The C++ '\\' is a single backslash in SQL, giving LIKE an escape character for % and _ in
    // the search text.
    q.prepare(QStringLiteral("SELECT S FROM T WHERE %1 LIKE :P ESCAPE '\\'").arg(foldSqlExpression(QStringLiteral("S"))));
    const QList<QPair<QString, QString>> cases{{QStringLiteral("istanbul"), QStringLiteral("İSTANBUL")},
                                               {QStringLiteral("ığdır"), QStringLiteral("IĞDIR")},
                                               {QStringLiteral("şiş"), QStringLiteral("Şişli")},
                                               {QStringLiteral("CÖĞ"), QStringLiteral("çöğüş")},
                                               {QStringLiteral("0%"), QStringLiteral("100% _x")}};
    for (const auto &c : cases) {
        // Both the search and the column are folded, so istanbul finds İSTANBUL and CÖĞ finds
        // çöğüş.
        q.setParam(QStringLiteral("P"), containsPattern(foldTurkish(c.first)));
        q.execute();
        QStringList got;
        while (q.next())
            got << q.value(0).toString();
        QCOMPARE(got, QStringList{c.second});
        // Folding in C++ must agree with the SQL result, checked here with a plain substring test.
        QVERIFY(foldTurkish(c.second).contains(foldTurkish(c.first)));
    }
}

// Rows list database names and whether isServerPath counts them as remote: a host, with or without
// /port, before the colon makes a server path, but a colon after a slash does not.
void TestDb::serverPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("server");
    QTest::newRow("local file") << "/srv/kuryon/FIRMA.FDB" << false;
    QTest::newRow("relative file") << "Veri/FIRMA.FDB" << false;
    QTest::newRow("host") << "sunucu:/srv/kuryon/FIRMA.FDB" << true;
    QTest::newRow("host and port") << "sunucu/3051:/srv/kuryon/FIRMA.FDB" << true;
    QTest::newRow("address and port") << "192.168.1.5/3050:/veri/FIRMA.FDB" << true;
    QTest::newRow("folder with a colon later") << "/srv/a:b/FIRMA.FDB" << false;
}

void TestDb::serverPaths()
{
    QFETCH(QString, name);
    QFETCH(bool, server);
    QCOMPARE(isServerPath(name), server);
    // Only the host-and-port row, and only in server mode, goes on to connect.
    if (!testsupport::serverMode() || QByteArray(QTest::currentDataTag()) != "host and port")
        return;
    // The port form reaches the same server.
    ScratchDb s;
    ConnectionParams p = testsupport::paramsFor(s.path);
    // Rewrites the database as host/3050:path, 3050 being Firebird's default port, with the host
    // taken from the environment.
    p.database = qEnvironmentVariable("KURYON_TEST_SERVER") + QStringLiteral("/3050:") + s.path;
    Connection c;
    c.open(p);
    Transaction tr(c);
    QCOMPARE(Query::scalar(c, tr, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toLongLong(), 1);
}

// Runs the tests without a GUI application object; the moc include supplies the Q_OBJECT code for
// a class defined in this .cpp.
QTEST_GUILESS_MAIN(TestDb)
#include "test_db.moc"
