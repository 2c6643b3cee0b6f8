// The lookup-table editors on a real firm database: grid editors for units,
// places and payment types; list and record windows for couriers and
// regions. Each works in a transaction of its own; rows still named
// elsewhere are not deleted; the navigator opens them and hands back the
// row the operator saved.
#include "EditorTest.h"

#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "common/WindowRegistry.h"
#include "data/RecordSession.h"
#include "db/Dataset.h"
#include "definitions/LookupWindows.h"
#include "definitions/Windows.h"
#include "support/TypeText.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace definitions;
using edtest::committed;
using edtest::rows;
using testsupport::WindowFixture;

// Lets Lookup values travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(definitions::Lookup)

namespace {
// Units, places and payment types have grid editors. Every other kind goes through listEditor.
bool isGrid(Lookup kind)
{
    return kind == Lookup::Units || kind == Lookup::Places || kind == Lookup::PaymentTypes;
}

std::unique_ptr<GridEditor> gridEditor(Lookup kind, data::TFrm_DataModule &dm)
{
    switch (kind) {
    case Lookup::Units:
        return std::make_unique<TFrm_Birim>(dm);
    case Lookup::Places:
        return std::make_unique<TFrm_TeslimYeri>(dm);
    // Reached for PaymentTypes and for any kind not listed above.
    default:
        return std::make_unique<TFrm_OdemeTipi>(dm);
    }
}

std::unique_ptr<ListEditor> listEditor(Lookup kind, data::TFrm_DataModule &dm)
{
    // Any kind other than Couriers gets the region list.
    if (kind == Lookup::Couriers)
        return std::make_unique<TFrm_Personel_Tanim>(dm);
    return std::make_unique<TFrm_Bolge_Tanim>(dm);
}

// Either kind of editor, for the cases they share.
struct AnyEditor {
    // Exactly one of grid and list is set and the other stays null. Each method below picks the
    // editor by that test.
    AnyEditor(Lookup kind, data::TFrm_DataModule &dm)
    {
        if (isGrid(kind))
            grid = gridEditor(kind, dm);
        else
            list = listEditor(kind, dm);
    }
    db::Dataset *dataset() const { return grid ? grid->dataset() : list->dataset(); }
    void focus(qint64 id) { grid ? grid->focusRow(id) : list->focusRow(id); }
    void remove() { grid ? grid->onKayitSil() : list->onKayitSil(); }
    // The key of the row the cursor is on.
    qint64 focused() const
    {
        if (list)
            return dataset()->keyValue().toLongLong();
        return dataset()->value(grid->grid()->currentIndex().row(), QStringLiteral("ID")).toLongLong();
    }
    // Scans the rows the window holds, not the database. A row removed but not yet saved is
    // already absent here.
    bool holds(qint64 id) const
    {
        for (int r = 0; r < dataset()->rowCount(); ++r)
            if (dataset()->value(r, QStringLiteral("ID")).toLongLong() == id)
                return true;
        return false;
    }
    std::unique_ptr<GridEditor> grid;
    std::unique_ptr<ListEditor> list;
};

QString tableOf(Lookup kind)
{
    return lookupTable(kind).table;
}
} // namespace

class TestLookups : public QObject {
    Q_OBJECT
private slots:
    void gridAddThenSaveOrCancel_data();
    void gridAddThenSaveOrCancel();
    void gridTypesNamesAndRenamingAUnitLeavesProducts();
    void gridAppendsFromTheKeyboardOnlyWithAName();
    void deleteRefusedWhileNamed_data();
    void deleteRefusedWhileNamed();
    void deleteUnusedRow_data();
    void deleteUnusedRow();
    void deleteWithNoRows_data();
    void deleteWithNoRows();
    void recordWindowAddsOrLeavesNothing_data();
    void recordWindowAddsOrLeavesNothing();
    void regionRecordKeepsWhatWasNotTouched();
    void regionListShowsCourierAndTierOrEmptyCells();
    void editorsLeaveAnotherWindowsRowsPending_data();
    void editorsLeaveAnotherWindowsRowsPending();
    void navigatorOpensTheEditorsAndGivesTheSavedRow();
};

