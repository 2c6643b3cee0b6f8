// The command runner on a real database failure: the operator reads a
// Turkish sentence with the server's own text under it.
#include "common/Command.h"
#include "common/Prompt.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QtTest>

using common::ScriptedPrompt;

class TestCommand : public QObject {
    Q_OBJECT
private slots:
    void databaseFailureReadsInTurkish();
};

void TestCommand::databaseFailureReadsInTurkish()
{
    // Installs a scripted prompt that records messages instead of showing them, so the test can
    // read exactly what the operator would see.
    ScriptedPrompt &prompt = ScriptedPrompt::installNew();
    testsupport::ScratchDb s;
    // The primary key plus an existing 'A' row make the insert inside the command fail with a
    // unique-key violation from the server.
    s.conn.executeScript(QStringLiteral("CREATE TABLE FIRMA (KOD VARCHAR(10) NOT NULL PRIMARY KEY);"
                                        "INSERT INTO FIRMA VALUES ('A');"));
    // The duplicate insert fails inside the callable; runCommand must report false and leave
    // exactly one message.
    const bool ran = common::runCommand(nullptr, [&] {
        db::Transaction tr(s.conn);
        db::Query(s.conn, tr).execute(QStringLiteral("INSERT INTO FIRMA VALUES ('A')"));
    });
    QVERIFY(!ran);
    QCOMPARE(prompt.messages().size(), 1);
    const QString text = prompt.last().text;
    // The Turkish sentence comes first and the server's own constraint text must still appear
    // later in the same message.
    QVERIFY2(text.startsWith(QStringLiteral("Bu değer zaten kayıtlı")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")), qPrintable(text));
}

QTEST_MAIN(TestCommand)
#include "test_command.moc"
