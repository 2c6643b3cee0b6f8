// The order card on a real firm database: opening, the customer chooser and
// the header panel, lines and totals, saving and cancelling, one card at a
// time, the customer card reached through the navigator, failures of a
// post, an order taken with the keyboard only, and the end of the program
// with a card open.
#include "OrderCardFixture.h"

#include "app/core/Settings.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "orders/TFrm_Satir_Aciklama.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QCloseEvent>
#include <QSpontaneKeyEvent>

using namespace ordertest;
using orders::TFrm_Siparis_Kart;

// Each slot builds its own Fixture, so every case starts from the same shop and with the Navigator
// handlers of the orders library. The Fixture's destructor cancels any card still open, settles,
// and fails the case if a question came up that no answer was queued for.
class TestOrderCard : public QObject {
    Q_OBJECT
private slots:
    void newOrderOpensPostedWithTheNextNumber();
    void cancelledNewOrderLeavesNothing();
    void saveWithoutCustomerThenWithOne();
    void choosingACustomerFillsThePanel();
    void knownCallerShowsAnEmptyPanelUntilChosen();
    void chooserSortsSearchesAndClears();
    void sameProductTwiceThenRemovedToZero();
    void lineCellsTakeOnlyNumbers();
    void lineNoteIsStoredWithTheLine();
    void secondCardIsRefused();
    void ekleCreatesACustomerTheOrderTakes();
    void kartAndAraNeedTheirCustomer();
    void databaseErrorKeepsTheOrder();
    void existingOrderEditedAndModal();
    void printMapAndPrintedBox();
    void photoOfTheCustomerOrNone();
    void wholeOrderWithTheKeyboard();
    void closingTheProgramAsksAboutTheOrder_data();
    void closingTheProgramAsksAboutTheOrder();
};

void TestOrderCard::newOrderOpensPostedWithTheNextNumber()
{
    Fixture f;
    // The call is on line "3" from a number no customer has, so nothing can be taken from a
    // customer. The hatno and phone read back below come only from these call arguments.
    TFrm_Siparis_Kart *card = f.callOrder(QStringLiteral("5559999"), -1, QStringLiteral("3"));
    QVERIFY(card && card->isVisible() && card->NewOrderMode && card->CardShown);
    QCOMPARE(card->windowTitle(), QStringLiteral("Sipariş Bilgisi"));
    QVERIFY(card->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(card->windowFlags() & Qt::WindowCloseButtonHint));
    // Posted in the card's transaction, derived values read back.
    QCOMPARE(card->lblSiparisNo->text(), QStringLiteral("000002"));
    // The fields are joined into one string so a single scalar query checks the whole row. KAYNAK
    // 1 differs from the shop's order, which was inserted with 2, and hatno 3 is the call's line.
    QCOMPARE(Fixture::inCard(card, QStringLiteral("select kaynak || '/' || durum || '/' || telefon || '/' || hatno || '/' || tesl"
                                                   "im_edildi from siparis where id = %1").arg(card->orderId())).toString(),
             QStringLiteral("1/1/5559999/3/False"));
    QCOMPARE(card->edTarih->date(), QDate::currentDate());
    QCOMPARE(card->cbDurum->currentText(), QStringLiteral("Yeni Çağrı"));
    QCOMPARE(card->pgSiparis->currentIndex(), 0);
    // The product groups as a tree, the first group's products listed.
    QCOMPARE(card->tvStokGrup->topLevelItemCount(), 1);
    QCOMPARE(card->tvStokGrup->topLevelItem(0)->child(0)->text(0), QStringLiteral("Pet"));
    QCOMPARE(card->Tbl_StokListe->rowCount(), 1);
    QCOMPARE(card->Tbl_StokListe->value(0, QStringLiteral("STOK_ADI")).toString(), QStringLiteral("Damacana 19 L"));
    // Only the shop's order is committed. The new order exists only in the card's own transaction
    // until it is saved.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from siparis")).toInt(), 1);
}

