// The products tab on a real firm database: the group tree and the
// products of the focused group only, "Mevcut" from the stock summary, the
// flat view, the product card (a new product in the focused group, "İptal"
// leaving none, prices, VAT, unit, notes and picture, refused input), the
// delete refused for a product with any movement, and the requests the
// tab sends through the navigator.
#include "StockTest.h"

#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "common/WindowRegistry.h"
#include "common/GroupTableModel.h"
#include "common/LookupCombo.h"
#include "stock/MovementTabs.h"
#include "common/NumberBox.h"
#include "stock/PictureBox.h"
#include "stock/TFrm_Stok_Kart.h"
#include "stock/Windows.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

using stock::TFrm_Stok_Kart;
using stocktest::committed;
using stocktest::count;
using stocktest::Fixture;
using stocktest::onModal;

namespace {
// Renders a tree model as text by walking column 0 depth first. Siblings are joined by commas, and
// a node with children is followed by those children in brackets. Groups Su with child Damacana,
// then Tüp, give "Su[Damacana],Tüp".
QString outline(const QAbstractItemModel *m, const QModelIndex &parent = {})
{
    QStringList parts;
    for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex i = m->index(r, 0, parent);
        QString s = i.data().toString();
        if (m->rowCount(i) > 0)
            s += u'[' + outline(m, i) + u']';
        parts << s;
    }
    return parts.join(u',');
}

// Names of the products the page's grid shows, read from its STOK_ADI column in grid order.
QStringList listed(Fixture &f)
{
    return gridtest::shown(*f.page->grid(), QStringLiteral("STOK_ADI"));
}
} // namespace

// Slots ending in _data feed the slot of the same name, one row per case, through QFETCH.
class TestStockList : public QObject {
    Q_OBJECT
private slots:
    void groupsListOnlyTheirOwnProducts();
    void mevcutComesFromTheSummary();
    void flatViewListsEveryProduct();
    void newProductLandsInTheFocusedGroup_data();
    void newProductLandsInTheFocusedGroup();
    void aProductNeedsAGroup();
    void cardStoresItsFields();
    void cardRefusesWhatDoesNotRead();
    void deleteRefusedForAnyMovement_data();
    void deleteRefusedForAnyMovement();
    void requestsGoThroughTheNavigator();
    void layoutsOfTheThreeGrids();
    void registeredOnTheStockTab();
};

// As the checks show, the fixture holds group 1 Su with subgroup 3 Damacana, and group 2 Tüp. Its
// products are Su 5 l in group 1, Damacana 19 l (id 1) in group 3 and Tüp 12 kg (id 3) in group 2.
void TestStockList::groupsListOnlyTheirOwnProducts()
{
    Fixture f;
    QCOMPARE(outline(f.page->groupModel()), QStringLiteral("Su[Damacana],Tüp"));
    QVERIFY(f.page->groupTree()->isHeaderHidden());
    QCOMPARE(f.page->focusedGroup(), 1); // the first group by key
    // A parent group does not list its subgroup's products.
    QCOMPARE(listed(f), QStringList{"Su 5 l"});
    // Moving the tree's current index refocuses the page; focusGroup below goes the other way,
    // moving the tree to the key it is given.
    f.page->groupTree()->setCurrentIndex(f.page->groupModel()->indexOfKey(3));
    QCOMPARE(f.page->focusedGroup(), 3);
    QCOMPARE(listed(f), QStringList{"Damacana 19 l"});
    QVERIFY(f.page->focusGroup(2));
    QCOMPARE(f.page->groupTree()->currentIndex(), f.page->groupModel()->indexOfKey(2));
    QCOMPARE(listed(f), QStringList{"Tüp 12 kg"});

    QStringList captions;
    // columns() is static, so the caption and field order is checked without a page; Mevcut reads
    // the DOLU field.
    for (const common::GridColumn &c : stock::StockListPage::columns())
        captions << c.caption + u'=' + c.field;
    QCOMPARE(captions, (QStringList{"Ürün Adı=STOK_ADI", "Ürün Kodu=STOK_KODU", "Birim=BIRIM", "Notlar=NOTLAR", "Mevcut=DOLU"}));
    const QModelIndex name = f.page->grid()->model()->index(0, 0);
    QVERIFY(!name.data(Qt::DecorationRole).value<QIcon>().isNull()); // the product icon
}

