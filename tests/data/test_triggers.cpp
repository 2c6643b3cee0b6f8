// The values the firm database keeps (prices, VAT, totals, collections,
// balances, stock and empties, defaults, the order delete) checked on a real
// firm database by walking the scenario in tests/fixtures/trigger_scenario.sql
// through our own data layer: every "<check>", 'OK'/'FAIL' row it selects
// becomes one test row here.
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QFile>
#include <QtTest>

class TestTriggers : public QObject {
    Q_OBJECT
private slots:
    void scenario_data();
    void scenario();
};

void TestTriggers::scenario_data()
{
    QTest::addColumn<QString>("result");
    QFile f(qEnvironmentVariable("KURYON_SOURCE_DIR") + QStringLiteral("/tests/fixtures/trigger_scenario.sql"));
    QVERIFY2(f.open(QIODevice::ReadOnly), "scenario file missing");
    const QStringList statements = db::splitScript(QString::fromUtf8(f.readAll()));

    testsupport::FirmDb firm;
    db::Transaction tr(firm.conn);
    int checks = 0;
    for (const QString &stmt : statements) {
        // isql's own commands and the closing rollback are not SQL for us.
        if (stmt.startsWith(QStringLiteral("SET "), Qt::CaseInsensitive) || stmt.compare(QStringLiteral("ROLLBACK"), Qt::CaseInsensitive) == 0)
            continue;
        db::Query q(firm.conn, tr);
        q.prepare(stmt, false);
        q.execute();
        if (!q.isSelect())
            continue;
        while (q.next()) {
            QTest::newRow(qPrintable(q.value(0).toString().trimmed())) << q.value(1).toString().trimmed();
            ++checks;
        }
    }
    QVERIFY(checks > 0);
}

void TestTriggers::scenario()
{
    QFETCH(QString, result);
    QCOMPARE(result, QStringLiteral("OK"));
}

QTEST_GUILESS_MAIN(TestTriggers)
#include "test_triggers.moc"