// Three grid kinds, each with Kaydet and İptal, make six rows.
void TestLookups::gridAddThenSaveOrCancel_data()
{
    QTest::addColumn<Lookup>("kind");
    QTest::addColumn<bool>("save");
    for (auto [kind, name] : {std::pair{Lookup::Units, "birim"}, std::pair{Lookup::Places, "teslim yeri"},
                              std::pair{Lookup::PaymentTypes, "ödeme tipi"}}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, Kaydet").arg(QString::fromUtf8(name)))) << kind << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, İptal").arg(QString::fromUtf8(name)))) << kind << false;
    }
}

// "Kayıt Ekle" posts a row with an empty name at once; "Kaydet" keeps it,
// "İptal" leaves nothing. Only a commit is announced.
void TestLookups::gridAddThenSaveOrCancel()
{
    QFETCH(Lookup, kind);
    QFETCH(bool, save);
    WindowFixture f;
    const LookupTable &t = lookupTable(kind);
    const qint64 before = rows(f, t.table);
    auto w = gridEditor(kind, f.dm());
    QSignalSpy committedSpy(&f.dm().changes(), &data::ChangeNotifier::committed);

    // Three checks follow: the dataset gains the posted row, the footer shows the new count, and
    // the committed table is unchanged while the row is pending.
    w->onKayitEkle();
    QCOMPARE(w->dataset()->rowCount(), before + 1);
    QCOMPARE(w->footerText(), QString::number(before + 1));
    QCOMPARE(rows(f, t.table), before); // pending until the window decides
    save ? w->onKaydet() : w->onIptal();

    QCOMPARE(w->result(), save ? QDialog::Accepted : QDialog::Rejected);
    QCOMPARE(rows(f, t.table), before + (save ? 1 : 0));
    // The saved row is the one posted with an empty name.
    QCOMPARE(rows(f, t.table, t.nameField + QStringLiteral(" = ''")), save ? 1 : 0);
    QCOMPARE(committedSpy.count(), save ? 1 : 0);
    if (save)
        QVERIFY(committedSpy.at(0).at(0).value<data::ChangeSet>().touches(t.table));
    QVERIFY(f.prompt.messages().isEmpty());
}

// Names typed in place, Turkish letters included; a unit renamed keeps the
// text its products carry. The saved row is the one last worked on.
void TestLookups::gridTypesNamesAndRenamingAUnitLeavesProducts()
{
    WindowFixture f;
    f.execute("INSERT INTO BIRIM (ID, BIRIM) VALUES (50, 'Adet');"
              "INSERT INTO STOK (ID, STOK_ADI, BIRIM) VALUES (1, 'Damacana', 'Adet');");
    TFrm_Birim w(f.dm());
    w.show();
    LookupGridView *grid = w.grid();

    // Row 0 is expected to be 'Adet', the only unit inserted.
    const QModelIndex adet = grid->model()->index(0, w.textColumn());
    grid->setCurrentIndex(adet);
    grid->edit(adet);
    QLineEdit *editor = edtest::openEditor(grid);
    QVERIFY(editor);
    editor->selectAll();
    testsupport::typeText(editor, QStringLiteral("Şişe"));
    w.onKayitEkle(); // stores the rename, opens the new row's editor
    editor = edtest::openEditor(grid);
    QVERIFY(editor);
    testsupport::typeText(editor, QStringLiteral("Koli"));
    // The new row sits after 'Adet' at index 1. Its ID is read before saving so it can be found in
    // the database and matched with chosenId().
    const QVariant koli = w.dataset()->value(1, QStringLiteral("ID"));
    w.onKaydet();

    QCOMPARE(committed(f, QStringLiteral("select birim from birim where id = 50")).toString(), QStringLiteral("Şişe"));
    QCOMPARE(committed(f, QStringLiteral("select birim from birim where id = :ID"), {{QStringLiteral("ID"), koli}}).toString(),
             QStringLiteral("Koli"));
    QCOMPARE(committed(f, QStringLiteral("select birim from stok where id = 1")).toString(), QStringLiteral("Adet"));
    QCOMPARE(w.chosenId().toLongLong(), koli.toLongLong());
}