void TestStockList::mevcutComesFromTheSummary()
{
    Fixture f;
    QVERIFY(f.page->focusGroup(3));
    // With no movement, product 1 shows 0 rather than an empty cell.
    QCOMPARE(f.mevcut(1), QStringLiteral("0")); // no movements
    // One row of 12 with GIRIS_CIKIS 1 and one of 5 with GIRIS_CIKIS 2, both for product 1; the
    // expected 7 is 12 − 5.
    f.execute("INSERT INTO SIPARIS_STOK (ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, TESLIM_YERI) VALUES (2, 1, 1, 12, 1);"
              "INSERT INTO SIPARIS_STOK (ISLEM_YERI, GIRIS_CIKIS, STOK_ID, MIKTAR, TESLIM_YERI) VALUES (3, 2, 1, 5, 2);");
    // Without this call the grid would keep the 0 it read before the inserts.
    f.page->pageShown(); // showing the tab reads what others wrote
    QCOMPARE(f.mevcut(1), QStringLiteral("7"));
    // The list table runs exactly the page's grouped SELECT, and that SELECT begins with the
    // shared stock-level select, so the Mevcut column follows the summary.
    QCOMPARE(f.dm().Tbl_Stok_Liste->sqlLines().join(u' '), stock::StockListPage::groupedSelect());
    QVERIFY(stock::StockListPage::groupedSelect().startsWith(data::stockLevelSelect()));
}

void TestStockList::flatViewListsEveryProduct()
{
    Fixture f;
    QStringList menu;
    for (QAction *a : f.page->operations()->actions())
        menu << (a->isSeparator() ? QStringLiteral("|") : a->text());
    // A separator between two actions shows as "|".
    QCOMPARE(menu, (QStringList{"Excel'den Aktar", "|", "Tümünü Göster"}));
    // Tümünü Göster toggles the view. The first call flattens the list, hides the tree and
    // relabels the action Gruplandır; the second call undoes all three.
    f.page->onTumunuGoster();
    QVERIFY(f.page->isFlat());
    QVERIFY(!f.page->groupTree()->isVisible());
    QCOMPARE(f.page->showAllAction()->text(), QStringLiteral("Gruplandır"));
    // All three products appear, the subgroup's included, in name order.
    QCOMPARE(listed(f), (QStringList{"Damacana 19 l", "Su 5 l", "Tüp 12 kg"}));
    // The view stays as chosen when the tab is shown again.
    f.page->pageShown();
    QCOMPARE(listed(f).size(), 3);
    f.page->onTumunuGoster();
    QVERIFY(!f.page->isFlat());
    QVERIFY(f.page->groupTree()->isVisible());
    QCOMPARE(f.page->showAllAction()->text(), QStringLiteral("Tümünü Göster"));
    // Back in the grouped view, only group 1's product is listed.
    QCOMPARE(listed(f), QStringList{"Su 5 l"});
    QVERIFY(f.prompt.messages().isEmpty());
}

// Both rows open the card for a new product in group 3; Tamam saves and İptal closes without
// saving.
void TestStockList::newProductLandsInTheFocusedGroup_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Tamam") << true;
    QTest::newRow("İptal") << false;
}

