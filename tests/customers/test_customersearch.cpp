// The customer search window on a real firm database: the filter ignoring
// case with Turkish letters and taking pattern characters literally,
// "Hesap Bilgisi" and "Kayıt Ekle" through the navigator with the real
// card, the list re-read after a save, and the handler's result.
#include "CustomerTestData.h"

#include "common/ListGrid.h"
#include "customers/TFrm_Cari_Arama.h"
#include "customers/TFrm_Cari_Kart.h"
#include "db/Dataset.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using customers::TFrm_Cari_Arama;
using customers::TFrm_Cari_Kart;

namespace {
// Collects every row's CARI_ADI and sorts it, so the checks do not depend on the grid's row order.
// An empty dataset gives an empty list, which is what the no-match rows expect.
QStringList names(const db::Dataset *ds)
{
    QStringList r;
    for (int i = 0; i < ds->rowCount(); ++i)
        r << ds->value(i, QStringLiteral("CARI_ADI")).toString();
    r.sort();
    return r;
}

// Types into a column's filter cell as the operator would.
void typeFilter(TFrm_Cari_Arama &w, const QString &column, const QString &text)
{
    // qobject_cast gives null if the column's filter editor is not a QLineEdit. QVERIFY then fails
    // the test and leaves only this helper, so the caller goes on running.
    auto *edit = qobject_cast<QLineEdit *>(w.grid()->filterEditor(column));
    QVERIFY(edit);
    edit->clear();
    // Types key by key rather than calling setText, so the editor sees the same events an
    // operator's typing would send.
    testsupport::typeText(edit, text);
    // Applies the typed text at once, so the dataset read right after this call is already
    // filtered.
    w.grid()->applyPendingFilter();
}

// Answers the card that opens next: types a name and saves.
void saveNextCard(const QString &name)
{
    // A zero timer fires only once the event loop runs. Here that is the modal loop of the card
    // opened by the click that follows, so the card is then the active modal widget. Call this
    // helper before that click, because the click returns only after the card closes.
    QTimer::singleShot(0, [name] {
        auto *card = qobject_cast<TFrm_Cari_Kart *>(QApplication::activeModalWidget());
        QVERIFY(card);
        card->Edt_Cari_Adi->setText(name);
        card->Btn_Tamam->click();
    });
}
} // namespace

class TestCustomerSearch : public QObject {
    Q_OBJECT
private slots:
    void listsEveryCustomerByCode();
    void filterIgnoresCase_data();
    void filterIgnoresCase();
    void hesapBilgisiOpensTheCard();
    void kayitEkleListsTheNewCustomer();
    void handlerReturnsTheCustomerSaved();
};

void TestCustomerSearch::listsEveryCustomerByCode()
{
    custtest::Fixture f;
    TFrm_Cari_Arama w(f.dm(), f.nav);
    w.showList();
    QCOMPARE(w.windowTitle(), QStringLiteral("Kayıt Arama"));
    QCOMPARE(w.grid()->columns().size(), 2);
    QCOMPARE(w.grid()->columns()[0].caption, QStringLiteral("Müşteri Kodu"));
    QCOMPARE(w.grid()->columns()[1].caption, QStringLiteral("Adı/Ünvanı"));
    // The fixture's five customers come in ascending code order: row 0 is 000001 and row 4 is
    // 000005.
    QCOMPARE(w.dataset()->rowCount(), 5);
    QCOMPARE(w.dataset()->value(0, QStringLiteral("CARI_KODU")).toString(), QStringLiteral("000001"));
    QCOMPARE(w.dataset()->value(4, QStringLiteral("CARI_KODU")).toString(), QStringLiteral("000005"));
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerSearch::filterIgnoresCase_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");

    const QStringList sahin{"ŞAHİN SU"}, isik{"ışık gaz"}, igdir{"IĞDIR TİCARET"};
    QTest::newRow("lower case Turkish finds upper case") << "CARI_ADI" << "şahin" << sahin;
    QTest::newRow("upper case Turkish finds lower case") << "CARI_ADI" << "IŞIK" << isik;
    QTest::newRow("dotted capital I") << "CARI_ADI" << "ticaret" << igdir;
    QTest::newRow("dotless i in the middle") << "CARI_ADI" << "ığdır" << igdir;
    QTest::newRow("ğ and Ç") << "CARI_ADI" << "çağlar" << QStringList{"A_B ÇAĞLAR"};
    // The leading blank matches "SU" only where it follows a space. That holds for two names here.
    QTest::newRow("several matches") << "CARI_ADI" << " su" << QStringList{"100% SU", "ŞAHİN SU"};
    // "0%" must match a literal percent sign and not act as a SQL LIKE wildcard for "anything".
    QTest::newRow("percent is a percent") << "CARI_ADI" << "0%" << QStringList{"100% SU"};
    // If the underscore were a LIKE single-character wildcard, "a_b" could match other text. Here
    // it matches only the name that holds a real underscore.
    QTest::newRow("underscore is an underscore") << "CARI_ADI" << "a_b" << QStringList{"A_B ÇAĞLAR"};
    // A single quote must not break the query or raise a prompt. It just finds no row.
    QTest::newRow("a quote matches nothing") << "CARI_ADI" << "su'" << QStringList{};
    // "03" typed in the code column finds customer 000003.
    QTest::newRow("by code") << "CARI_KODU" << "03" << igdir;
}