// Down on the last row appends a row; it is kept when a name is typed and
// dropped when left empty.
void TestLookups::gridAppendsFromTheKeyboardOnlyWithAName()
{
    WindowFixture f;
    TFrm_OdemeTipi w(f.dm());
    w.show();
    LookupGridView *grid = w.grid();
    // The table starts empty, so the first Down is already on the last row.
    QCOMPARE(w.dataset()->rowCount(), 0);

    QTest::keyClick(grid, Qt::Key_Down);
    QLineEdit *editor = edtest::openEditor(grid);
    QVERIFY(editor);
    testsupport::typeText(editor, QStringLiteral("Nakit"));
    // Return ends the edit. processEvents lets queued handling run before the state is checked,
    // and Browse shows the row was posted.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(w.dataset()->state(), db::Dataset::State::Browse);

    QTest::keyClick(grid, Qt::Key_Down); // a second row, left without a name
    QCOMPARE(w.dataset()->rowCount(), 2);
    QTest::keyClick(grid, Qt::Key_Up);
    // QTRY waits, because the empty row may be dropped only after queued events run.
    QTRY_COMPARE(w.dataset()->rowCount(), 1);
    QCOMPARE(w.footerText(), QStringLiteral("1"));
    w.onKaydet();

    QCOMPARE(rows(f, QStringLiteral("ODEME_TIPI")), 1);
    QCOMPARE(committed(f, QStringLiteral("select odeme_tipi from odeme_tipi")).toString(), QStringLiteral("Nakit"));
}