void TestOrderCard::cancelledNewOrderLeavesNothing()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.newOrder(1);
    // QPointer turns null once the card is deleted, which shows that cancelling destroyed the
    // window rather than hiding it.
    QPointer<TFrm_Siparis_Kart> alive(card);
    const qint64 id = card->orderId();
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    // A collection is added as well, so the check below covers KASA as well as the order and its
    // lines.
    card->onTahsilatEkle();
    QCOMPARE(Fixture::inCard(card, QStringLiteral("select count(*) from siparis_stok where siparis_id = %1").arg(id)).toInt(), 1);
    card->btnIptal->click();
    Fixture::settle();
    QVERIFY(!alive);
    QVERIFY(!TFrm_Siparis_Kart::current());
    // SIPARIS is keyed by id and the other two tables by siparis_id, hence the column chosen per
    // table.
    for (const char *table : {"siparis", "siparis_stok", "kasa"}) {
        const QString column = QString::fromLatin1(table) == QLatin1String("siparis") ? QStringLiteral("id") : QStringLiteral("siparis_id");
        QCOMPARE(f.committed(QStringLiteral("select count(*) from %1 where %2 = %3").arg(QLatin1String(table), column).arg(id)).toInt(), 0);
    }
    // After a cancel the counter is back at 000001, so the number the card showed is used again.
    // Compare the failed save in the next case, where the counter has already moved to 000002.
    QCOMPARE(f.committed(QStringLiteral("select siparis_no from tanimlar")).toString(), QStringLiteral("000001"));
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestOrderCard::saveWithoutCustomerThenWithOne()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.newOrder();
    QPointer<TFrm_Siparis_Kart> alive(card);
    const qint64 id = card->orderId();
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    Fixture::activate(card);
    // With no customer chosen the save is refused with an information message. The card stays open
    // and focus goes back to the chooser's editor.
    card->btnKaydet->click();
    QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("Cari hesap Seçiniz !")});
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Bilgi"));
    QVERIFY(alive && alive->isVisible());
    // The counter has moved on; the order itself is not visible to others yet.
    QCOMPARE(f.committed(QStringLiteral("select siparis_no from tanimlar")).toString(), QStringLiteral("000002"));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from siparis where id = %1").arg(id)).toInt(), 0);
    QCOMPARE(QApplication::focusWidget(), card->cbCari->editor());

    // "AHM" matches only AHMET YILMAZ, id 2, the customer in region 2 (tier 3).
    Fixture::choose(card, QStringLiteral("AHM"));
    QCOMPARE(card->cbCari->currentId(), 2);
    // The number is read before saving because the card is gone afterwards. The committed
    // SIPARIS_NO and the counter must both equal it.
    const QString shown = card->lblSiparisNo->text();
    card->btnKaydet->click();
    Fixture::settle();
    QVERIFY(!alive);
    // The single message is the refusal from the first attempt. A successful save adds none.
    QCOMPARE(f.prompt.messages().size(), 1);
    QCOMPARE(f.committed(QStringLiteral("select siparis_no || '/' || cari_id from siparis where id = %1").arg(id)).toString(),
             shown + QStringLiteral("/2"));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from siparis_stok where siparis_id = %1").arg(id)).toInt(), 1);
    QCOMPARE(f.committed(QStringLiteral("select siparis_no from tanimlar")).toString(), shown);
}

void TestOrderCard::choosingACustomerFillsThePanel()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.callOrder(QStringLiteral("5559999"));
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    // Before a customer is chosen the balance label is empty, even though a line has already been
    // posted.
    QCOMPARE(card->lblBakiye->text(), QString());
    // Typed in small letters, "şiş" still finds ŞİŞLİ SU, since the chooser searches the lower,
    // upper and capitalised spellings.
    Fixture::choose(card, QStringLiteral("şiş"));
    QCOMPARE(card->cbCari->text(), QStringLiteral("ŞİŞLİ SU"));
    // The caller's number gives way to the customer's first phone.
    QCOMPARE(card->edTelefon->text(), QStringLiteral("5550001"));
    QCOMPARE(card->Tbl_Siparis->value(QStringLiteral("TELEFON")).toString(), QStringLiteral("5550001"));
    QCOMPARE(card->lblTelefonNo->text(), QStringLiteral("5550001"));
    // 377 before, and the 120 of this order as posted so far.
    QCOMPARE(card->lblBakiye->text().trimmed(), QStringLiteral("497,00"));
    QVERIFY(card->lblBakiye->styleSheet().contains(QStringLiteral("red")));
    QCOMPARE(card->memCariNotlar->toPlainText(), QStringLiteral("Kapı kodu 12"));
    // What the database derives from the customer shows at once.
    QCOMPARE(card->edCariKodu->text(), QStringLiteral("000001"));
    QCOMPARE(card->memTeslimAdresi->toPlainText(), QStringLiteral("Şişli Merkez"));
    // The courier is the one the shop gave region 1 (Merkez), the region of ŞİŞLİ SU.
    QCOMPARE(card->cbPersonel->currentText(), QStringLiteral("Kurye Ali"));
    // The customer is also written to the line already posted, read through the card's
    // transaction.
    QCOMPARE(num(Fixture::inCard(card, QStringLiteral("select cari_id from siparis_stok where siparis_id = %1").arg(card->orderId()))), 1.0);
}