void TestCustomerSearch::filterIgnoresCase()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);

    custtest::Fixture f;
    TFrm_Cari_Arama w(f.dm(), f.nav);
    w.showList();
    typeFilter(w, column, typed);
    QCOMPARE(names(w.dataset()), expected);
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerSearch::hesapBilgisiOpensTheCard()
{
    custtest::Fixture f;
    TFrm_Cari_Arama w(f.dm(), f.nav);
    w.showList();

    // A filter that matches nobody: nothing to open.
    typeFilter(w, QStringLiteral("CARI_ADI"), QStringLiteral("yok böyle"));
    // No row is under the cursor, so the click shows an information prompt and opens no card.
    w.Btn_Hesap_Bilgisi->click();
    QCOMPARE(f.prompt.texts(), QStringList{"Kayıt Bulunumadı !"});
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Bilgi"));
    // Clears the recorded prompt so the last check sees only what the next step produces.
    f.prompt.clear();

    // The card of the customer under the cursor; a changed name shows at
    // once and the filter is emptied.
    typeFilter(w, QStringLiteral("CARI_ADI"), QStringLiteral("ışık"));
    // The "ışık" filter leaves a single row, customer ID 2, and the cursor goes onto it.
    w.grid()->goToRow(0);
    saveNextCard(QStringLiteral("IŞIK GAZ VE SU"));
    w.Btn_Hesap_Bilgisi->click();
    QCOMPARE(w.chosenId(), QVariant(qint64(2)));
    QVERIFY(w.grid()->filterText(QStringLiteral("CARI_ADI")).isEmpty());
    // The filter was emptied, so the re-read list shows all five customers again, with the new
    // name already in it.
    QCOMPARE(w.dataset()->rowCount(), 5);
    QVERIFY(names(w.dataset()).contains(QStringLiteral("IŞIK GAZ VE SU")));
    // The rename was also written to the database, not only to the grid.
    QCOMPARE(f.customerValue(2, "CARI_ADI").toString(), QStringLiteral("IŞIK GAZ VE SU"));
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerSearch::kayitEkleListsTheNewCustomer()
{
    custtest::Fixture f;
    TFrm_Cari_Arama w(f.dm(), f.nav);
    w.showList();
    typeFilter(w, QStringLiteral("CARI_ADI"), QStringLiteral("şahin"));
    saveNextCard(QStringLiteral("YENİ BAKKAL"));
    // "Kayıt Ekle" opens a blank card. The customer saved there becomes chosenId.
    w.Btn_Kayit_Ekle->click();
    QVERIFY(w.chosenId().isValid());
    // The new code follows the highest existing one: 000005 + 1 gives 000006.
    QCOMPARE(f.customerValue(w.chosenId().toLongLong(), "CARI_KODU").toString(), QStringLiteral("000006"));
    // The first group: no origin, no preset.
    QCOMPARE(f.customerValue(w.chosenId().toLongLong(), "CARI_GRUP_ID").toInt(), 1);
    // There are six rows, and the new name appears even though it does not match the "şahin"
    // filter. So the re-read list is shown unfiltered.
    QCOMPARE(w.dataset()->rowCount(), 6);
    QVERIFY(names(w.dataset()).contains(QStringLiteral("YENİ BAKKAL")));
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerSearch::handlerReturnsTheCustomerSaved()
{
    custtest::Fixture f;
    QWidget host;
    // Closed without a save: no choice.
    bool readyForCode = false;
    // Runs inside the search window's modal loop that nav.open starts at the call below.
    QTimer::singleShot(0, [&readyForCode] {
        auto *w = qobject_cast<TFrm_Cari_Arama *>(QApplication::activeModalWidget());
        QVERIFY(w);
        // Records whether focus starts in the code column's filter editor.
        readyForCode = w->focusWidget() == w->grid()->filterEditor(QStringLiteral("CARI_KODU"));
        w->Btn_Kapat->click();
    });
    // Closing without a save makes the handler return an invalid QVariant.
    QVERIFY(!f.nav.open(common::nav::CustomerSearch, {}, &host).isValid());
    QVERIFY(readyForCode);

    // A customer added from it is the choice.
    QTimer::singleShot(0, [] {
        auto *w = qobject_cast<TFrm_Cari_Arama *>(QApplication::activeModalWidget());
        QVERIFY(w);
        // Queues the card's answer here, inside the search window's loop, so that it runs in the
        // card's own loop started by the next click.
        saveNextCard(QStringLiteral("ARAMADAN EKLENEN"));
        w->Btn_Kayit_Ekle->click();
        // Escape closes the search window after the add. The handler still returns the added
        // customer.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    const QVariant id = f.nav.open(common::nav::CustomerSearch, {}, &host);
    QVERIFY(id.isValid());
    QCOMPARE(f.customerValue(id.toLongLong(), "CARI_ADI").toString(), QStringLiteral("ARAMADAN EKLENEN"));
}

QTEST_MAIN(TestCustomerSearch)
#include "test_customersearch.moc"
