// The order card's delivery tab and the windows that work on its lines, on
// a real firm database: collections added, edited and removed, "Tahsil
// Edildi" collecting the open balance, "Teslim Edildi" stamping the
// delivery, the region's price and the price picker, and the customer's
// product history adding lines.
#include "OrderCardFixture.h"

#include "common/Prompt.h"
#include "orders/TFrm_Cari_Stok.h"
#include "orders/TFrm_Stok_Fiyat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

using namespace ordertest;
using orders::TFrm_Siparis_Kart;

namespace {
// The amounts are read from every row of the card's collection dataset, in dataset order, through
// num().
QList<double> collections(TFrm_Siparis_Kart *card)
{
    QList<double> amounts;
    db::Dataset *k = card->Tbl_Siparis_Tahsilat;
    for (int r = 0; r < k->rowCount(); ++r)
        amounts << num(k->value(r, QStringLiteral("TUTAR")));
    return amounts;
}

// A card on ŞİŞLİ SU with one Damacana: 120 to collect.
TFrm_Siparis_Kart *cardOf120(Fixture &f)
{
    // Customer 1 with one Damacana gives the 120 that later balances are worked from.
    TFrm_Siparis_Kart *card = f.newOrder(1);
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    return card;
}
} // namespace

class TestOrderDelivery : public QObject {
    Q_OBJECT
private slots:
    void collectionsAddedEditedAndRemoved();
    void tahsilEdildi_data();
    void tahsilEdildi();
    void teslimEdildi();
    void regionPriceThenFiyatSec();
    void cariUrunSecAddsALinePerClick();
};