void TestStockList::newProductLandsInTheFocusedGroup()
{
    QFETCH(bool, save);
    Fixture f;
    QVERIFY(f.page->focusGroup(3));
    bool seen = false;
    // The callback runs while the card is shown modally during onUrunEkle below, which is why seen
    // is checked only after that call.
    onModal<TFrm_Stok_Kart>([&](TFrm_Stok_Kart *card) {
        QVERIFY(card);
        seen = true;
        QCOMPARE(card->windowTitle(), QStringLiteral("Kayıt Bilgileri"));
        QVERIFY(card->isNew());
        // The new card already holds id 10 before saving. That is why, even on İptal, the
        // generator is found at 10 afterwards.
        QCOMPARE(card->productId().toLongLong(), 10);
        QCOMPARE(card->group()->currentText(), QStringLiteral("Damacana"));
        QCOMPARE(card->pages()->currentIndex(), 0);
        card->name()->setText(QStringLiteral("Damacana 10 l"));
        save ? card->onTamam() : card->onIptal();
    });
    f.page->onUrunEkle();
    QVERIFY(seen);
    if (save) {
        QCOMPARE(committed(f, QStringLiteral("select stok_grup_id || ' ' || stok_adi from stok where id = 10")).toString(),
                 QStringLiteral("3 Damacana 10 l"));
        // The saved product lists after the existing one in group 3 and becomes the focused row.
        QCOMPARE(listed(f), (QStringList{"Damacana 19 l", "Damacana 10 l"}));
        QCOMPARE(f.page->focusedProduct(), 10);
    } else {
        // Cancelling leaves only the three fixture products.
        QCOMPARE(count(f, QStringLiteral("STOK")), 3);
        QCOMPARE(listed(f), QStringList{"Damacana 19 l"});
    }
    QVERIFY(f.prompt.messages().isEmpty());
    // The key taken for the product is not used again.
    QCOMPARE(committed(f, QStringLiteral("select gen_id(gen_stok_id, 0) from rdb$database")).toLongLong(), 10);
}

// In the flat view no group is focused: the card asks for one.
void TestStockList::aProductNeedsAGroup()
{
    Fixture f;
    f.page->onTumunuGoster();
    onModal<TFrm_Stok_Kart>([&](TFrm_Stok_Kart *card) {
        QVERIFY(card);
        QVERIFY(card->group()->value().isNull());
        card->name()->setText(QStringLiteral("Grupsuz"));
        // The first Tamam is refused with a warning and the card stays open; after Tüp is chosen,
        // the second Tamam saves into group 2.
        card->onTamam();
        QCOMPARE(f.prompt.texts(), QStringList{"Bir grup seçiniz."});
        QCOMPARE(f.prompt.last().caption, QStringLiteral("Uyarı"));
        QVERIFY(card->isVisible());
        QVERIFY(card->group()->chooseText(QStringLiteral("Tüp")));
        card->onTamam();
    });
    f.page->onUrunEkle();
    QCOMPARE(committed(f, QStringLiteral("select stok_grup_id from stok where stok_adi = 'Grupsuz'")).toLongLong(), 2);
    QCOMPARE(f.page->focusedProduct(), 10); // listed in the flat view
}

// Every kind of card field on product 1 is edited, then read back through committed, so only what
// reached the database counts.
void TestStockList::cardStoresItsFields()
{
    Fixture f;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("resim.png"));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(png));
    QVERIFY(f.page->focusGroup(3));
    onModal<TFrm_Stok_Kart>([&](TFrm_Stok_Kart *card) {
        QVERIFY(card);
        QCOMPARE(card->name()->text(), QStringLiteral("Damacana 19 l"));
        // Prices and the VAT rate show with a comma decimal and two places; 40,00 is product 1's
        // stored price.
        QCOMPARE(card->price(1)->text(), QStringLiteral("40,00"));
        QCOMPARE(card->vatRate()->text(), QStringLiteral("10,00"));
        QVERIFY(card->vatIncluded()->isChecked());
        QCOMPARE(card->unit()->currentText(), QStringLiteral("Adet"));
        card->code()->setText(QStringLiteral("D-19"));
        // A dot groups thousands and a comma marks decimals here, so 1.234,50 is stored as 1234.5.
        card->price(1)->setText(QStringLiteral("1.234,50"));
        card->price(6)->setText(QStringLiteral("7"));
        card->vatRate()->setText(QStringLiteral("18"));
        card->vatIncluded()->setChecked(false);
        // An invalid value clears the unit, and the stored BIRIM becomes NULL.
        card->unit()->setValue(QVariant());
        // The CR LF in the notes is stored as typed.
        card->notes()->setPlainText(QStringLiteral("Cam şişe\r\nİade edilir"));
        QVERIFY(card->picture()->loadFile(png));
        card->onTamam();
    });
    f.page->onDuzenle();
    QVERIFY(f.prompt.messages().isEmpty());
    auto value = [&](const char *column) {
        return stocktest::text(committed(f, QStringLiteral("select %1 from stok where id = 1").arg(QLatin1String(column))));
    };
    QCOMPARE(value("stok_kodu"), QStringLiteral("D-19"));
    QCOMPARE(value("fiyat_1"), QStringLiteral("1234.5"));
    QCOMPARE(value("fiyat_2"), QStringLiteral("null")); // left empty, left NULL
    QCOMPARE(value("fiyat_6"), QStringLiteral("7"));
    QCOMPARE(value("kdv_orani"), QStringLiteral("18"));
    QCOMPARE(value("kdv_dahil"), QStringLiteral("False"));
    QCOMPARE(value("birim"), QStringLiteral("null"));
    QCOMPARE(value("notlar"), QStringLiteral("Cam şişe\r\nİade edilir"));
    const QByteArray stored = committed(f, QStringLiteral("select resim from stok where id = 1")).toByteArray();
    // The PNG loaded from file is stored re-encoded; FF D8 is the JPEG start-of-image marker.
    QVERIFY(stored.startsWith("\xFF\xD8")); // kept as JPEG
    QVERIFY(!QImage::fromData(stored).isNull());
    // The grid shows the new code right after the card closes.
    QCOMPARE(gridtest::shown(*f.page->grid(), QStringLiteral("STOK_KODU")), QStringList{"D-19"});
}

