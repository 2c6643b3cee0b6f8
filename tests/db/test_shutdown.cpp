// Firebird's client answers SIGTERM and SIGINT by shutting every connection
// of the process from a thread of its own. After keepConnectionsOnSignals()
// the connections stay usable, and a handler the program installed before
// its first connection still runs.
#include "db/Query.h"
#include "db/Shutdown.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QTest>
#include <atomic>
#include <csignal>

namespace {
std::atomic<int> programHandlerCalls{0};
extern "C" void programHandler(int)
{
    ++programHandlerCalls;
}
} // namespace

class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void connectionsOutliveSignals();
};

void TestShutdown::connectionsOutliveSignals()
{
    // As the program does: its own handler first, then Firebird's comes with
    // the first connection and calls it in turn.
    std::signal(SIGTERM, programHandler);
    std::signal(SIGINT, programHandler);
    db::keepConnectionsOnSignals();
    testsupport::ScratchDb scratch;

    for (int sig : {SIGTERM, SIGINT}) {
        const int before = programHandlerCalls;
        std::raise(sig);
        QTRY_COMPARE(programHandlerCalls.load(), before + 1);
        // Firebird's shutdown thread acts within milliseconds when let.
        QTest::qWait(500);
        db::Transaction tr(scratch.conn);
        QCOMPARE(db::Query::scalar(scratch.conn, tr, QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
    }
}

QTEST_GUILESS_MAIN(TestShutdown)
#include "test_shutdown.moc"