void TestOrderCard::knownCallerShowsAnEmptyPanelUntilChosen()
{
    Fixture f;
    // Passing customer 1 with the call preselects ŞİŞLİ SU and its address. The panel (phone
    // label, balance, notes) stays empty until the operator chooses a customer.
    TFrm_Siparis_Kart *card = f.callOrder(QStringLiteral("5550001"), 1);
    QCOMPARE(card->cbCari->text(), QStringLiteral("ŞİŞLİ SU"));
    QCOMPARE(card->memTeslimAdresi->toPlainText(), QStringLiteral("Şişli Merkez"));
    QCOMPARE(card->lblTelefonNo->text(), QString());
    QCOMPARE(card->lblBakiye->text(), QString());
    QCOMPARE(card->memCariNotlar->toPlainText(), QString());
    // Choosing another customer and then ŞİŞLİ SU again fills the panel. No line was added here,
    // so the balance is just the earlier order's 377.
    Fixture::choose(card, QStringLiteral("ÇAĞ"));
    Fixture::choose(card, QStringLiteral("ŞİŞ"));
    QCOMPARE(card->lblTelefonNo->text(), QStringLiteral("5550001"));
    QCOMPARE(card->lblBakiye->text().trimmed(), QStringLiteral("377,00"));
}

void TestOrderCard::chooserSortsSearchesAndClears()
{
    Fixture f;
    {
        // More customers than the drop-down reads at once.
        db::Connection c;
        c.open(data::paramsFor(f.firmPath, f.cred));
        db::Transaction tr(c);
        db::Query q(c, tr);
        q.prepare(QStringLiteral("INSERT INTO CARI (CARI_GRUP_ID, CARI_ADI) VALUES (1, :N)"));
        for (int i = 0; i < 120; ++i) {
            // Zero-padding to three digits makes the names sort as text in numeric order, 000 to
            // 119.
            q.setParam(QStringLiteral("N"), QStringLiteral("MÜŞTERİ %1").arg(i, 3, 10, QChar(u'0')));
            q.execute();
        }
        tr.commit();
    }
    TFrm_Siparis_Kart *card = f.newOrder(3);
    QLineEdit *edit = card->cbCari->editor();
    Fixture::activate(card);
    edit->setFocus();
    edit->selectAll();
    // Only SEDA KAYA starts with "se", so the completion is unambiguous.
    testsupport::typeText(edit, QStringLiteral("se"));
    // The rest of the first match completes the typed letters, selected.
    QCOMPARE(edit->text(), QStringLiteral("SEDA KAYA"));
    QCOMPARE(edit->selectedText(), QStringLiteral("DA KAYA"));
    // Escape drops what was typed and restores the customer the card opened with, ÇAĞLAR ÖZ, id 3.
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(edit->text(), QStringLiteral("ÇAĞLAR ÖZ"));
    QCOMPARE(card->cbCari->currentId(), 3);
    // Typed in small letters, capitals or capitalised: the same customers.
    QCOMPARE(orders::CustomerChooser::spellings(QStringLiteral("şiş")),
             (QStringList{QStringLiteral("şiş"), QStringLiteral("ŞİŞ"), QStringLiteral("Şiş")}));
    QCOMPARE(card->cbCari->find(QStringLiteral("şiş"))->name, QStringLiteral("ŞİŞLİ SU"));
    // "müşteri 07" matches MÜŞTERİ 070 to 079, and the first of them, 070, is expected.
    QCOMPARE(card->cbCari->find(QStringLiteral("müşteri 07"))->name, QStringLiteral("MÜŞTERİ 070"));
    QVERIFY(!card->cbCari->find(QStringLiteral("xyz")));

    // Delete clears the customer, and -1 is stored both in the dataset and in the row posted in
    // the card's transaction.
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QString());
    QCOMPARE(card->Tbl_Siparis->value(QStringLiteral("CARI_ID")).toInt(), -1);
    QCOMPARE(Fixture::inCard(card, QStringLiteral("select cari_id from siparis where id = %1").arg(card->orderId())).toInt(), -1);

    // The drop-down lists every name in order, read a page at a time; a
    // click takes one.
    QTest::keyClick(edit, Qt::Key_F4);
    QListView *list = card->cbCari->popupList();
    QVERIFY(list);
    QAbstractItemModel *names = list->model();
    // The list model reads names a page at a time, so every page is fetched before counting.
    while (names->canFetchMore({}))
        names->fetchMore({});
    QCOMPARE(names->rowCount(), 125);
    QStringList shown;
    for (int r = 0; r < names->rowCount(); ++r)
        shown << names->index(r, 0).data().toString();
    // The expected order is AHMET, CEM, then MÜŞTERİ 000 to 119 at indexes 2 to 121, then SEDA,
    // ÇAĞLAR and ŞİŞLİ last. mid(121) therefore begins at MÜŞTERİ 119 and holds the last four
    // names.
    QCOMPARE(shown.mid(0, 4), (QStringList{"AHMET YILMAZ", "CEM ER", "MÜŞTERİ 000", "MÜŞTERİ 001"}));
    QCOMPARE(shown.mid(121), (QStringList{"MÜŞTERİ 119", "SEDA KAYA", "ÇAĞLAR ÖZ", "ŞİŞLİ SU"}));
    // Row 1 is CEM ER, id 5, whose code 000005 then shows in the card.
    emit list->clicked(names->index(1, 0));
    QCOMPARE(card->cbCari->currentId(), 5);
    QCOMPARE(card->edCariKodu->text(), QStringLiteral("000005"));
    // Opened on a chosen customer, the list starts at its name.
    QTest::keyClick(edit, Qt::Key_Down);
    QCOMPARE(card->cbCari->popupList()->model()->index(0, 0).data().toString(), QStringLiteral("CEM ER"));
}