// Each row gives a lookup row with ID 50 and one reference to it elsewhere. Units are named by
// text in STOK.BIRIM. Places are named by TESLIM_YERI or KARSI_HESAP in SIPARIS_STOK and KASA, or
// as the default in TANIMLAR.
void TestLookups::deleteRefusedWhileNamed_data()
{
    QTest::addColumn<Lookup>("kind");
    QTest::addColumn<QString>("setup");
    const QString place = QStringLiteral("INSERT INTO TESLIM_YERI (ID, TESLIM_YERI) VALUES (50, 'Araç 1');"
                                         "INSERT INTO STOK (ID, STOK_ADI) VALUES (1, 'Damacana');");
    const QString courier = QStringLiteral("INSERT INTO PERSONEL (ID, PERSONEL) VALUES (50, 'Ali');");
    QTest::newRow("birim: ürünün birimi") << Lookup::Units
        << "INSERT INTO BIRIM (ID, BIRIM) VALUES (50, 'Adet'); INSERT INTO STOK (ID, STOK_ADI, BIRIM) VALUES (1, 'Su', 'Adet');";
    QTest::newRow("teslim yeri: stok hareketi") << Lookup::Places
        << place + "INSERT INTO SIPARIS_STOK (ISLEM_YERI, STOK_ID, MIKTAR, GIRIS_CIKIS, TESLIM_YERI) VALUES (2, 1, 5, 1, 50);";
    QTest::newRow("teslim yeri: aktarımın karşı yeri") << Lookup::Places
        << place + "INSERT INTO SIPARIS_STOK (ISLEM_YERI, STOK_ID, MIKTAR, GIRIS_CIKIS, KARSI_HESAP) VALUES (4, 1, 5, 2, 50);";
    QTest::newRow("teslim yeri: kasa") << Lookup::Places
        << place + "INSERT INTO KASA (ISLEM_YERI, GELIR_GIDER, TUTAR, TESLIM_YERI) VALUES (1, 1, 10, 50);";
    QTest::newRow("teslim yeri: emanetin hedef kasası") << Lookup::Places
        << place + "INSERT INTO KASA (ISLEM_YERI, GELIR_GIDER, TUTAR, KARSI_HESAP) VALUES (3, 2, 10, 50);";
    QTest::newRow("teslim yeri: varsayılan yer") << Lookup::Places
        << place + "UPDATE TANIMLAR SET TESLIM_YERI = 50;";
    QTest::newRow("ödeme tipi: kasa") << Lookup::PaymentTypes
        << "INSERT INTO ODEME_TIPI (ID, ODEME_TIPI) VALUES (50, 'Nakit');"
           "INSERT INTO KASA (ISLEM_YERI, GELIR_GIDER, TUTAR, ODEME_TIPI) VALUES (1, 1, 10, 50);";
    QTest::newRow("personel: bölge sorumlusu") << Lookup::Couriers
        << courier + "INSERT INTO BOLGE (ID, BOLGE, PERSONEL_ID) VALUES (1, 'Merkez', 50);";
    QTest::newRow("personel: sipariş") << Lookup::Couriers
        << courier + "INSERT INTO SIPARIS (ID, CARI_ID, PERSONEL_ID) VALUES (1, -1, 50);";
    QTest::newRow("personel: kasa") << Lookup::Couriers
        << courier + "INSERT INTO KASA (ISLEM_YERI, GELIR_GIDER, TUTAR, PERSONEL_ID) VALUES (1, 2, 10, 50);";
    QTest::newRow("bölge: cari") << Lookup::Regions
        << "INSERT INTO BOLGE (ID, BOLGE) VALUES (50, 'Merkez'); INSERT INTO CARI (ID, CARI_ADI, BOLGE_ID) VALUES (1, 'Ayşe', 50);";
}

// Refused before any question, and the row stays, also after saving.
void TestLookups::deleteRefusedWhileNamed()
{
    QFETCH(Lookup, kind);
    QFETCH(QString, setup);
    WindowFixture f;
    f.execute(setup);
    AnyEditor w(kind, f.dm());
    w.focus(50);
    QCOMPARE(w.focused(), 50);

    w.remove();

    // The only prompt is the refusal, and unexpected() being empty shows no delete question was
    // asked.
    QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("Bu kayıt kullanılıyor, silinemez !")});
    QVERIFY(f.prompt.unexpected().isEmpty());
    QVERIFY(w.holds(50));
    // The grid editor saves anyway, to show that saving does not carry out the refused delete.
    if (w.grid)
        w.grid->onKaydet();
    QCOMPARE(rows(f, tableOf(kind), QStringLiteral("id = 50")), 1);
}

void TestLookups::deleteUnusedRow_data()
{
    QTest::addColumn<Lookup>("kind");
    QTest::addColumn<bool>("yes");
    // goneAtOnce is row 50's state in the database right after the delete. goneAtEnd is its state
    // after Kaydet, İptal or, for lists, Kapat. Example: "teslim yeri, İptal" removes the row from
    // the grid, but it is still stored at the end.
    QTest::addColumn<bool>("save");   // grid editors: "Kaydet" or "İptal" afterwards
    QTest::addColumn<bool>("goneAtOnce");
    QTest::addColumn<bool>("goneAtEnd");
    QTest::newRow("teslim yeri, Kaydet") << Lookup::Places << true << true << false << true;
    QTest::newRow("teslim yeri, İptal geri getirir") << Lookup::Places << true << false << false << false;
    QTest::newRow("birim, hayır") << Lookup::Units << false << true << false << false;
    QTest::newRow("personel: hemen kalıcı") << Lookup::Couriers << true << false << true << true;
    QTest::newRow("bölge: hemen kalıcı") << Lookup::Regions << true << false << true << true;
    QTest::newRow("bölge, hayır") << Lookup::Regions << false << false << false << false;
}

