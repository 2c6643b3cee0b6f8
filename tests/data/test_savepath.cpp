// The save path on a real firm database: two record windows, each in a
// transaction of its own, where one window's failed save leaves the other's
// posted rows alone; one change signal after a commit and none after a
// rollback; a save that undoes only its own part; a window's own copies of
// the shared datasets.
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Error.h"
#include "db/Query.h"
#include "support/TestDb.h"

#include <QSignalSpy>
#include <QtTest>

using data::ChangeSet;
using data::RecordSession;
using data::SaveScope;

namespace {
struct Module {
    testsupport::FirmDb firm;
    data::TFrm_DataModule dm;
    Module()
    {
        dm.connectTo(testsupport::paramsFor(firm.path));
        dm.activate();
    }
    // What another workstation sees: committed rows only.
    qint64 committedCount(const QString &table, const QVariant &id)
    {
        db::Transaction tr(dm.IBDatabase);
        return countIn(tr, table, id);
    }
    qint64 countIn(db::Transaction &tr, const QString &table, const QVariant &id)
    {
        return db::Query::scalar(dm.IBDatabase, tr,
                                 QStringLiteral("select count(*) from %1 where id = :id").arg(table),
                                 {{QStringLiteral("id"), id}})
            .toLongLong();
    }
};

// A customer card as a window holds it: the shared definition, its own rows.
db::Dataset *openCard(db::Dataset *card)
{
    card->open();
    return card;
}

QVariant insertCustomer(db::Dataset &card, const QString &name)
{
    card.insert();
    card.setValue(QStringLiteral("CARI_ADI"), name);
    return card.keyValue();
}

QVariant insertCash(db::Dataset &voucher, const QString &documentNo)
{
    voucher.insert();
    voucher.setValue(QStringLiteral("GELIR_GIDER"), 1);
    voucher.setValue(QStringLiteral("TUTAR"), 25);
    voucher.setValue(QStringLiteral("EVRAK_NO"), documentNo);
    return voucher.keyValue();
}
} // namespace

class TestSavePath : public QObject {
    Q_OBJECT
private slots:
    void failedSaveLeavesTheOtherWindowsRows_data();
    void failedSaveLeavesTheOtherWindowsRows();
    void oneSignalAfterCommitNoneAfterRollback();
    void undoScopeKeepsTheWindowsEarlierRows();
    void windowCopiesKeepTheSharedDefinitions();
    void disconnectDropsOpenWindows();
};

void TestSavePath::failedSaveLeavesTheOtherWindowsRows_data()
{
    QTest::addColumn<bool>("ownTransactions");
    QTest::addColumn<bool>("survives");
    QTest::newRow("each window its own transaction") << true << true;
    // What the rule prevents: on one shared transaction the rollback takes
    // the other window's row with it.
    QTest::newRow("both on the shared transaction") << false << false;
}

void TestSavePath::failedSaveLeavesTheOtherWindowsRows()
{
    QFETCH(bool, ownTransactions);
    QFETCH(bool, survives);
    Module m;
    QSignalSpy spy(&m.dm.changes(), &data::ChangeNotifier::committed);
    RecordSession a(m.dm), b(m.dm);
    db::Transaction &trA = ownTransactions ? a.transaction() : m.dm.Tr_Kayit;
    db::Transaction &trB = ownTransactions ? b.transaction() : m.dm.Tr_Kayit;
    auto card = std::unique_ptr<db::Dataset>(m.dm.copyDataset(*m.dm.Tbl_Cari_Kart, trA));
    auto voucher = std::unique_ptr<db::Dataset>(m.dm.copyDataset(*m.dm.Tbl_Kasa_Fis, trB));

    // Window A (a customer card) has posted its new customer and is still open.
    openCard(card.get());
    const QVariant customer = insertCustomer(*card, QStringLiteral("ŞAHİN GAZ"));
    card->post();

    // Window B (a cash voucher) saves two rows; the second is refused.
    openCard(voucher.get());
    QVariant first;
    try {
        SaveScope save(trB, m.dm.changes());
        first = insertCash(*voucher, QStringLiteral("1"));
        save.post(*voucher);
        insertCash(*voucher, QString(60, u'9')); // longer than EVRAK_NO
        save.post(*voucher);
        save.commit();
        QFAIL("the second row should have been refused");
    } catch (const db::Error &e) {
        QVERIFY(!e.message().isEmpty());
    }
    QCOMPARE(m.countIn(trB, QStringLiteral("KASA"), first), 0);
    QCOMPARE(m.countIn(trA, QStringLiteral("CARI"), customer), survives ? 1 : 0);
    QCOMPARE(spy.count(), 0);
    if (!survives)
        return;

    // A saves afterwards; its row is committed, and told once.
    card->edit();
    card->setValue(QStringLiteral("TELEFON_1"), QStringLiteral("5551234"));
    SaveScope save(a);
    save.post(*card);
    save.commit();
    QCOMPARE(m.committedCount(QStringLiteral("CARI"), customer), 1);
    QCOMPARE(m.committedCount(QStringLiteral("KASA"), first), 0);
    QCOMPARE(spy.count(), 1);
    const auto changes = spy.at(0).at(0).value<ChangeSet>();
    QCOMPARE(changes.tables(), QStringList{QStringLiteral("CARI")});
    QCOMPARE(changes.keys(QStringLiteral("CARI")), QSet<qint64>{customer.toLongLong()});
}