void TestOrderCard::sameProductTwiceThenRemovedToZero()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.newOrder(1);
    // With no lines, removing warns and changes nothing.
    card->onUrunSil();
    QCOMPARE(f.prompt.last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Uyarı"));
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    // Adding the same product twice gives two lines of quantity 1 at 120 each, not one line of 2.
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    db::Dataset *lines = card->Tbl_Siparis_Satir;
    QCOMPARE(lines->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        QCOMPARE(num(lines->value(r, QStringLiteral("MIKTAR"))), 1.0);
        QCOMPARE(num(lines->value(r, QStringLiteral("TUTAR"))), 120.0);
    }
    // The grid model holds two rows per line, so two lines give 4 rows. Row 0 carries the product
    // name.
    QCOMPARE(card->linesModel()->rowCount(), 4);
    QCOMPARE(card->linesModel()->index(0, 0).data().toString(), QStringLiteral("Damacana 19 L"));
    QCOMPARE(card->linesModel()->index(1, 2).data().toString(), QStringLiteral("X"));
    QCOMPARE(card->lblToplam->text().trimmed(), QStringLiteral("240,00"));

    // The first removal is answered No and both lines stay. The next two are answered Yes, and
    // both lines go.
    f.prompt.answer(false);
    card->onUrunSil();
    QCOMPARE(lines->rowCount(), 2);
    f.prompt.answer({true, true});
    card->onUrunSil();
    card->onUrunSil();
    QCOMPARE(f.prompt.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Dikkat"));
    QCOMPARE(lines->rowCount(), 0);
    // With no lines left, subtotal, VAT and total all fall back to 0,00.
    QCOMPARE(card->lblAraToplam->text().trimmed(), QStringLiteral("0,00"));
    QCOMPARE(card->lblKdv->text().trimmed(), QStringLiteral("0,00"));
    QCOMPARE(card->lblToplam->text().trimmed(), QStringLiteral("0,00"));
}

void TestOrderCard::lineCellsTakeOnlyNumbers()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.newOrder(1);
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    orders::EditGridModel *m = card->linesModel();
    // Model row 1 holds the first line's editable cells, and columns are found by field name
    // rather than position.
    const QModelIndex quantity = m->index(1, m->columnOf(QStringLiteral("MIKTAR")));
    const QModelIndex price = m->index(1, m->columnOf(QStringLiteral("BIRIM_FIYAT")));
    // The amount and the name row are read-only; only quantity and price can be typed into.
    QVERIFY(!(m->flags(m->index(1, m->columnOf(QStringLiteral("TUTAR")))) & Qt::ItemIsEditable));
    QVERIFY(!(m->flags(m->index(0, 0)) & Qt::ItemIsEditable));
    // Each rejected value raises a warning and leaves the posted quantity at 1.
    for (const QString &bad : {QStringLiteral("1,2,3"), QStringLiteral("12.34"), QStringLiteral("abc")}) {
        QVERIFY(!m->setData(quantity, bad));
        QCOMPARE(f.prompt.last().caption, QStringLiteral("Uyarı"));
    }
    QCOMPARE(num(Fixture::inCard(card, QStringLiteral("select miktar from siparis_stok where siparis_id = %1").arg(card->orderId()))), 1.0);
    // Quantity and price are posted; the database works the amount and totals out.
    QVERIFY(m->setData(quantity, QStringLiteral("3")));
    // "1.000,50" is read in Turkish format as 1000.5. Then 3 × 1000.5 = 3001.5, which the database
    // works out and the total and the TUTAR cell show.
    QVERIFY(m->setData(price, QStringLiteral("1.000,50")));
    QCOMPARE(num(card->Tbl_Siparis_Satir->value(0, QStringLiteral("TUTAR"))), 3001.5);
    QCOMPARE(card->lblToplam->text().trimmed(), QStringLiteral("3.001,50"));
    QCOMPARE(m->index(1, m->columnOf(QStringLiteral("TUTAR"))).data().toString().trimmed(), QStringLiteral("3.001,50"));
}

