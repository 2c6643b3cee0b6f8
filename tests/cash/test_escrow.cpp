// Escrow transfers between two tills on a real firm database: a new
// transfer is an expense at the source and an income at the target, both
// rows in one commit, "İptal" leaving neither; a transfer opened on its
// counter row edits the main row and rewrites the counter row (places
// swapped when changed); a counter row deleted meanwhile is made again
// and said so, no other row written; a counter row without its main row
// opens nothing.
#include "CashTest.h"

#include "common/LookupCombo.h"
#include "common/NumberBox.h"
#include "cash/TFrm_Kasa_Emanet.h"

#include <QLineEdit>

using cash::TFrm_Kasa_Emanet;
using cashtest::Fixture;

namespace {
void onEscrow(std::function<void(TFrm_Kasa_Emanet *)> act)
{
    cashtest::onModal<TFrm_Kasa_Emanet>(std::move(act));
}

// A pair as committed: "place karşı gelir/gider main-or-counter" per row, by key.
QStringList pair(const Fixture &f, qint64 mainId)
{
    db::Transaction tr(f.dm().IBDatabase);
    db::Query q(f.dm().IBDatabase, tr);
    q.prepare(QStringLiteral("select teslim_yeri, karsi_hesap, cast(gelir as integer), cast(gider as integer), hareket_tipi, "
                             "case when ana_hesap_id is null then 'ana' else 'karşı' end, evrak_no "
                             "from kasa where id = :ID or ana_hesap_id = :ID order by ana_hesap_id nulls first"));
    q.setParam(QStringLiteral("ID"), mainId);
    q.execute();
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (const QVariant &v : q.row())
            cells << (v.isNull() ? QStringLiteral("-") : v.toString());
        rows << cells.join(u' ');
    }
    q.close();
    tr.rollback();
    return rows;
}
} // namespace

class TestEscrow : public QObject {
    Q_OBJECT
private slots:
    void newTransfer_data();
    void newTransfer();
    void cancelLeavesNothing();
    void editFromCounterRow();
    void counterRowDeleted();
    void mainRowDeleted();
};

void TestEscrow::newTransfer_data()
{
    QTest::addColumn<bool>("back");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("Emanet Ver") << false << QStringList{"1 2 0 100 8 ana E-9", "2 1 100 0 8 karşı E-9"};
    QTest::newRow("Emanet Geri Al") << true << QStringList{"1 2 100 0 9 ana E-9", "2 1 0 100 9 karşı E-9"};
}

void TestEscrow::newTransfer()
{
    QFETCH(bool, back);
    QFETCH(QStringList, rows);
    Fixture f;
    QVariant id;
    onEscrow([&](TFrm_Kasa_Emanet *w) {
        QVERIFY(w);
        id = w->mainId();
        w->dateBox()->setText(QStringLiteral("09.02.2024"));
        w->documentBox()->setText(QStringLiteral("E-9"));
        QVERIFY(w->sourceBox()->chooseText(QStringLiteral("Merkez")));
        QVERIFY(w->targetBox()->chooseText(QStringLiteral("Araç")));
        w->amountBox()->setText(QStringLiteral("100"));
        w->onKaydet();
    });
    back ? f.page->onEmanetGeriAl() : f.page->onEmanetVer();
    QVERIFY(f.prompt.messages().isEmpty());
    QCOMPARE(pair(f, id.toLongLong()), rows);
    // Both rows are listed; the sums change by 100 on both sides.
    f.dates(QStringLiteral("09.02.2024"), QStringLiteral("09.02.2024"));
    QVERIFY(f.page->onSorgula());
    QCOMPARE(f.ids().size(), 2);
}