// A price that does not read is refused in its box, a file that is no
// picture in the picture box; nothing is stored until the card is right.
void TestStockList::cardRefusesWhatDoesNotRead()
{
    Fixture f;
    QTemporaryDir dir;
    const QString notImage = dir.filePath(QStringLiteral("resim.jpg"));
    {
        QFile file(notImage);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("bu bir resim değil");
    }
    QVERIFY(f.page->focusGroup(3));
    onModal<TFrm_Stok_Kart>([&](TFrm_Stok_Kart *card) {
        QVERIFY(card);
        // A file named .jpg that holds text is refused: one warning, and no bytes kept in the
        // picture box.
        QVERIFY(!card->picture()->loadFile(notImage));
        QCOMPARE(f.prompt.texts(), QStringList{"Resim dosyası okunamadı !"});
        QVERIFY(card->picture()->bytes().isEmpty());
        // Letters are not taken at all; a mangled number is refused on saving.
        card->price(2)->setFocus();
        card->price(2)->clear();
        // typeInto sends key events, so the box drops the letter and 1a2 becomes 12. 12,3,4 is set
        // directly rather than typed, and is caught by the check on saving.
        stocktest::typeInto(card->price(2), QStringLiteral("1a2"));
        QCOMPARE(card->price(2)->text(), QStringLiteral("12"));
        card->price(2)->setText(QStringLiteral("12,3,4"));
        card->name()->setText(QStringLiteral("Değişti"));
        card->onTamam();
        QCOMPARE(f.prompt.last().text, common::NumberBox::notANumberText());
        QCOMPARE(f.prompt.last().caption, QStringLiteral("Uyarı"));
        QVERIFY(card->isVisible());
        // The refusal keeps the card open, with focus in the offending box.
        QCOMPARE(card->focusWidget(), card->price(2));
        // Cancelling after the refusal leaves product 1 untouched: its old name, and fiyat_2 still
        // NULL.
        card->onIptal();
    });
    f.page->onDuzenle();
    QCOMPARE(committed(f, QStringLiteral("select stok_adi from stok where id = 1")).toString(), QStringLiteral("Damacana 19 l"));
    QCOMPARE(stocktest::text(committed(f, QStringLiteral("select fiyat_2 from stok where id = 1"))), QStringLiteral("null"));
}

void TestStockList::deleteRefusedForAnyMovement_data()
{
    // kind is the ISLEM_YERI written into one SIPARIS_STOK row for product 3. Codes 1, 6, 4 and 5
    // are the order line, deposit, transfer and filling rows.
    QTest::addColumn<int>("kind"); // of the product's only movement, 0 none
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");
    const QString question = QStringLiteral("Bu kaydı silmek istiyor musunuz ?");
    const QString used = QStringLiteral("İşlem gören kayıt silinemez !");
    QTest::newRow("no movement, Yes") << 0 << true << QStringList{question} << true;
    QTest::newRow("no movement, No") << 0 << false << QStringList{question} << false;
    QTest::newRow("order line") << 1 << true << QStringList{question, used} << false;
    QTest::newRow("deposit") << 6 << true << QStringList{question, used} << false;
    QTest::newRow("transfer") << 4 << true << QStringList{question, used} << false;
    QTest::newRow("filling") << 5 << true << QStringList{question, used} << false;
}