void TestOrderCard::lineNoteIsStoredWithTheLine()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.newOrder(1);
    // Asking for a line note with no lines gives a message and opens no window.
    card->onSatirAciklama();
    QCOMPARE(f.prompt.last().text, QStringLiteral("Kayıt bulunamadı !"));
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    // The action is armed before the click, because the note window is opened with exec() and the
    // click does not return until it closes.
    whenModal<orders::TFrm_Satir_Aciklama>([](orders::TFrm_Satir_Aciklama *w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Satır Açıklama Bilgisi"));
        w->edSatirAciklama->setFocus();
        testsupport::typeText(w->edSatirAciklama, QStringLiteral("Soğuk olsun"));
        w->findChild<QPushButton *>(QStringLiteral("btnTamam"))->click();
    });
    card->btnSatirAciklama->click();
    QCOMPARE(Fixture::inCard(card, QStringLiteral("select satir_aciklama from siparis_stok where siparis_id = %1").arg(card->orderId())).toString(),
             QStringLiteral("Soğuk olsun"));
    // Once saved, the note also shows in the text of the line's first model row.
    QVERIFY(card->linesModel()->index(0, 0).data().toString().contains(QStringLiteral("Soğuk olsun")));
}

void TestOrderCard::secondCardIsRefused()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.newOrder(1);
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    // The refused open returns an invalid value and shows a single information message.
    const QVariant second = f.nav.open(common::nav::NewOrder);
    QVERIFY(!second.isValid());
    QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("Tamamlanmayan siparişiniz var !")});
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Bilgi"));
    // Opening a stored order and taking a new call are refused in the same way, one message each,
    // three in all. The open card keeps its line.
    QVERIFY(!f.nav.openOrderCard(1).isValid());
    QVERIFY(!f.nav.newOrderForCall({QStringLiteral("1"), QStringLiteral("5551234"), -1}).isValid());
    QCOMPARE(f.prompt.messages().size(), 3);
    QCOMPARE(TFrm_Siparis_Kart::current(), card);
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 1);
}

void TestOrderCard::ekleCreatesACustomerTheOrderTakes()
{
    Fixture f;
    QVariantMap asked;
    bool save = true;
    // The customer card as its library will do it: a new customer saved in
    // a transaction of its own, its id handed back; nothing when left.
    f.nav.setHandler(common::nav::CustomerCard, [&](const common::NavRequest &r) -> QVariant {
        asked = r.args;
        if (!save)
            return {};
        db::Connection c;
        c.open(data::paramsFor(f.firmPath, f.cred));
        db::Query::executeCommitted(c, QStringLiteral("INSERT INTO CARI (ID, CARI_GRUP_ID, CARI_KODU, CARI_ADI, TELEFON_1, ACIK_ADRES) "
                                                      "VALUES (50, 1, '000050', 'YENİ MÜŞTERİ', :T, 'Yeni Adres')"),
                                    {{QStringLiteral("T"), r.arg(QStringLiteral("phone"))}});
        return 50;
    });
    TFrm_Siparis_Kart *card = f.callOrder(QStringLiteral("5557777"));
    card->btnCariEkle->click();
    // The request asks for a new customer (id -1) and passes on the caller's number.
    QCOMPARE(asked.value(QStringLiteral("id")).toInt(), -1);
    QCOMPARE(asked.value(QStringLiteral("phone")).toString(), QStringLiteral("5557777"));
    QCOMPARE(card->NewCustomerId, 50);
    QCOMPARE(card->cbCari->currentId(), 50);
    QCOMPARE(card->cbCari->text(), QStringLiteral("YENİ MÜŞTERİ"));
    QCOMPARE(card->memTeslimAdresi->toPlainText(), QStringLiteral("Yeni Adres"));
    QCOMPARE(card->lblTelefonNo->text(), QStringLiteral("5557777"));
    // The new customer can be found in the chooser at once, without reopening the card.
    QCOMPARE(card->cbCari->find(QStringLiteral("yeni"))->id, 50);

    save = false;
    // When the customer card returns nothing, the order keeps customer 50 and shows no message.
    card->btnCariEkle->click();
    QCOMPARE(card->cbCari->currentId(), 50);
    QCOMPARE(Fixture::inCard(card, QStringLiteral("select cari_id from siparis where id = %1").arg(card->orderId())).toInt(), 50);
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestOrderCard::kartAndAraNeedTheirCustomer()
{
    Fixture f;
    QStringList opened;
    // Both handlers record which window was asked for and with which id. Only the search returns a
    // customer, 4.
    for (const QString &what : {common::nav::CustomerCard, common::nav::CustomerSearch})
        f.nav.setHandler(what, [&opened](const common::NavRequest &r) -> QVariant {
            opened << r.what + u':' + r.arg(QStringLiteral("id")).toString();
            return r.what == common::nav::CustomerSearch ? QVariant(4) : QVariant();
        });
    TFrm_Siparis_Kart *card = f.newOrder();
    card->btnCariKart->click();
    // Kart without a customer shows a message and asks the navigator for nothing.
    QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("Rehber Kaydı Bulunamadı !")});
    card->btnCariAra->click();
    // Ara is asked with an empty id. The 4 it returns is ignored, so the customer stays -1.
    QCOMPARE(card->cbCari->currentId(), -1); // the search never writes back
    Fixture::choose(card, QStringLiteral("cem"));
    card->btnCariKart->click();
    // After "cem" is chosen (CEM ER, id 5), Kart opens the customer card for id 5.
    QCOMPARE(opened, (QStringList{common::nav::CustomerSearch + u':', common::nav::CustomerCard + QStringLiteral(":5")}));
}