void TestSavePath::oneSignalAfterCommitNoneAfterRollback()
{
    Module m;
    RecordSession w(m.dm);
    db::Dataset *card = openCard(w.copy(*m.dm.Tbl_Cari_Kart));
    db::Dataset *voucher = openCard(w.copy(*m.dm.Tbl_Kasa_Fis));

    // The signal comes after the commit: another transaction sees the rows.
    QList<qint64> seenAtSignal;
    QVariant customer, cash;
    connect(&m.dm.changes(), &data::ChangeNotifier::committed, this, [&](const ChangeSet &) {
        seenAtSignal << m.committedCount(QStringLiteral("CARI"), customer)
                     << m.committedCount(QStringLiteral("KASA"), cash);
    });
    QSignalSpy spy(&m.dm.changes(), &data::ChangeNotifier::committed);
    {
        SaveScope save(w);
        customer = insertCustomer(*card, QStringLiteral("ÇAĞRI SU"));
        save.post(*card);
        cash = insertCash(*voucher, QStringLiteral("7"));
        save.post(*voucher);
        save.touch(QStringLiteral("siparis")); // rows of a statement, not listed
        QCOMPARE(spy.count(), 0);
        save.commit();
    }
    QCOMPARE(spy.count(), 1);
    QCOMPARE(seenAtSignal, (QList<qint64>{1, 1}));
    const auto changes = spy.at(0).at(0).value<ChangeSet>();
    QCOMPARE(changes.tables(), (QStringList{"CARI", "KASA", "SIPARIS"}));
    QCOMPARE(changes.keys(QStringLiteral("KASA")), QSet<qint64>{cash.toLongLong()});
    QVERIFY(changes.wholeTable(QStringLiteral("SIPARIS")));
    QVERIFY(!changes.wholeTable(QStringLiteral("CARI")));
    QVERIFY(w.transaction().isActive()); // retaining: the window keeps working

    // Failures of every kind publish nothing and leave nothing.
    QVariant lost;
    {
        SaveScope save(w); // left without commit, as an early return does
        lost = insertCustomer(*card, QStringLiteral("TERK EDİLEN"));
        save.post(*card);
    }
    QCOMPARE(m.countIn(w.transaction(), QStringLiteral("CARI"), lost), 0);
    {
        SaveScope save(w);
        insertCustomer(*card, QStringLiteral("GERİ ALINAN"));
        save.post(*card);
        save.rollback();
        QVERIFY(!save.isOpen());
    }
    card->cancel();
    QVERIFY_THROWS_EXCEPTION(db::Error, [&] {
        SaveScope save(w);
        insertCustomer(*card, QString(201, u'A')); // longer than CARI_ADI
        save.post(*card);
        save.commit();
    }());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(m.committedCount(QStringLiteral("CARI"), customer), 1);
}

void TestSavePath::undoScopeKeepsTheWindowsEarlierRows()
{
    // An order card posts its lines as they are added and saves the header
    // at the end; a refused header must not take the lines with it.
    Module m;
    RecordSession card(m.dm);
    db::Dataset *voucher = openCard(card.copy(*m.dm.Tbl_Kasa_Fis));
    const QVariant earlier = insertCash(*voucher, QStringLiteral("1"));
    voucher->post();

    QVariant inScope;
    QVERIFY_THROWS_EXCEPTION(db::Error, [&] {
        SaveScope save(card, SaveScope::Finish::Retaining, SaveScope::OnError::UndoScope);
        inScope = insertCash(*voucher, QStringLiteral("2"));
        save.post(*voucher);
        insertCash(*voucher, QString(60, u'9'));
        save.post(*voucher);
    }());
    QVERIFY(card.transaction().isActive());
    QCOMPARE(m.countIn(card.transaction(), QStringLiteral("KASA"), earlier), 1);
    QCOMPARE(m.countIn(card.transaction(), QStringLiteral("KASA"), inScope), 0);
    QCOMPARE(voucher->state(), db::Dataset::State::Insert); // the typed row is still there to correct
    voucher->setValue(QStringLiteral("EVRAK_NO"), QStringLiteral("3"));
    SaveScope save(card, SaveScope::Finish::Close, SaveScope::OnError::UndoScope);
    save.post(*voucher);
    save.commit();
    QVERIFY(!card.transaction().isActive());
    QCOMPARE(m.committedCount(QStringLiteral("KASA"), earlier), 1);
}

void TestSavePath::windowCopiesKeepTheSharedDefinitions()
{
    Module m;
    RecordSession w(m.dm);
    for (db::Dataset *shared : m.dm.datasets()) {
        db::Dataset *own = w.copy(*shared);
        const QByteArray what = shared->selectSql().left(60).toUtf8();
        QCOMPARE(own->selectSql(), shared->selectSql());
        QCOMPARE(own->updateTable(), shared->updateTable());
        QCOMPARE(own->keyField(), shared->keyField());
        QCOMPARE(own->generator(), shared->generator());
        QCOMPARE(own->isReadOnly(), shared->isReadOnly());
        QCOMPARE(own->pageSize(), shared->pageSize());
        if (!shared->isReadOnly()) {
            QVERIFY2(own->insertSql() == shared->insertSql(), what.constData());
            QVERIFY2(own->updateSql() == shared->updateSql(), what.constData());
        }
    }
}

void TestSavePath::disconnectDropsOpenWindows()
{
    Module m;
    auto w = std::make_unique<RecordSession>(m.dm);
    db::Dataset *card = openCard(w->copy(*m.dm.Tbl_Cari_Kart));
    const QVariant customer = insertCustomer(*card, QStringLiteral("AÇIK KALAN"));
    card->post();
    m.dm.disconnect();
    QVERIFY(!m.dm.isConnected());
    QVERIFY(!card->isActive());
    w.reset();
    m.dm.connectTo(testsupport::paramsFor(m.firm.path));
    QCOMPARE(m.committedCount(QStringLiteral("CARI"), customer), 0);
}

QTEST_MAIN(TestSavePath)
#include "test_savepath.moc"