void TestEscrow::cancelLeavesNothing()
{
    Fixture f;
    bool stayed = false;
    onEscrow([&](TFrm_Kasa_Emanet *w) {
        QVERIFY(w);
        // Text that does not read is refused in its box, nothing posted.
        w->amountBox()->setText(QStringLiteral("5x"));
        w->onKaydet();
        w->amountBox()->setText(QStringLiteral("5"));
        w->dateBox()->setText(QStringLiteral("31.02.2024"));
        w->onKaydet();
        stayed = w->isVisible();
        w->onIptal();
    });
    f.page->onEmanetVer();
    QVERIFY(stayed);
    QCOMPARE(f.prompt.texts(), (QStringList{common::NumberBox::notANumberText(), cash::CashListPage::badDateText()}));
    QCOMPARE(f.rows(QStringLiteral("id >= 99")), 0);
}

void TestEscrow::editFromCounterRow()
{
    Fixture f;
    f.dates(QStringLiteral("01.02.2024"), QStringLiteral("01.02.2024"));
    QVERIFY(f.page->onSorgula());
    QVERIFY(f.focus(4));
    QVariant opened;
    onEscrow([&](TFrm_Kasa_Emanet *w) {
        QVERIFY(w);
        opened = w->mainId();
        // The main row's places, seen from the source till.
        QCOMPARE(w->sourceBox()->currentText(), QStringLiteral("Merkez"));
        QVERIFY(w->sourceBox()->chooseText(QStringLiteral("Araç")));
        QVERIFY(w->targetBox()->chooseText(QStringLiteral("Merkez")));
        w->amountBox()->setText(QStringLiteral("120"));
        w->documentBox()->setText(QStringLiteral("E-3"));
        w->onKaydet();
    });
    f.page->onDuzenle();
    QCOMPARE(opened.toLongLong(), 3);
    QVERIFY(f.prompt.messages().isEmpty());
    QCOMPARE(pair(f, 3), (QStringList{"2 1 0 120 8 ana E-3", "1 2 120 0 8 karşı E-3"}));
    QCOMPARE(f.rows(QStringLiteral("islem_yeri = 3")), 2);
}

void TestEscrow::counterRowDeleted()
{
    Fixture f;
    f.dates(QStringLiteral("01.02.2024"), QStringLiteral("01.02.2024"));
    QVERIFY(f.page->onSorgula());
    QVERIFY(f.focus(4));
    f.prompt.answer(true);
    f.page->onKayitSil();
    QCOMPARE(f.rows(QStringLiteral("id in (3, 4)")), 1);
    const QVariant before = f.committed(QStringLiteral("select list(id || ':' || coalesce(teslim_yeri, '-') || ':' || cast(tutar as integer), ',') from kasa where id <> 3"));

    f.prompt.clear();
    QVERIFY(f.focus(3));
    onEscrow([](TFrm_Kasa_Emanet *w) {
        QVERIFY(w);
        w->amountBox()->setText(QStringLiteral("70"));
        w->onKaydet();
    });
    f.page->onDuzenle();
    QCOMPARE(f.prompt.texts(), QStringList{TFrm_Kasa_Emanet::counterMadeAgainText()});
    QCOMPARE(pair(f, 3), (QStringList{"1 2 0 70 8 ana -", "2 1 70 0 8 karşı -"}));
    // No other row was touched.
    QCOMPARE(f.committed(QStringLiteral("select list(id || ':' || coalesce(teslim_yeri, '-') || ':' || cast(tutar as integer), ',') from kasa where id <> 3 and (ana_hesap_id is distinct from 3)")),
             before);
}

void TestEscrow::mainRowDeleted()
{
    Fixture f;
    f.dates(QStringLiteral("01.02.2024"), QStringLiteral("01.02.2024"));
    QVERIFY(f.page->onSorgula());
    QVERIFY(f.focus(3));
    f.prompt.answer(true);
    f.page->onKayitSil();
    f.prompt.clear();
    QVERIFY(f.focus(4));
    f.page->onDuzenle();
    QCOMPARE(f.prompt.texts(), QStringList{cash::CashListPage::goneText()});
    QCOMPARE(f.rows(QStringLiteral("islem_yeri = 3")), 1);
}

QTEST_MAIN(TestEscrow)
#include "test_escrow.moc"