void TestOrderCard::databaseErrorKeepsTheOrder()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.newOrder(1);
    QPointer<TFrm_Siparis_Kart> alive(card);
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    Fixture::activate(card);
    card->memAdresTarifi->setFocus();
    // Six hundred characters do not fit the column, so the post fails with an error message.
    card->memAdresTarifi->setPlainText(QString(600, u'x')); // the column holds 500
    card->btnKaydet->click();
    QCOMPARE(f.prompt.messages().size(), 1);
    QCOMPARE(f.prompt.last().kind, common::Prompt::Kind::Error);
    QVERIFY(alive && alive->isVisible());
    // After the failure the line is still in the card's transaction and nothing is committed. The
    // same order can be saved once the text is corrected.
    QCOMPARE(Fixture::inCard(card, QStringLiteral("select count(*) from siparis_stok where siparis_id = %1").arg(card->orderId())).toInt(), 1);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from siparis where id = %1").arg(card->orderId())).toInt(), 0);
    // What was typed is still there to be corrected.
    QCOMPARE(card->memAdresTarifi->toPlainText().size(), 600);
    card->memAdresTarifi->setPlainText(QStringLiteral("Kısa tarif"));
    // The id is read before the save, because the card is deleted after it.
    const qint64 id = card->orderId();
    card->btnKaydet->click();
    Fixture::settle();
    QVERIFY(!alive);
    QCOMPARE(f.committed(QStringLiteral("select adres_tarifi from siparis where id = %1").arg(id)).toString(), QStringLiteral("Kısa tarif"));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from siparis_stok where siparis_id = %1").arg(id)).toInt(), 1);
}

void TestOrderCard::existingOrderEditedAndModal()
{
    Fixture f;
    // Opening a stored order returns its id.
    QCOMPARE(f.nav.openOrderCard(1).toInt(), 1);
    TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
    QVERIFY(card && !card->NewOrderMode);
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 2);
    // The stored order totals 240 + 177 = 417.
    QCOMPARE(card->lblToplam->text().trimmed(), QStringLiteral("417,00"));
    // A stored order shows an empty panel until its customer is chosen again.
    QCOMPARE(card->lblBakiye->text(), QString());
    // Quantity 1 in the first line's editable row halves the Damacana amount, so 120 + 177 = 297.
    // The committed total stays 417 until the save.
    QVERIFY(card->linesModel()->setData(card->linesModel()->index(1, 0), QStringLiteral("1")));
    QCOMPARE(card->lblToplam->text().trimmed(), QStringLiteral("297,00"));
    QCOMPARE(num(f.committed(QStringLiteral("select toplam from siparis where id = 1"))), 417.0);
    card->btnKaydet->click();
    Fixture::settle();
    QCOMPARE(num(f.committed(QStringLiteral("select toplam from siparis where id = 1"))), 297.0);
    // The order counter is left alone for a stored order.
    QCOMPARE(f.committed(QStringLiteral("select siparis_no from tanimlar")).toString(), QStringLiteral("000001"));

    // Modal, for the cash book and the ledger: the request returns once the card is closed.
    bool wasModal = false;
    // The card is inspected while exec() is running. The request returns only after Iptal closes
    // it, and the order's row must be in edit at that time.
    whenModal<TFrm_Siparis_Kart>([&wasModal](TFrm_Siparis_Kart *c) {
        wasModal = c->isModal() && c->Tbl_Siparis->isEditing();
        c->btnIptal->click();
    });
    f.nav.open(common::nav::OrderCard, {{QStringLiteral("id"), 1}, {QStringLiteral("modal"), true}});
    QVERIFY(wasModal);
    Fixture::settle();
    QVERIFY(!TFrm_Siparis_Kart::current());
}