void TestLookups::deleteUnusedRow()
{
    QFETCH(Lookup, kind);
    QFETCH(bool, yes);
    QFETCH(bool, save);
    QFETCH(bool, goneAtOnce);
    QFETCH(bool, goneAtEnd);
    WindowFixture f;
    const QString table = tableOf(kind);
    const QString name = lookupTable(kind).nameField;
    // arg(table, name) fills %1 and %2, and %1 appears twice. Row 51 is the neighbour that must
    // survive.
    f.execute(QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (50, 'Silinecek'); INSERT INTO %1 (ID, %2) VALUES (51, 'Kalacak');")
                  .arg(table, name));
    AnyEditor w(kind, f.dm());
    w.focus(50);
    // The prepared answer is given to the one confirmation that remove() raises.
    f.prompt.answer(yes);

    w.remove();

    QCOMPARE(f.prompt.messages().size(), 1);
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Dikkat"));
    QCOMPARE(f.prompt.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
    QCOMPARE(w.holds(50), !yes);
    QVERIFY(w.holds(51));
    // List editors delete in the database at once. Grid editors wait for Kaydet.
    QCOMPARE(rows(f, table, QStringLiteral("id = 50")), goneAtOnce ? 0 : 1);
    if (w.grid)
        save ? w.grid->onKaydet() : w.grid->onIptal();
    else
        w.list->onKapat();
    QCOMPARE(rows(f, table, QStringLiteral("id = 50")), goneAtEnd ? 0 : 1);
    QCOMPARE(rows(f, table, QStringLiteral("id = 51")), 1);
}

void TestLookups::deleteWithNoRows_data()
{
    QTest::addColumn<Lookup>("kind");
    QTest::newRow("ödeme tipi") << Lookup::PaymentTypes;
    QTest::newRow("birim") << Lookup::Units;
    QTest::newRow("personel") << Lookup::Couriers;
    QTest::newRow("bölge") << Lookup::Regions;
}

// With an empty table, a warning replaces the confirmation. The place editor has no row here.
void TestLookups::deleteWithNoRows()
{
    QFETCH(Lookup, kind);
    WindowFixture f;
    AnyEditor w(kind, f.dm());
    w.remove();
    QCOMPARE(f.prompt.texts(), QStringList{QStringLiteral("Silinecek kayıt bulunamadı !")});
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(f.prompt.last().icon, common::Prompt::Icon::Warning);
}

void TestLookups::recordWindowAddsOrLeavesNothing_data()
{
    QTest::addColumn<Lookup>("kind");
    QTest::addColumn<bool>("ok");
    QTest::newRow("personel, Tamam") << Lookup::Couriers << true;
    QTest::newRow("personel, İptal") << Lookup::Couriers << false;
    QTest::newRow("bölge, Tamam") << Lookup::Regions << true;
    QTest::newRow("bölge, İptal") << Lookup::Regions << false;
}

// "Kayıt Ekle" in the list opens the record window on a row posted at
// once; "&Tamam" stores the fields, "İ&ptal" leaves no row. The list shows
// the saved row and hands it back.
void TestLookups::recordWindowAddsOrLeavesNothing()
{
    QFETCH(Lookup, kind);
    QFETCH(bool, ok);
    WindowFixture f;
    // Couriers 7 'Veli' and 8 'Ali' make the couriers' "before" count 2. For regions, they fill
    // the courier drop-down.
    f.execute("INSERT INTO PERSONEL (ID, PERSONEL) VALUES (7, 'Veli'); INSERT INTO PERSONEL (ID, PERSONEL) VALUES (8, 'Ali');");
    const QString table = tableOf(kind);
    const qint64 before = rows(f, table);
    auto list = listEditor(kind, f.dm());
    QVariant added;
    edtest::onModal<RecordEditor>([&](RecordEditor *record) {
        added = record->recordId();
        QCOMPARE(record->windowTitle(), kind == Lookup::Couriers ? QStringLiteral("Personel Kayıt") : QStringLiteral("Bölge Kayıt"));
        if (kind == Lookup::Couriers) {
            record->findChild<QLineEdit *>(QStringLiteral("Ed_Personel"))->setText(QStringLiteral("Şükrü Öz"));
            record->findChild<QLineEdit *>(QStringLiteral("Ed_Gsm"))->setText(QStringLiteral("5321112233"));
            record->findChild<QLineEdit *>(QStringLiteral("Ed_Email"))->setText(QStringLiteral("sukru@ornek.com"));
        } else {
            record->findChild<QLineEdit *>(QStringLiteral("Ed_Bolge"))->setText(QStringLiteral("Çankaya"));
            auto *courier = record->findChild<QComboBox *>(QStringLiteral("Cb_Personel"));
            // couriers by name
            QCOMPARE(courier->itemText(0), QStringLiteral("Ali"));
            courier->setCurrentIndex(1);
            record->findChild<QComboBox *>(QStringLiteral("Cb_Kademe"))->setCurrentIndex(2);
        }
        ok ? record->onTamam() : record->onIptal();
    });
    list->onKayitEkle();

    // The record window has a row ID even when cancelled, because the row is posted as soon as the
    // window opens.
    QVERIFY(added.isValid());
    QCOMPARE(rows(f, table), before + (ok ? 1 : 0));
    QCOMPARE(list->dataset()->rowCount(), before + (ok ? 1 : 0));
    if (!ok) {
        QVERIFY(!list->chosenId().isValid());
        return;
    }
    // The saved row is handed back, and the list's cursor is on it.
    QCOMPARE(list->chosenId(), added);
    QCOMPARE(list->dataset()->keyValue(), added);
    const QHash<QString, QVariant> id{{QStringLiteral("ID"), added}};
    if (kind == Lookup::Couriers) {
        QCOMPARE(committed(f, QStringLiteral("select personel || '|' || gsm || '|' || email from personel where id = :ID"), id).toString(),
                 QStringLiteral("Şükrü Öz|5321112233|sukru@ornek.com"));
    } else {
        QCOMPARE(committed(f, QStringLiteral("select bolge || '|' || personel_id || '|' || fiyat_kademesi from bolge where id = :ID"), id).toString(),
                 QStringLiteral("Çankaya|7|3"));
    }
}

// Editing a region writes only what changed: a courier since deleted stays
// named until another is picked; Delete empties a drop-down.
void TestLookups::regionRecordKeepsWhatWasNotTouched()
{
    WindowFixture f;
    f.execute("INSERT INTO PERSONEL (ID, PERSONEL) VALUES (7, 'Veli');"
              "INSERT INTO BOLGE (ID, BOLGE, PERSONEL_ID, FIYAT_KADEMESI) VALUES (1, 'Merkez', 99, 2);");
    {
        TFrm_Bolge_Kayit record(f.dm(), 1);
        QVERIFY(record.found());
        QCOMPARE(record.findChild<QComboBox *>(QStringLiteral("Cb_Personel"))->currentIndex(), -1);
        QCOMPARE(record.findChild<QComboBox *>(QStringLiteral("Cb_Kademe"))->currentText(), QStringLiteral("Fiyat 2"));
        record.findChild<QLineEdit *>(QStringLiteral("Ed_Bolge"))->setText(QStringLiteral("Merkez Mah."));
        record.onTamam();
    }
    QCOMPARE(committed(f, QStringLiteral("select bolge || '|' || personel_id || '|' || fiyat_kademesi from bolge where id = 1")).toString(),
             QStringLiteral("Merkez Mah.|99|2"));
    {
        TFrm_Bolge_Kayit record(f.dm(), 1);
        record.show();
        auto *tier = record.findChild<QComboBox *>(QStringLiteral("Cb_Kademe"));
        // Delete on the tier drop-down clears it. The save must write NULL for the tier and leave
        // the courier as 99.
        QTest::keyClick(tier, Qt::Key_Delete);
        QCOMPARE(tier->currentIndex(), -1);
        record.onTamam();
    }
    QVERIFY(committed(f, QStringLiteral("select fiyat_kademesi from bolge where id = 1")).isNull());
    QCOMPARE(committed(f, QStringLiteral("select personel_id from bolge where id = 1")).toLongLong(), 99);
}

// The list shows the courier's name and the tier as "Fiyat n"; a region
// without them shows empty cells. Rows go by key, not by name.
void TestLookups::regionListShowsCourierAndTierOrEmptyCells()
{
    WindowFixture f;
    f.execute("INSERT INTO PERSONEL (ID, PERSONEL) VALUES (7, 'Veli');"
              "INSERT INTO BOLGE (ID, BOLGE, PERSONEL_ID, FIYAT_KADEMESI) VALUES (1, 'Yenimahalle', 7, 3);"
              "INSERT INTO BOLGE (ID, BOLGE) VALUES (2, 'Altındağ');");
    TFrm_Bolge_Tanim list(f.dm());
    common::ListGrid *grid = list.grid();
    // Reads cells by column key, so the checks do not depend on column order.
    auto cell = [&](int row, const QString &key) { return grid->model()->displayText(row, grid->columnIndex(key)); };
    QCOMPARE(list.windowTitle(), QStringLiteral("Bölge Listesi"));
    QCOMPARE(list.dataset()->value(0, QStringLiteral("ID")).toInt(), 1);
    QCOMPARE(cell(0, QStringLiteral("BOLGE")), QStringLiteral("Yenimahalle"));
    QCOMPARE(cell(0, QStringLiteral("PERSONEL")), QStringLiteral("Veli"));
    QCOMPARE(cell(0, QStringLiteral("FIYAT_KADEMESI")), QStringLiteral("Fiyat 3"));
    QCOMPARE(cell(1, QStringLiteral("PERSONEL")), QString());
    QCOMPARE(cell(1, QStringLiteral("FIYAT_KADEMESI")), QString());
    QVERIFY(!grid->isColumnVisible(grid->columnIndex(QStringLiteral("ID"))));
}

// Step 0 and 1 save or cancel the unit grid, step 2 and 3 do the same for a new region record, and
// step 4 deletes courier 50.
void TestLookups::editorsLeaveAnotherWindowsRowsPending_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("birim Kaydet") << 0;
    QTest::newRow("birim İptal") << 1;
    QTest::newRow("bölge kaydı Tamam") << 2;
    QTest::newRow("bölge kaydı İptal") << 3;
    QTest::newRow("personel silme") << 4;
}