void TestOrderDelivery::collectionsAddedEditedAndRemoved()
{
    Fixture f;
    TFrm_Siparis_Kart *card = cardOf120(f);
    // With no collection rows, deleting only warns.
    card->onTahsilatSil();
    QCOMPARE(f.prompt.last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
    card->btnTahsilatEkle->click();
    db::Dataset *k = card->Tbl_Siparis_Tahsilat;
    QCOMPARE(k->rowCount(), 1);
    const QString row = QStringLiteral("select aciklama || '/' || gelir_gider || '/' || hareket_tipi || '/' || islem_yeri || '/' || "
                                       "cari_id || '/' || coalesce(tutar, 'yok') from kasa where siparis_id = %1")
                            .arg(card->orderId());
    // A new collection row already exists in KASA with its defaults. Its amount is null, which
    // coalesce shows as "yok".
    QCOMPARE(Fixture::inCard(card, row).toString(), QStringLiteral("Sipariş Tahsilat/1/1/2/1/yok"));
    QCOMPARE(card->grdTahsilat->currentIndex().column(), 0); // "Tahsilat Yeri"

    orders::EditGridModel *m = qobject_cast<orders::EditGridModel *>(card->grdTahsilat->model());
    QStringList captions;
    for (int c = 0; c < m->columnCount(); ++c)
        captions << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"Tahsilat Yeri", "Ödeme Tipi", "İşlem Tutarı", "Tarih", "Saat", "Evrak No"}));
    // Columns 0 and 1 take codes but show names: 1 shows "Merkez" and 2 shows "Kredi Kartı".
    QVERIFY(m->setData(m->index(0, 0), 1));
    QVERIFY(m->setData(m->index(0, 1), 2));
    // A comma decimal is accepted. The balance becomes 120 - 45.5 = 74.50.
    QVERIFY(m->setData(m->index(0, 2), QStringLiteral("45,5")));
    QVERIFY(m->setData(m->index(0, 5), QStringLiteral("F-12")));
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("Merkez"));
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("Kredi Kartı"));
    // The database dates the row and the order follows its collections.
    QCOMPARE(m->index(0, 3).data().toString(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(card->lblTahsilat->text().trimmed(), QStringLiteral("45,50"));
    QCOMPARE(card->lblSiparisBakiye->text().trimmed(), QStringLiteral("74,50"));
    card->btnTahsilatEkle->click();
    // A second row of 10 brings the collection total to 45.5 + 10 = 55.50.
    QVERIFY(m->setData(m->index(1, 2), QStringLiteral("10")));
    QCOMPARE(card->lblTahsilatToplam->text(), QStringLiteral("55,50"));

    f.prompt.answer(true);
    // The current row, the second one with 10, is removed. The total and the balance go back to
    // 45.50 and 74.50.
    card->onTahsilatSil();
    QCOMPARE(collections(card), QList<double>{45.5});
    QCOMPARE(card->lblTahsilatToplam->text(), QStringLiteral("45,50"));
    QCOMPARE(card->lblSiparisBakiye->text().trimmed(), QStringLiteral("74,50"));
    // A row left without an amount stays with the order when it is saved.
    card->btnTahsilatEkle->click();
    const qint64 id = card->orderId();
    card->btnKaydet->click();
    // Two rows are stored for the order, but only one has an amount.
    QCOMPARE(f.committed(QStringLiteral("select count(*) || '/' || count(tutar) from kasa where siparis_id = %1").arg(id)).toString(),
             QStringLiteral("2/1"));
}

void TestOrderDelivery::tahsilEdildi_data()
{
    QTest::addColumn<QString>("partial");
    QTest::addColumn<QList<double>>("collected");
    // A partial 50 typed first leaves 70 open, and ticking the box collects just that 70.
    QTest::newRow("the whole balance") << QString() << QList<double>{120};
    QTest::newRow("after a part of it") << QStringLiteral("50") << QList<double>{50, 70};
}

void TestOrderDelivery::tahsilEdildi()
{
    QFETCH(QString, partial);
    QFETCH(QList<double>, collected);
    Fixture f;
    TFrm_Siparis_Kart *card = cardOf120(f);
    if (!partial.isEmpty()) {
        card->btnTahsilatEkle->click();
        QVERIFY(card->grdTahsilat->model()->setData(card->grdTahsilat->model()->index(0, 2), partial));
    }
    // Ticking adds a collection for the whole open balance, switches to page 1 of the card and
    // puts the cursor on the new last row.
    card->chkTahsilEdildi->click();
    QCOMPARE(collections(card), collected);
    QCOMPARE(card->lblSiparisBakiye->text().trimmed(), QStringLiteral("0,00"));
    QCOMPARE(card->lblTahsilat->text().trimmed(), QStringLiteral("120,00"));
    QCOMPARE(card->pgSiparis->currentIndex(), 1);
    QCOMPARE(card->grdTahsilat->currentRecord(), collected.size() - 1);
    QCOMPARE(Fixture::inCard(card, QStringLiteral("select aciklama from kasa where siparis_id = %1 order by id desc rows 1").arg(card->orderId()))
                 .toString(),
             QStringLiteral("Sipariş Tahsilat"));
    // Cleared: the collections stay. Ticked again with nothing open: nothing added.
    card->chkTahsilEdildi->click();
    QCOMPARE(Fixture::inCard(card, QStringLiteral("select tahsil_edildi from siparis where id = %1").arg(card->orderId())).toString(),
             QStringLiteral("False"));
    QCOMPARE(collections(card), collected);
    card->chkTahsilEdildi->click();
    QCOMPARE(collections(card), collected);
    QVERIFY(card->chkTahsilEdildi->isChecked());
    card->btnKaydet->click();
    // Saving after this sequence raises no message.
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestOrderDelivery::teslimEdildi()
{
    Fixture f;
    TFrm_Siparis_Kart *card = cardOf120(f);
    const QString stored = QStringLiteral("select durum || '/' || coalesce(teslim, '-') || '/' || coalesce(teslim_saat, '-') || '/' || "
                                          "teslim_edildi from siparis where id = %1")
                               .arg(card->orderId());
    // The time stamp may be up to two seconds before this point or one second after it.
    const QTime before = QTime::currentTime().addSecs(-1);
    // Ticking sets the status to "Tamamlandı" (stored as 3), stamps today's date and the current
    // time, and fills in the delivery duration.
    card->chkTeslimEdildi->click();
    QCOMPARE(card->cbDurum->currentText(), QStringLiteral("Tamamlandı"));
    QCOMPARE(card->edTeslim->date(), QDate::currentDate());
    const QTime at = card->Tbl_Siparis->value(QStringLiteral("TESLIM_SAAT")).toTime();
    QVERIFY(at >= before.addSecs(-1) && at <= QTime::currentTime().addSecs(1));
    QVERIFY(!card->edTeslimSuresi->text().isEmpty());
    QVERIFY(Fixture::inCard(card, stored).toString().startsWith(QStringLiteral("3/") + QDate::currentDate().toString(Qt::ISODate)));
    // Unticking clears the delivery date, the time and the duration, but the status stays at 3.
    card->chkTeslimEdildi->click();
    QCOMPARE(Fixture::inCard(card, stored).toString(), QStringLiteral("3/-/-/False"));
    QCOMPARE(card->edTeslim->text().trimmed(), QString());
    QCOMPARE(card->edTeslimSuresi->text(), QString());
    QCOMPARE(card->cbDurum->currentText(), QStringLiteral("Tamamlandı"));

    // A delivery moment typed in: the database works out how long it took.
    card->edTarih->setDate(QDate(2024, 3, 1));
    // Each editor's editingFinished is emitted so the card takes the new value.
    emit card->edTarih->editingFinished();
    card->edSaat->setTime(QTime(9, 0));
    emit card->edSaat->editingFinished();
    card->edTeslim->setDate(QDate(2024, 3, 2));
    emit card->edTeslim->editingFinished();
    card->edTeslimSaat->setTime(QTime(10, 30));
    emit card->edTeslimSaat->editingFinished();
    // From 2024-03-01 09:00 to 2024-03-02 10:30 is one day, one hour and thirty minutes.
    QCOMPARE(card->edTeslimSuresi->text(), QStringLiteral("1 gün 1 saat 30 dakika"));
    // The lines follow the order's date.
    QCOMPARE(Fixture::inCard(card, QStringLiteral("select tarih from siparis_stok where siparis_id = %1").arg(card->orderId())).toDate(),
             QDate(2024, 3, 1));

    // The courier chooser; Delete clears it.
    QCOMPARE(card->cbPersonel->currentText(), QStringLiteral("Kurye Ali"));
    card->cbPersonel->setCurrentIndex(2);
    // QComboBox::setCurrentIndex does not emit activated, so the signal is emitted by hand to let
    // the card store PERSONEL_ID.
    emit card->cbPersonel->activated(2);
    QCOMPARE(card->Tbl_Siparis->value(QStringLiteral("PERSONEL_ID")).toInt(), 2);
    QTest::keyClick(card->cbPersonel, Qt::Key_Delete);
    QVERIFY(db::isNullValue(card->Tbl_Siparis->value(QStringLiteral("PERSONEL_ID"))));
}

void TestOrderDelivery::regionPriceThenFiyatSec()
{
    Fixture f;
    // With no product line yet, the price picker only warns, with the caption "Uyarı".
    TFrm_Siparis_Kart *card = f.newOrder(2); // region tier 3
    card->onFiyatSec();
    QCOMPARE(f.prompt.last().text, QStringLiteral("Kayıt bulunamadı !"));
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Uyarı"));
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    // The line starts at the region's price of 100.
    QCOMPARE(num(card->Tbl_Siparis_Satir->value(0, QStringLiteral("BIRIM_FIYAT"))), 100.0);

    // Each pick posts the line; picking twice keeps the second; an empty price is 0.
    struct Pick {
        int row;
        double price;
    };
    const QList<Pick> picks{{0, 120}, {5, 70}, {4, 0}};
    QList<double> seen;
    QStringList shown;
    // The handler is set up before the click that opens the picker, because the picker runs
    // modally.
    whenModal<orders::TFrm_Stok_Fiyat>([&](orders::TFrm_Stok_Fiyat *w) {
        // Row labels count from 1, so row 5 is "Fiyat 6". Row 2 holds the region tier 3 price of
        // 100,00, and row 4 holds no price.
        shown << w->windowTitle() << w->lblStokAdi->text() << w->grdFiyat->verticalHeaderItem(5)->text()
              << w->grdFiyat->item(2, 0)->text().trimmed() << w->grdFiyat->item(4, 0)->text();
        for (const Pick &p : picks) {
            w->grdFiyat->setCurrentCell(p.row, 0);
            w->btnFiyatSec->click();
            // The stored price is read after each pick, so each pick must already be written to
            // SIPARIS_STOK.
            seen << num(Fixture::inCard(card, QStringLiteral("select birim_fiyat from siparis_stok where siparis_id = %1")
                                                  .arg(card->orderId())));
        }
        w->btnKapat->click();
    });
    card->btnFiyatSec->click();
    QCOMPARE(shown, (QStringList{"Ürün Fiyat Bilgisi", "Damacana 19 L", "Fiyat 6", "100,00", ""}));
    QCOMPARE(seen, (QList<double>{120, 70, 0}));
    // Closing the picker re-reads the header.
    QCOMPARE(card->lblToplam->text().trimmed(), QStringLiteral("0,00"));
}

void TestOrderDelivery::cariUrunSecAddsALinePerClick()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.newOrder();
    // With no customer chosen, the history window does not open.
    card->btnCariUrunSec->click();
    QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("Rehber Kaydı Bulunamadı !")});
    Fixture::choose(card, QStringLiteral("şiş"));
    QStringList rows;
    whenModal<orders::TFrm_Cari_Stok>([&](orders::TFrm_Cari_Stok *w) {
        QAbstractItemModel *m = w->grdUrun->model();
        rows << w->windowTitle();
        for (int r = 0; r < m->rowCount(); ++r)
            rows << m->index(r, 0).data().toString() + u'=' + m->index(r, 1).data().toString().trimmed();
        // Record 1 is "Pet Su 0,5 L". Each click on the pick button adds its own line.
        w->grdUrun->goToRecord(1);
        w->btnUrunSec->click();
        w->btnUrunSec->click();
        w->btnKapat->click();
    });
    card->btnCariUrunSec->click();
    QCOMPARE(rows, (QStringList{"Müşteri Ürün Bilgileri", "Damacana 19 L=2", "Pet Su 0,5 L=3"}));
    db::Dataset *lines = card->Tbl_Siparis_Satir;
    QCOMPARE(lines->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        QCOMPARE(lines->value(r, QStringLiteral("STOK_ID")).toInt(), 2);
        QCOMPARE(num(lines->value(r, QStringLiteral("MIKTAR"))), 1.0);
    }
    // Two lines of quantity 1 total 118,00, which is 59 each.
    QCOMPARE(card->lblToplam->text().trimmed(), QStringLiteral("118,00"));
    QVERIFY(!f.dm().Tbl_Rapor->isActive());

    // A customer without history: the window shows nothing to pick.
    Fixture::choose(card, QStringLiteral("sed"));
    // The window lists nothing for this customer, so the pick adds no line.
    whenModal<orders::TFrm_Cari_Stok>([](orders::TFrm_Cari_Stok *w) {
        w->btnUrunSec->click();
        w->btnKapat->click();
    });
    card->btnCariUrunSec->click();
    QCOMPARE(lines->rowCount(), 2);
    // The only message is the earlier one about the missing customer. The empty window adds none.
    QCOMPARE(f.prompt.messages().size(), 1);
}

QTEST_MAIN(TestOrderDelivery)
#include "test_orderdelivery.moc"