void TestOrderCard::printMapAndPrintedBox()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.newOrder(1);
    card->btnOnIzleme->click();
    // With no OrderPrint handler the navigator shows its own not-available text.
    QCOMPARE(f.prompt.texts(), QStringList{common::Navigator::notAvailableText(common::nav::OrderPrint)});
    QStringList modes;
    f.nav.setHandler(common::nav::OrderPrint, [&modes, card](const common::NavRequest &r) -> QVariant {
        // Each request is recorded as mode plus 1 or 0 for whether it carried this card's order
        // id.
        modes << r.arg(QStringLiteral("mode")).toString() + u':' + QString::number(r.id() == card->orderId());
        return {};
    });
    card->btnYazdir->click();
    card->btnTasarla->click();
    QCOMPARE(modes, (QStringList{"yazdir:1", "tasarla:1"}));

    const QList<QAction *> maps = card->pmHarita->actions();
    QCOMPARE(maps.size(), 5);
    QCOMPARE(maps[1]->text(), QStringLiteral("Türkiye Haritası"));
    QCOMPARE(maps[4]->text(), QStringLiteral("Google Maps"));
    QCOMPARE(maps[0]->text(), QUrl(app::webAddress(QStringLiteral("TAKSI"))).host().remove(QRegularExpression(QStringLiteral("^www\\."))));
    // Choosing Google Maps opens that address through the shell once.
    maps[4]->trigger();
    QCOMPARE(f.shell.calls().size(), 1);
    QCOMPARE(f.shell.calls()[0].url, QUrl(app::webAddress(QStringLiteral("GOOGLE_MAPS"))));

    QCOMPARE(card->chkYazdirildi->text(), QStringLiteral("Sipariş Yazdırıldı mı ?"));
    // "Yazdır" marked the order printed; the operator may take the mark
    // off and set it again
    QVERIFY(card->chkYazdirildi->isChecked());
    card->chkYazdirildi->click();
    QVERIFY(!card->chkYazdirildi->isChecked());
    card->chkYazdirildi->click();
    card->btnKaydet->click();
    // New order ids start at 100, since the shop restarts GEN_SIPARIS_ID there. "id >= 100"
    // therefore picks this order and leaves out the shop's order 1 of the same customer.
    QCOMPARE(f.committed(QStringLiteral("select yazdirildi from siparis where cari_id = 1 and id >= 100")).toString(), QStringLiteral("True"));
}

void TestOrderCard::photoOfTheCustomerOrNone()
{
    Fixture f;
    // A plain blue JPEG is committed as customer 2's photo. Customer 1 has none.
    QImage face(40, 40, QImage::Format_RGB32);
    face.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "JPEG");
    db::Connection c;
    c.open(data::paramsFor(f.firmPath, f.cred));
    db::Query::executeCommitted(c, QStringLiteral("update cari set resim = :R where id = 2"), {{QStringLiteral("R"), jpeg}});

    TFrm_Siparis_Kart *card = f.newOrder(1);
    // Without a photo the source property reads "yok", yet a picture is still shown.
    QCOMPARE(card->imgResim->property("resimKaynagi").toString(), QStringLiteral("yok"));
    QVERIFY(!card->imgResim->pixmap().isNull());
    Fixture::choose(card, QStringLiteral("ahm"));
    QCOMPARE(card->imgResim->property("resimKaynagi").toString(), QStringLiteral("cari"));
    // JPEG is lossy, so the centre pixel is checked as "mostly blue" rather than for an exact
    // colour.
    QCOMPARE(card->imgResim->pixmap().toImage().pixelColor(card->imgResim->pixmap().width() / 2, card->imgResim->pixmap().height() / 2).blue() > 200, true);
}