// A card holding a new product in its own transaction: whatever an editor
// opened beside it commits or undoes, the product stays pending.
void TestLookups::editorsLeaveAnotherWindowsRowsPending()
{
    QFETCH(int, step);
    WindowFixture f;
    f.execute("INSERT INTO PERSONEL (ID, PERSONEL) VALUES (50, 'Ali');");
    // The card has a transaction of its own. The product is inserted and posted there and never
    // committed, and the select by id = -1 opens the copy with no rows.
    data::RecordSession card(f.dm());
    db::Dataset *product = card.copy(*f.dm().Tbl_Stok_Kart);
    product->setSelectSql(QStringLiteral("select * from stok where id = -1"));
    product->open();
    product->insert();
    product->setValue(QStringLiteral("STOK_ADI"), QStringLiteral("Yeni Ürün"));
    product->post();

    if (step <= 1) {
        TFrm_Birim w(f.dm());
        w.onKayitEkle();
        step == 0 ? w.onKaydet() : w.onIptal();
    } else if (step <= 3) {
        TFrm_Bolge_Kayit record(f.dm(), -1);
        step == 2 ? record.onTamam() : record.onIptal();
    } else {
        TFrm_Personel_Tanim list(f.dm());
        list.focusRow(50);
        f.prompt.answer(true);
        list.onKayitSil();
        // The courier's delete is already committed, yet the product below must still be pending.
        QCOMPARE(rows(f, QStringLiteral("PERSONEL")), 0);
    }

    QCOMPARE(rows(f, QStringLiteral("STOK")), 0);
    // Read through the card's own transaction, the pending product is still there. Other
    // transactions see no product.
    QCOMPARE(db::Query::scalar(f.dm().IBDatabase, card.transaction(), QStringLiteral("select count(*) from stok")).toInt(), 1);
}