void TestStockList::deleteRefusedForAnyMovement()
{
    QFETCH(int, kind);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    Fixture f;
    // kind 0 inserts nothing, so product 3 has no movement.
    if (kind)
        f.execute(QStringLiteral("INSERT INTO SIPARIS_STOK (ISLEM_YERI, STOK_ID, MIKTAR, TESLIM_YERI) VALUES (%1, 3, 1, 1);").arg(kind));
    QVERIFY(f.page->focusGroup(2));
    // The delete question is answered with answer. With a movement present, a second message
    // refuses the delete even after Yes.
    f.prompt.answer(answer);
    f.page->onKayitSil();
    QCOMPARE(f.prompt.texts(), messages);
    // In every case the first message is the question, captioned Dikkat.
    QCOMPARE(f.prompt.messages().first().caption, QStringLiteral("Dikkat"));
    QCOMPARE(count(f, QStringLiteral("STOK"), QStringLiteral("id = 3")), deleted ? 0 : 1);
    QCOMPARE(listed(f), deleted ? QStringList() : QStringList{"Tüp 12 kg"});
}

void TestStockList::requestsGoThroughTheNavigator()
{
    Fixture f;
    // Handlers answer navigator requests here, and each request is recorded in f.requests. This
    // one adds group 7 under group 2 and hands back 7.
    f.handle(common::nav::StockGroups, [&](const common::NavRequest &) -> QVariant {
        f.execute("UPDATE OR INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (7, 2, 'Büyük Tüp') MATCHING (PR_ID);");
        return 7;
    });
    f.handle(common::nav::Notes);
    f.handle(common::nav::ProductImport);
    QVERIFY(f.page->focusGroup(2));
    // Sends the group-editor request with the focused group 2.
    f.page->onGrupDuzenle();
    // The editor's save is told through the change notice in the program;
    // here the handler wrote behind the page's back, so the tab is shown again.
    f.page->pageShown();
    QVERIFY(f.page->focusGroup(7));
    QCOMPARE(outline(f.page->groupModel()), QStringLiteral("Su[Damacana],Tüp[Büyük Tüp]"));
    // Group 7 is new and empty, so there is no product to act on in the checks that follow.
    QCOMPARE(listed(f), QStringList());
    f.page->onNotlar(); // nothing listed
    QCOMPARE(f.prompt.texts(), QStringList{"Kayıt bulunamadı !"});
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Uyarı"));
    f.page->onDuzenle();
    f.page->onKayitSil();
    // With no product, notes, edit and delete each warn; notes uses one text, while edit and
    // delete share another.
    QCOMPARE(f.prompt.texts(), (QStringList{"Kayıt bulunamadı !", "Kayıt Bulunumadı !", "Kayıt Bulunumadı !"}));
    QVERIFY(f.page->focusGroup(2));
    f.page->onNotlar();
    // The first operation is Excel'den Aktar, whose request carries no arguments.
    f.page->operations()->actions().first()->trigger();
    // The notes request names product 3 with kind=2.
    QCOMPARE(f.requests, (QStringList{"stok.grup groupId=2", "notlar id=3,kind=2", "stok.excel "}));

    // The card's "Ekle" buttons: the group and unit editors, each handing
    // back the row to choose.
    f.requests.clear();
    // Adds unit 5 Koli and returns its id for the card to select.
    f.handle(common::nav::Units, [&](const common::NavRequest &) -> QVariant {
        f.execute("INSERT INTO BIRIM (ID, BIRIM) VALUES (5, 'Koli');");
        return 5;
    });
    onModal<TFrm_Stok_Kart>([&](TFrm_Stok_Kart *card) {
        QVERIFY(card);
        // Each Ekle asks its editor and selects the row handed back: unit 5 Koli, then group 7
        // from the StockGroups handler.
        card->onBirimEkle();
        QCOMPARE(card->unit()->currentText(), QStringLiteral("Koli"));
        card->onGrupEkle();
        QCOMPARE(card->group()->currentText(), QStringLiteral("Büyük Tüp"));
        card->onTamam();
    });
    f.page->onDuzenle();
    // The unit request carries id=1, and the group request carries the product's group 2.
    QCOMPARE(f.requests, (QStringList{"tanim.birim id=1", "stok.grup groupId=2"}));
    QCOMPARE(committed(f, QStringLiteral("select birim || ' ' || stok_grup_id from stok where id = 3")).toString(),
             QStringLiteral("Koli 7"));
}