void TestOrderCard::wholeOrderWithTheKeyboard()
{
    Fixture f;
    TFrm_Siparis_Kart *card = f.newOrder();
    QPointer<TFrm_Siparis_Kart> alive(card);
    const qint64 id = card->orderId();
    Fixture::activate(card);
    QCOMPARE(QApplication::focusWidget(), card->cbCari->editor());
    testsupport::typeText(card->cbCari->editor(), QStringLiteral("ahm"));
    QTest::keyClick(card->cbCari->editor(), Qt::Key_Return);
    QCOMPARE(card->cbCari->currentId(), 2);
    QVERIFY(QApplication::focusWidget() != card->cbCari->editor()); // Enter moved on
    auto tabTo = [](QWidget *target) {
        // Forty presses is a bound, so a broken tab order fails the case instead of looping
        // forever.
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    };
    QVERIFY(tabTo(card->grdStok));
    // Typing "d" in the product list goes to Damacana, and Enter adds it as "Ürün Ekle >>" does.
    QTest::keyClicks(card->grdStok, QStringLiteral("d"));
    QTest::keyClick(card->grdStok, Qt::Key_Return);
    QCOMPARE(card->Tbl_Siparis_Satir->rowCount(), 1);
    // Region tier 3 of AHMET YILMAZ.
    QCOMPARE(num(card->Tbl_Siparis_Satir->value(0, QStringLiteral("BIRIM_FIYAT"))), 100.0);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(card->grdSatir));
    QTest::keyClicks(card->grdSatir, QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the cell's editor hands its value over queued
    QCOMPARE(num(card->Tbl_Siparis_Satir->value(0, QStringLiteral("MIKTAR"))), 4.0);
    // 4 × 100 = 400, and the same 400 is committed after the keyboard save.
    QCOMPARE(card->lblToplam->text().trimmed(), QStringLiteral("400,00"));
    QVERIFY(tabTo(card->btnKaydet));
    QTest::keyClick(card->btnKaydet, Qt::Key_Return);
    Fixture::settle();
    QVERIFY(!alive);
    QCOMPARE(num(f.committed(QStringLiteral("select toplam from siparis where id = %1").arg(id))), 400.0);
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestOrderCard::closingTheProgramAsksAboutTheOrder_data()
{
    // how: "button" the main window's close button, "exit" its "Çıkış"
    // command (the connection goes first), "stop" a signal's end (the
    // window closed by the program, then the connection).
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withCustomer");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("programCloses");
    // In each row, keep is the answer given to the question. "saved" is whether the line is
    // committed, and "programCloses" is whether the close goes ahead and the card is deleted.
    QTest::newRow("close button, keep") << "button" << true << true << true << true;
    QTest::newRow("close button, discard") << "button" << true << false << false << true;
    // Keeping an order with no customer cannot be saved, so the close is refused and the card
    // stays.
    QTest::newRow("close button, keep without customer") << "button" << false << true << false << false;
    QTest::newRow("exit command, keep") << "exit" << true << true << true << true;
    QTest::newRow("exit command, discard") << "exit" << true << false << false << true;
    // When stopped, no question is asked, nothing is saved, and the card goes.
    QTest::newRow("stopped by a signal: nobody asked") << "stop" << true << true << false << true;
}

void TestOrderCard::closingTheProgramAsksAboutTheOrder()
{
    QFETCH(QString, how);
    QFETCH(bool, withCustomer);
    QFETCH(bool, keep);
    QFETCH(bool, saved);
    QFETCH(bool, programCloses);
    Fixture f;
    QWidget main;
    main.resize(400, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // A navigator with the main window as parent, so the card belongs to a main window whose close
    // can be tried.
    common::Navigator nav(&f.dm(), &main);
    common::WindowRegistry registry;
    orders::registerWindows(registry);
    nav.setHandlers(registry.handlers());
    nav.open(common::nav::NewOrder, {{QStringLiteral("customerId"), withCustomer ? 1 : -1}});
    TFrm_Siparis_Kart *card = TFrm_Siparis_Kart::current();
    QPointer<TFrm_Siparis_Kart> alive(card);
    const qint64 id = card->orderId();
    Fixture::addProduct(card, QStringLiteral("Damacana 19 L"));
    // The stop case queues no answer; any question it asked would be caught by the Fixture's
    // destructor.
    if (how != QLatin1String("stop"))
        f.prompt.answer(keep);
    if (how == QLatin1String("button")) {
        // What the window system sends for the close button.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(&main, &close); // sendEvent() would take the mark off
        // The close event's accepted state tells whether the main window may close.
        QCOMPARE(close.isAccepted(), programCloses);
    } else {
        if (how == QLatin1String("stop"))
            main.close();
        // For "exit" the connection is dropped first. For "stop" the window is closed by the
        // program and the connection is dropped after it.
        f.dm().disconnect();
    }
    if (how == QLatin1String("stop")) {
        QVERIFY(f.prompt.messages().isEmpty());
    } else {
        QCOMPARE(f.prompt.messages().first().text, QStringLiteral("Tamamlanmayan siparişiniz var.\r\nSiparişi kaydetmek istiyor musunuz?"));
        QCOMPARE(f.prompt.messages().first().caption, QStringLiteral("Onay"));
    }
    Fixture::settle();
    // The card survives only when the close was refused.
    QCOMPARE(bool(alive), !programCloses);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from siparis_stok where siparis_id = %1").arg(id)).toInt(), saved ? 1 : 0);
    // A refused close leaves the save's own refusal as the last message. The card is then
    // cancelled so the Fixture ends with no card open.
    if (!programCloses) {
        QCOMPARE(f.prompt.last().text, QStringLiteral("Cari hesap Seçiniz !"));
        card->onIptal();
    }
}

QTEST_MAIN(TestOrderCard)
#include "test_ordercard.moc"