// Every editor is a navigator request; a handler puts the cursor on "id"
// and returns the row saved, nothing when the operator cancelled.
void TestLookups::navigatorOpensTheEditorsAndGivesTheSavedRow()
{
    WindowFixture f;
    f.execute("INSERT INTO PERSONEL (ID, PERSONEL) VALUES (50, 'Ali'); INSERT INTO PERSONEL (ID, PERSONEL) VALUES (51, 'Veli');");
    common::WindowRegistry registry;
    definitions::registerWindows(registry);
    for (const QString &name : {common::nav::Units, common::nav::DeliveryPlaces, common::nav::PaymentTypes,
                                common::nav::Couriers, common::nav::Regions, common::nav::StockGroups})
        QVERIFY2(registry.handlers().contains(name), qPrintable(name));
    QWidget host;
    common::Navigator nav(&f.dm(), &host);
    nav.setHandlers(registry.handlers());

    // a region added from the list is handed back
    QVariant added;
    // The inner onModal is set up inside the outer callback, before onKayitEkle opens the record
    // window from within the list's exec().
    edtest::onModal<TFrm_Bolge_Tanim>([&](TFrm_Bolge_Tanim *list) {
        edtest::onModal<TFrm_Bolge_Kayit>([&](TFrm_Bolge_Kayit *record) {
            added = record->recordId();
            record->findChild<QLineEdit *>(QStringLiteral("Ed_Bolge"))->setText(QStringLiteral("Keçiören"));
            record->onTamam();
        });
        list->onKayitEkle();
        list->onKapat();
    });
    QVariant result = nav.open(common::nav::Regions);
    QVERIFY(added.isValid());
    QCOMPARE(result.toLongLong(), added.toLongLong());

    // the cursor starts on the asked row; closing without saving gives nothing
    qint64 focused = -1;
    edtest::onModal<TFrm_Personel_Tanim>([&](TFrm_Personel_Tanim *list) {
        focused = list->dataset()->keyValue().toLongLong();
        list->onKapat();
    });
    // Opening with id 51 must put the list's cursor on courier 51. Kapat without a save gives an
    // invalid result.
    result = nav.open(common::nav::Couriers, {{QStringLiteral("id"), 51}});
    QCOMPARE(focused, 51);
    QVERIFY(!result.isValid());

    // a grid editor: the added unit once saved, nothing after "İptal"
    for (bool save : {true, false}) {
        QVariant unit;
        edtest::onModal<TFrm_Birim>([&](TFrm_Birim *w) {
            w->onKayitEkle();
            // The unit's key is read before the decision: after Kaydet the navigator returns it,
            // and after İptal it returns nothing.
            unit = w->dataset()->keyValue();
            save ? w->onKaydet() : w->onIptal();
        });
        result = nav.open(common::nav::Units);
        QCOMPARE(result.isValid(), save);
        if (save)
            QCOMPARE(result.toLongLong(), unit.toLongLong());
    }
    // None of the navigator paths showed a prompt.
    QVERIFY(f.prompt.messages().isEmpty());
}

QTEST_MAIN(TestLookups)
#include "test_lookups.moc"