// The product list and both sub-tab grids keep their layouts, each in a
// file of its own beside the page's.
void TestStockList::layoutsOfTheThreeGrids()
{
    Fixture f;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("GrdStok"));
    common::ListGrid *moves = f.page->movements()->movementGrid();
    common::ListGrid *orders = f.page->movements()->orderGrid();
    // The list hides BIRIM, the movement grid hides TARIH and the order grid widens CARI_ADI to
    // 321, one change per grid.
    f.page->grid()->setColumnVisible(f.page->grid()->columnIndex(QStringLiteral("BIRIM")), false);
    moves->setColumnVisible(moves->columnIndex(QStringLiteral("TARIH")), false);
    orders->setColumnWidth(orders->columnIndex(QStringLiteral("CARI_ADI")), 321);
    QVERIFY(f.page->storeLayout(file));
    // The sub-tab grids go to the base name plus Hareket and Siparis.
    QVERIFY(QFile::exists(file + QStringLiteral("Hareket")) && QFile::exists(file + QStringLiteral("Siparis")));

    // A second page on the same data shows that the layout comes back from the files.
    stock::StockListPage other(f.dm(), f.nav);
    QVERIFY(other.restoreLayout(file));
    QVERIFY(!other.grid()->isColumnVisible(other.grid()->columnIndex(QStringLiteral("BIRIM"))));
    common::ListGrid *otherMoves = other.movements()->movementGrid();
    QVERIFY(!otherMoves->isColumnVisible(otherMoves->columnIndex(QStringLiteral("TARIH"))));
    common::ListGrid *otherOrders = other.movements()->orderGrid();
    QCOMPARE(otherOrders->columnWidth(otherOrders->columnIndex(QStringLiteral("CARI_ADI"))), 321);
}

void TestStockList::registeredOnTheStockTab()
{
    // The page is built the way the program builds it, through the registry, not through the stock
    // Fixture.
    testsupport::WindowFixture f;
    f.execute(stocktest::kStock);
    common::WindowRegistry registry;
    stock::registerWindows(registry);
    // The stock windows register exactly one page, on the Stoklar tab.
    QCOMPARE(registry.pages().size(), 1);
    QCOMPARE(registry.pages().first().tab, common::MainTab::Stoklar);
    common::Navigator nav(&f.dm(), nullptr);
    nav.setHandlers(registry.handlers());
    QWidget host;
    common::ListPage *page = registry.pages().first().create({f.dm(), nav}, &host);
    QVERIFY(qobject_cast<stock::StockListPage *>(page));
    QCOMPARE(page->layoutKey(), QStringLiteral("GrdStok"));
    // The product card as a request: a new product in the group asked for.
    onModal<TFrm_Stok_Kart>([&](TFrm_Stok_Kart *card) {
        QVERIFY(card);
        card->name()->setText(QStringLiteral("Tüp 2 kg"));
        card->onTamam();
    });
    // id -1 asks for a new product and groupId 2 puts it in Tüp; the answer is the new key 10.
    QCOMPARE(nav.open(common::nav::ProductCard, {{QStringLiteral("id"), -1}, {QStringLiteral("groupId"), 2}}).toLongLong(), 10);
    QCOMPARE(committed(f, QStringLiteral("select stok_grup_id from stok where id = 10")).toLongLong(), 2);
    // A product that is gone.
    QVERIFY(!nav.open(common::nav::ProductCard, {{QStringLiteral("id"), 77}}).isValid());
    QCOMPARE(f.prompt.texts(), QStringList{"Kayıt Bulunumadı !"});
}

QTEST_MAIN(TestStockList)
#include "test_stocklist.moc"
