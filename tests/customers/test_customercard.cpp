// The customer card on a real firm database: the fields and what a save
// writes (and leaves alone), the balance tab, the customer counter, the
// phone check while an order card is open, the group check, a text longer
// than its column, the picture box, the region and group boxes, and the
// navigator's handler with its origins.
#include "CustomerTestData.h"

#include "customers/Picture.h"
#include "customers/TFrm_Cari_Kart.h"
#include "data/ChangeNotifier.h"
#include "db/Dataset.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

using customers::TFrm_Cari_Kart;
using Origin = TFrm_Cari_Kart::CardOrigin;

namespace {
// A card prepared as its opener would; null when the preparation refused.
std::unique_ptr<TFrm_Cari_Kart> openCard(custtest::Fixture &f, TFrm_Cari_Kart::Request r)
{
    // The card is built on the fixture's data module and navigator. prepare loads the customer, or
    // for a new one draws a code and a row. A false return becomes nullptr, so every test QVERIFYs
    // the card.
    auto card = std::make_unique<TFrm_Cari_Kart>(f.dm(), f.nav);
    if (!card->prepare(r))
        return nullptr;
    return card;
}

// Only origin and phone are set, and id is left at its default. A new card puts this phone in its
// first phone field.
TFrm_Cari_Kart::Request newCustomer(Origin origin = Origin::List, const QString &phone = {})
{
    TFrm_Cari_Kart::Request r;
    r.origin = origin;
    r.phone = phone;
    return r;
}

// Only the id is set; the origin stays at its default.
TFrm_Cari_Kart::Request existing(qint64 id)
{
    TFrm_Cari_Kart::Request r;
    r.id = id;
    return r;
}

// Anything that is not a QLineEdit is cast to QPlainTextEdit, so callers pass only these two kinds
// of field.
void setText(QWidget *control, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(control))
        e->setText(text);
    else
        static_cast<QPlainTextEdit *>(control)->setPlainText(text);
}
} // namespace

class TestCustomerCard : public QObject {
    Q_OBJECT
private slots:
    void showsTheCustomerOnItsTabs();
    void saveWritesTheFieldsAndKeepsTheHiddenOnes();
    void balanceTabReadsTheSummary();
    void newCustomerCounter_data();
    void newCustomerCounter();
    void phoneCheck_data();
    void phoneCheck();
    void groupCheckKeepsTheCardOpen();
    void tooLongTextKeepsTheCardOpen_data();
    void tooLongTextKeepsTheCardOpen();
    void picture_data();
    void picture();
    void regionBox();
    void groupEkleReadsTheGroupsAgain();
    void handlerReturnsTheSavedCustomer();
};

// Customer 1 is the fixture's ŞAHİN SU row, with group Genel, region Merkez and a note.
void TestCustomerCard::showsTheCustomerOnItsTabs()
{
    custtest::Fixture f;
    auto card = openCard(f, existing(1));
    QVERIFY(card);
    QCOMPARE(card->windowTitle(), QStringLiteral("Kayıt Bilgileri"));
    QStringList tabs;
    for (int i = 0; i < card->Pgc_Kart->count(); ++i)
        tabs << card->Pgc_Kart->tabText(i);
    QCOMPARE(tabs, (QStringList{"Genel Bilgiler", "Diğer Bilgiler", "Notlar", "Resim", "Bakiye"}));
    QCOMPARE(card->Pgc_Kart->currentIndex(), 0);
    QCOMPARE(card->Edt_Cari_Kodu->text(), QStringLiteral("000001"));
    QCOMPARE(card->Edt_Cari_Adi->text(), QStringLiteral("ŞAHİN SU"));
    QCOMPARE(card->Edt_Telefon[0]->text(), QStringLiteral("5551111"));
    QCOMPARE(card->Cmb_Grup->currentText(), QStringLiteral("Genel"));
    // Both fixture groups, Genel and Bayiler, are offered.
    QCOMPARE(card->Cmb_Grup->count(), 2);
    QCOMPARE(card->Cmb_Bolge->currentText(), QStringLiteral("Merkez"));
    QCOMPARE(card->Mem_Notlar->toPlainText(), QStringLiteral("Kapıcıya bırakın"));
    // Tamam and İptal are clicked, never tabbed to.
    QCOMPARE(card->Btn_Tamam->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(card->Btn_Iptal->focusPolicy(), Qt::ClickFocus);
    // The title bar has no close button.
    QVERIFY(!(card->windowFlags() & Qt::WindowCloseButtonHint));
    // Without a region list editor the button is there and disabled.
    QVERIFY(!card->Btn_Bolge_Ekle->isEnabled());
    QCOMPARE(card->Img_Resim->actions().first()->text(), QStringLiteral("Resim Yükle..."));
    // Loading an existing customer shows no message.
    QVERIFY(f.prompt.messages().isEmpty());
}

void TestCustomerCard::saveWritesTheFieldsAndKeepsTheHiddenOnes()
{
    custtest::Fixture f;
    auto card = openCard(f, existing(1));
    QVERIFY(card);
    // Counts the commits the data module's change notifier publishes.
    QSignalSpy committed(&f.dm().changes(), &data::ChangeNotifier::committed);
    setText(card->Edt_Cari_Adi, QStringLiteral("ŞAHİN SU & TÜP"));
    setText(card->Mem_Acik_Adres, QStringLiteral("Gül Sok. 3\nDaire 5"));
    // The field arrays are zero-based and the columns one-based, so Edt_Telefon[5] is TELEFON_6
    // and Edt_Ozel_Alan[2] is OZEL_ALAN_3.
    setText(card->Edt_Telefon[5], QStringLiteral("5559999"));
    setText(card->Edt_Email, QStringLiteral("sahin@example.com"));
    setText(card->Edt_Vergi_No, QStringLiteral("1234567890"));
    setText(card->Edt_Ozel_Alan[2], QStringLiteral("Kat 2"));
    setText(card->Mem_Notlar, QString()); // emptied: NULL
    card->Cmb_Grup->setCurrentIndex(card->Cmb_Grup->findText(QStringLiteral("Bayiler")));
    card->Cmb_Bolge->setCurrentIndex(card->Cmb_Bolge->findText(QStringLiteral("Sahil")));
    // A successful save accepts the dialog and exposes the saved id.
    QVERIFY(card->save());
    QCOMPARE(card->result(), int(QDialog::Accepted));
    QCOMPARE(card->savedId(), QVariant(qint64(1)));

    QCOMPARE(f.customerValue(1, "CARI_ADI").toString(), QStringLiteral("ŞAHİN SU & TÜP"));
    QCOMPARE(f.customerValue(1, "ACIK_ADRES").toString(), QStringLiteral("Gül Sok. 3\nDaire 5"));
    QCOMPARE(f.customerValue(1, "TELEFON_6").toString(), QStringLiteral("5559999"));
    QCOMPARE(f.customerValue(1, "EMAIL").toString(), QStringLiteral("sahin@example.com"));
    QCOMPARE(f.customerValue(1, "VERGI_NO").toString(), QStringLiteral("1234567890"));
    QCOMPARE(f.customerValue(1, "OZEL_ALAN_3").toString(), QStringLiteral("Kat 2"));
    // Read back on a separate connection, as every customerValue call is.
    QVERIFY(f.customerValue(1, "NOTLAR").isNull());
    QCOMPARE(f.customerValue(1, "CARI_GRUP_ID").toInt(), 2);
    QCOMPARE(f.customerValue(1, "BOLGE_ID").toInt(), 2);
    // Columns the card does not show come back as they were.
    QCOMPARE(f.customerValue(1, "ABONE_GRUP_ID").toInt(), 7);
    QCOMPARE(f.customerValue(1, "YETKILI").toString(), QStringLiteral("Ali"));
    QCOMPARE(f.customerValue(1, "KAMPANYA").toString(), QStringLiteral("Yaz"));
    // Fields left alone stay NULL rather than becoming empty texts.
    QVERIFY(f.customerValue(1, "FATURA_UNVANI").isNull());
    // One save makes one commit, and its ChangeSet names only customer 1 in CARI.
    QCOMPARE(committed.size(), 1);
    const auto changes = committed.first().first().value<data::ChangeSet>();
    QCOMPARE(changes.keys(QStringLiteral("CARI")), (QSet<qint64>{1}));
    // An edit draws no number and writes no counter.
    QCOMPARE(f.counter(), QStringLiteral("000005"));
}

void TestCustomerCard::balanceTabReadsTheSummary()
{
    custtest::Fixture f;
    auto card = openCard(f, existing(1));
    QVERIFY(card);
    // 3 units at 10 ordered, 4 collected.
    const data::NumberFormat money = f.dm().para_ondalik_format;
    // Borc is 3 units × 10 from order 1's line, giving 30. Alacak is the KASA collection of 4, and
    // Bakiye is 30 − 4 = 26.
    QCOMPARE(card->Edt_Borc->text(), money.format(db::Decimal::fromInt(30)));
    QCOMPARE(card->Edt_Alacak->text(), money.format(db::Decimal::fromInt(4)));
    QCOMPARE(card->Edt_Bakiye->text(), money.format(db::Decimal::fromInt(26)));
    QCOMPARE(card->Edt_Son_Siparis_Tarih->text(), QStringLiteral("01.03.2024"));
    // The day count runs from 2024-03-01 to today, so the expected text is computed at run time:
    // no decimals, then " Gün".
    const qint64 days = QDate(2024, 3, 1).daysTo(QDate::currentDate());
    QCOMPARE(card->Edt_Son_Siparis_Gun->text(), data::NumberFormat(0).format(double(days)).trimmed() + QStringLiteral(" Gün"));
    QVERIFY(card->Edt_Bakiye->isReadOnly());

    // A customer who never ordered: nothing owed, no last order.
    auto other = std::make_unique<TFrm_Cari_Kart>(f.dm(), f.nav);
    // The first card is destroyed before the second prepares, so only one card is live at a time.
    // A second card is refused while one is open, as handlerReturnsTheSavedCustomer shows.
    card.reset();
    QVERIFY(other->prepare(existing(4)));
    // Customer 4 has no orders or collections, so the balance is zero and both last-order fields
    // stay empty.
    QCOMPARE(other->Edt_Bakiye->text(), money.format(db::Decimal::fromInt(0)));
    QVERIFY(other->Edt_Son_Siparis_Tarih->text().isEmpty());
    QVERIFY(other->Edt_Son_Siparis_Gun->text().isEmpty());
}

void TestCustomerCard::newCustomerCounter_data()
{
    QTest::addColumn<QString>("code");      // what the code field holds at the end ("=" keeps the drawn one)
    QTest::addColumn<bool>("refuseFirst");  // a save refused by the group check before
    QTest::addColumn<bool>("cancel");       // "İptal" instead of "Tamam"
    QTest::addColumn<QString>("counter");   // CARI_NO afterwards
    QTest::addColumn<bool>("rowKept");

    // The counter starts at 000005 and each new card draws 000006.
    QTest::newRow("drawn code") << "=" << false << false << "000006" << true;
    // An edited code still moves the counter to the drawn number, while the row keeps the typed
    // code.
    QTest::newRow("edited code advances to the drawn number") << "X-77" << false << false << "000006" << true;
    // An emptied code is stored as NULL and leaves the counter at 000005.
    QTest::newRow("emptied code does not advance") << "" << false << false << "000005" << true;
    // Cancelling a new card drops its row and leaves the counter unchanged.
    QTest::newRow("İptal") << "=" << false << true << "000005" << false;
    // A refused save has used its number: İptal then leaves a gap.
    QTest::newRow("refused, then İptal") << "=" << true << true << "000006" << false;
    // The refused save already wrote 000006, and the later save does not advance the counter
    // again.
    QTest::newRow("refused, then saved") << "=" << true << false << "000006" << true;
}

void TestCustomerCard::newCustomerCounter()
{
    QFETCH(QString, code);
    QFETCH(bool, refuseFirst);
    QFETCH(bool, cancel);
    QFETCH(QString, counter);
    QFETCH(bool, rowKept);

    custtest::Fixture f;
    auto card = openCard(f, newCustomer());
    QVERIFY(card);
    // Counter 000005 gives a drawn code of 000006, which is also put into the code field.
    QCOMPARE(card->drawnCode(), QStringLiteral("000006"));
    QCOMPARE(card->Edt_Cari_Kodu->text(), QStringLiteral("000006"));
    QCOMPARE(card->Cmb_Grup->currentText(), QStringLiteral("Genel")); // the first group
    // These static accessors describe the live card. They return to false and None once it is
    // destroyed, as checked at the end.
    QVERIFY(TFrm_Cari_Kart::isNewCustomer());
    QCOMPARE(TFrm_Cari_Kart::cardOrigin(), Origin::List);
    // The row exists in the card's transaction only.
    QCOMPARE(f.customerCount(), 5);
    // The id comes from the sequence the fixture restarted at 100, so it is above the five seeded
    // ids.
    const qint64 id = card->customerId();
    QVERIFY(id > 5);

    setText(card->Edt_Cari_Adi, QStringLiteral("YENİ MÜŞTERİ"));
    if (code != QLatin1String("="))
        setText(card->Edt_Cari_Kodu, code);
    if (refuseFirst) {
        const int group = card->Cmb_Grup->currentIndex();
        // Index −1 leaves no group selected, which the group check refuses.
        card->Cmb_Grup->setCurrentIndex(-1);
        QVERIFY(!card->save());
        QCOMPARE(f.prompt.texts(), QStringList{"Bir grup seçiniz."});
        // Seen from another connection, the refused save has already written the drawn number.
        QCOMPARE(f.counter(), QStringLiteral("000006"));
        card->Cmb_Grup->setCurrentIndex(group);
        // The prompt is cleared so the final check sees only messages from the last save.
        f.prompt.clear();
    }
    if (cancel)
        card->reject();
    else
        QVERIFY(card->save());

    QCOMPARE(f.counter(), counter);
    QCOMPARE(f.customerCount(), rowKept ? 6 : 5);
    if (rowKept) {
        QCOMPARE(f.customerValue(id, "CARI_ADI").toString(), QStringLiteral("YENİ MÜŞTERİ"));
        const QVariant stored = f.customerValue(id, "CARI_KODU");
        // A NULL code reads back as an empty string and matches the emptied-code row.
        QCOMPARE(stored.isNull() ? QString() : stored.toString(), code == QLatin1String("=") ? QStringLiteral("000006") : code);
        QCOMPARE(card->savedId(), QVariant(id));
    } else {
        QVERIFY(!card->savedId().isValid());
    }
    QVERIFY(f.prompt.messages().isEmpty());
    // Destroying the card resets the static new-customer state.
    card.reset();
    QVERIFY(!TFrm_Cari_Kart::isNewCustomer());
    QCOMPARE(TFrm_Cari_Kart::cardOrigin(), Origin::None);
}

void TestCustomerCard::phoneCheck_data()
{
    // A value of −1 means a new customer; any other value is an existing id.
    QTest::addColumn<qint64>("customer"); // -1: a new one
    // "-" registers no OpenOrderPhone handler at all, while an empty string registers one that
    // returns an invalid value.
    QTest::addColumn<QString>("openOrderPhone"); // what the order card's library answers ("-": no answer)
    // The origin is cast to CardOrigin; handlerReturnsTheSavedCustomer shows that 5 is OrderCard
    // and 6 is CallerPopup.
    QTest::addColumn<int>("origin");
    QTest::addColumn<QString>("originPhone");
    QTest::addColumn<bool>("refused");

    // 5551111 is TELEFON_1 of customer 1 and TELEFON_2 of customer 2, so two customers carry it.
    QTest::newRow("two customers carry the open order's phone") << qint64(-1) << "5551111" << 0 << "" << true;
    // With no handler registered, the phone passed in from the order card is the one checked.
    QTest::newRow("new from the order card, library not answering") << qint64(-1) << "-" << 5 << "5551111" << true;
    QTest::newRow("editing another customer is refused too") << qint64(3) << "5551111" << 0 << "" << true;
    // Only customer 3 carries 5552222, so the save goes through.
    QTest::newRow("one customer carries it") << qint64(-1) << "5552222" << 0 << "" << false;
    QTest::newRow("no order card open") << qint64(-1) << "" << 0 << "" << false;
    QTest::newRow("nobody asked") << qint64(-1) << "-" << 0 << "" << false;
    // The '%' is matched as text, not as a LIKE wildcard, so no customer matches.
    QTest::newRow("a pattern is no pattern") << qint64(-1) << "555%" << 0 << "" << false;
}

void TestCustomerCard::phoneCheck()
{
    QFETCH(qint64, customer);
    QFETCH(QString, openOrderPhone);
    QFETCH(int, origin);
    QFETCH(QString, originPhone);
    QFETCH(bool, refused);

    custtest::Fixture f;
    if (openOrderPhone != QLatin1String("-")) {
        // The handler answers with the order card's phone, or an invalid value when that phone is
        // empty.
        f.nav.setHandler(common::nav::OpenOrderPhone, [openOrderPhone](const common::NavRequest &) -> QVariant {
            return openOrderPhone.isEmpty() ? QVariant() : QVariant(openOrderPhone);
        });
    }
    TFrm_Cari_Kart::Request r = customer < 0 ? newCustomer(Origin(origin), originPhone) : existing(customer);
    auto card = openCard(f, r);
    QVERIFY(card);
    // A new card copies the origin phone into its first phone field.
    if (customer < 0)
        QCOMPARE(card->Edt_Telefon[0]->text(), originPhone);
    setText(card->Edt_Cari_Adi, QStringLiteral("DENEME"));
    const qint64 id = card->customerId();

    QCOMPARE(card->save(), !refused);
    if (refused) {
        QCOMPARE(f.prompt.last().text, QStringLiteral("Telefon No Rehberde Kayıtlı !"));
        QCOMPARE(f.prompt.last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(f.prompt.last().icon, common::Prompt::Icon::Information);
        QCOMPARE(card->result(), int(QDialog::Rejected));
        // Nothing committed; a new customer's number is used all the same.
        QVERIFY(f.customerValue(id, "CARI_ADI").toString() != QLatin1String("DENEME"));
        // The refused new card has still used its number 000006, while an edit leaves the counter
        // at 000005.
        QCOMPARE(f.counter(), customer < 0 ? QStringLiteral("000006") : QStringLiteral("000005"));
        // A refused save records no new id for the order card.
        QCOMPARE(TFrm_Cari_Kart::newCustomerId(Origin::OrderCard), -1);
    } else {
        QVERIFY(f.prompt.messages().isEmpty());
        QCOMPARE(f.customerValue(id, "CARI_ADI").toString(), QStringLiteral("DENEME"));
    }
}

void TestCustomerCard::groupCheckKeepsTheCardOpen()
{
    custtest::Fixture f;
    // A group that was removed meanwhile shows as no group.
    f.execute("UPDATE CARI SET CARI_GRUP_ID = 99 WHERE ID = 3;");
    // Group 99 is not in CARI_GRUP, so the box shows no selection.
    auto card = openCard(f, existing(3));
    QVERIFY(card);
    QCOMPARE(card->Cmb_Grup->currentIndex(), -1);
    // Switching to the Notlar tab makes the refusal's jump back to the first tab observable.
    card->Pgc_Kart->setCurrentIndex(2);
    setText(card->Edt_Cari_Adi, QStringLiteral("IĞDIR"));
    QVERIFY(!card->save());
    QCOMPARE(f.prompt.last().text, QStringLiteral("Bir grup seçiniz."));
    QCOMPARE(f.prompt.last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(f.prompt.last().icon, common::Prompt::Icon::Warning);
    QCOMPARE(card->Pgc_Kart->currentIndex(), 0);
    QCOMPARE(f.customerValue(3, "CARI_ADI").toString(), QStringLiteral("IĞDIR TİCARET"));

    // After a group is picked, the same card saves.
    card->Cmb_Grup->setCurrentIndex(card->Cmb_Grup->findText(QStringLiteral("Genel")));
    QVERIFY(card->save());
    QCOMPARE(f.customerValue(3, "CARI_ADI").toString(), QStringLiteral("IĞDIR"));
}

void TestCustomerCard::tooLongTextKeepsTheCardOpen_data()
{
    QTest::addColumn<qint64>("customer");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");

    // The expectations imply limits of 200 characters for the name and 500 for the address, since
    // one character fewer saves.
    QTest::newRow("new customer, name") << qint64(-1) << "Edt_Cari_Adi" << 201;
    QTest::newRow("new customer, address") << qint64(-1) << "Mem_Acik_Adres" << 501;
    QTest::newRow("existing customer, name") << qint64(2) << "Edt_Cari_Adi" << 201;
}

void TestCustomerCard::tooLongTextKeepsTheCardOpen()
{
    QFETCH(qint64, customer);
    QFETCH(QString, field);
    QFETCH(int, length);

    custtest::Fixture f;
    auto card = openCard(f, customer < 0 ? newCustomer() : existing(customer));
    QVERIFY(card);
    auto *control = card->findChild<QWidget *>(field);
    QVERIFY(control);
    // The text ends in 'x' so that left(length − 1) drops exactly the extra character.
    const QString tooLong = QString(length - 1, u'Ş') + u'x';
    setText(control, tooLong);
    // A second edit in the same save shows that a refused save commits nothing, not even fields
    // that fit.
    setText(card->Edt_Telefon[1], QStringLiteral("5553333"));
    // The phone is read on another connection before the attempt, to compare afterwards.
    const QString before = f.customerValue(card->customerId(), "TELEFON_2").toString();

    QVERIFY(!card->save());
    QCOMPARE(f.prompt.messages().size(), 1);
    QCOMPARE(f.prompt.last().kind, common::Prompt::Kind::Error);
    // The error text is printed if it fails to mention "uzun".
    QVERIFY2(f.prompt.last().text.contains(QStringLiteral("uzun")), qPrintable(f.prompt.last().text));
    QCOMPARE(card->result(), int(QDialog::Rejected));
    auto typed = [&] {
        auto *e = qobject_cast<QLineEdit *>(control);
        return e ? e->text() : static_cast<QPlainTextEdit *>(control)->toPlainText();
    };
    QCOMPARE(typed(), tooLong);
    QCOMPARE(f.customerValue(card->customerId(), "TELEFON_2").toString(), before);
    // A new card has already drawn 000006 when it is prepared; an edit never touches the counter.
    QCOMPARE(f.counter(), customer < 0 ? QStringLiteral("000006") : QStringLiteral("000005"));

    // Shortened, the same card saves what was typed, the new row included.
    setText(control, tooLong.left(length - 1));
    QVERIFY(card->save());
    QCOMPARE(f.customerValue(card->customerId(), "TELEFON_2").toString(), QStringLiteral("5553333"));
    // The later save does not advance the counter a second time.
    QCOMPARE(f.counter(), customer < 0 ? QStringLiteral("000006") : QStringLiteral("000005"));
}

void TestCustomerCard::picture_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("loaded");

    // A small JPEG is expected back byte for byte.
    QTest::newRow("small JPEG stored as it is") << "jpeg" << true;
    QTest::newRow("PNG stored as it is") << "png" << true;
    // A PNG over kMaxPictureBytes is expected to shrink below the limit.
    QTest::newRow("PNG over 5 MB scaled down") << "big" << true;
    // A BMP comes back re-encoded, not byte for byte.
    QTest::newRow("BMP stored as JPEG") << "bmp" << true;
    // A text file with a .jpg name must fail to load.
    QTest::newRow("text named .jpg") << "text" << false;
    // The "missing" kind creates no file under the default name.
    QTest::newRow("missing file") << "missing" << false;
}

void TestCustomerCard::picture()
{
    QFETCH(QString, kind);
    QFETCH(bool, loaded);

    custtest::Fixture f;
    QTemporaryDir dir;
    // The default name, used by the "text" and "missing" rows.
    QString file = dir.filePath(QStringLiteral("resim.jpg"));
    QSize size(64, 48);
    if (kind == QLatin1String("jpeg") || kind == QLatin1String("png") || kind == QLatin1String("bmp")) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        file = dir.filePath(QStringLiteral("resim.") + kind);
        // The kind, upper-cased, gives the writer's format: JPEG, PNG or BMP.
        QVERIFY(img.save(file, kind.toUpper().toLatin1().constData()));
    } else if (kind == QLatin1String("big")) {
        // Noise does not compress: well over 5 MB as PNG.
        size = QSize(1600, 1400);
        // A 1600×1400 image of random opaque pixels.
        QImage img(size, QImage::Format_RGB32);
        auto *rng = QRandomGenerator::global();
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = 0xff000000u | (rng->generate() & 0xffffffu);
        }
        file = dir.filePath(QStringLiteral("buyuk.png"));
        QVERIFY(img.save(file, "PNG", 0));
        // The test only proceeds if the source file really exceeds the stored-picture limit.
        QVERIFY(QFileInfo(file).size() > customers::kMaxPictureBytes);
    } else if (kind == QLatin1String("text")) {
        QFile t(file);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("bu bir resim degil\n");
    }

    auto card = openCard(f, existing(2));
    QVERIFY(card);
    // loadPicture returns whether the file could be used. The card is saved either way, to show
    // what reaches RESIM.
    QCOMPARE(card->loadPicture(file), loaded);
    QVERIFY(card->save());
    const QVariant stored = f.customerValue(2, "RESIM");
    if (!loaded) {
        // A failed load shows one message and leaves RESIM NULL.
        QCOMPARE(f.prompt.texts(), QStringList{"Resim dosyası okunamadı !"});
        QVERIFY(stored.isNull());
        return;
    }
    QVERIFY(f.prompt.messages().isEmpty());
    const QByteArray bytes = stored.toByteArray();
    QVERIFY(bytes.size() <= customers::kMaxPictureBytes);
    QImage back;
    QVERIFY(back.loadFromData(bytes));
    // JPEG and PNG files under the limit are stored unchanged.
    if (kind == QLatin1String("jpeg") || kind == QLatin1String("png")) {
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(bytes, in.readAll());
    }
    // A large file must come back narrower or in fewer bytes.
    if (kind == QLatin1String("big"))
        QVERIFY(back.width() < size.width() || bytes.size() < QFileInfo(file).size());
    // Aspect ratio is kept exactly: 64/48, and for the large image 1600/1400 = 8/7.
    QCOMPARE(double(back.width()) / back.height(), double(size.width()) / size.height());
}

void TestCustomerCard::regionBox()
{
    custtest::Fixture f;
    auto card = openCard(f, existing(1));
    QVERIFY(card);
    QCOMPARE(card->Cmb_Bolge->currentText(), QStringLiteral("Merkez"));
    // Delete clears the region selection, and the save then writes BOLGE_ID as NULL.
    QTest::keyClick(card->Cmb_Bolge, Qt::Key_Delete);
    QCOMPARE(card->Cmb_Bolge->currentIndex(), -1);
    QVERIFY(card->save());
    QVERIFY(f.customerValue(1, "BOLGE_ID").isNull());

    // Once a region list editor is there, "Ekle" opens it and the box reads
    // the regions again, the chosen one selected.
    f.nav.setHandler(common::nav::Regions, [&f](const common::NavRequest &) -> QVariant {
        // The handler commits region 3 on its own and returns its id, which the card selects after
        // reloading the box.
        f.execute("INSERT INTO BOLGE (ID, BOLGE) VALUES (3, 'Yayla');");
        return qint64(3);
    });
    auto card2 = std::make_unique<TFrm_Cari_Kart>(f.dm(), f.nav);
    // The first card is released before the second prepares, as in balanceTabReadsTheSummary.
    card.reset();
    QVERIFY(card2->prepare(existing(2)));
    QVERIFY(card2->Btn_Bolge_Ekle->isEnabled());
    card2->Btn_Bolge_Ekle->click();
    // Three regions: Merkez, Sahil and the added Yayla.
    QCOMPARE(card2->Cmb_Bolge->count(), 3);
    QCOMPARE(card2->Cmb_Bolge->currentText(), QStringLiteral("Yayla"));
}

void TestCustomerCard::groupEkleReadsTheGroupsAgain()
{
    custtest::Fixture f;
    QVariant asked;
    f.nav.setHandler(common::nav::CustomerGroups, [&](const common::NavRequest &r) -> QVariant {
        // The card passes its current group's id; a new card starts on Genel, id 1.
        asked = r.arg(QStringLiteral("groupId"));
        // Inserted and committed outside the card's transaction.
        f.execute("INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME) VALUES (3, -1, 'Çarşı');");
        return qint64(3);
    });
    auto card = openCard(f, newCustomer());
    QVERIFY(card);
    setText(card->Edt_Cari_Adi, QStringLiteral("ÇARŞI BAKKAL"));
    card->Btn_Grup_Ekle->click();
    // The handler was asked with the card's current group, Genel (id 1).
    QCOMPARE(asked.toLongLong(), 1);
    // The box is read again and holds the added group, which is selected.
    QCOMPARE(card->Cmb_Grup->count(), 3);
    QCOMPARE(card->Cmb_Grup->currentText(), QStringLiteral("Çarşı"));
    // The editor's commit is its own: the card's new customer is still pending.
    QCOMPARE(f.customerCount(), 5);
    QVERIFY(card->save());
    // The new customer is stored with the group added during editing.
    QCOMPARE(f.customerValue(card->customerId(), "CARI_GRUP_ID").toInt(), 3);
}

void TestCustomerCard::handlerReturnsTheSavedCustomer()
{
    custtest::Fixture f;
    QWidget host;
    // nav.open shows the card modally and blocks until it closes. Each QTimer::singleShot(0)
    // lambda runs inside that modal loop, and seen gathers what it observes there.
    QStringList seen;
    // From the order card: a new customer with the order's phone.
    QTimer::singleShot(0, [&] {
        // The card is found as the active modal widget.
        auto *card = qobject_cast<TFrm_Cari_Kart *>(QApplication::activeModalWidget());
        QVERIFY(card);
        seen << card->Edt_Telefon[0]->text();
        QCOMPARE(TFrm_Cari_Kart::cardOrigin(), Origin::OrderCard);
        // A second card (the call notification's) is refused meanwhile.
        QVERIFY(!f.nav.openCustomerCard(1, card).isValid());
        // The refused second open left this message.
        seen << f.prompt.last().text;
        // typeText enters the name as keystrokes rather than by setting the text.
        testsupport::typeText(card->Edt_Cari_Adi, QStringLiteral("Çağrı Müşterisi"));
        card->Btn_Tamam->click();
    });
    // Origin 5 is the order card. The surrounding spaces in the phone are trimmed before it
    // reaches the first phone field.
    const QVariant id = f.nav.open(common::nav::CustomerCard,
                                   {{"id", -1}, {"origin", 5}, {"phone", " 5554444 "}}, &host);
    // Both entries prove the lambda really ran inside the modal card.
    QCOMPARE(seen, (QStringList{"5554444", "Tamamlanmayan cari işleminiz var !"}));
    QVERIFY(id.isValid());
    // The saved id is remembered only for the origin that opened the card.
    QCOMPARE(TFrm_Cari_Kart::newCustomerId(Origin::OrderCard), id.toLongLong());
    QCOMPARE(TFrm_Cari_Kart::newCustomerId(Origin::CallerPopup), -1);
    QCOMPARE(f.customerValue(id.toLongLong(), "CARI_ADI").toString(), QStringLiteral("Çağrı Müşterisi"));
    QCOMPARE(f.customerValue(id.toLongLong(), "TELEFON_1").toString(), QStringLiteral("5554444"));

    // From the call notification, left with Esc: nothing saved, nothing returned.
    QTimer::singleShot(0, [&] {
        auto *card = qobject_cast<TFrm_Cari_Kart *>(QApplication::activeModalWidget());
        QVERIFY(card);
        QTest::keyClick(card, Qt::Key_Escape);
    });
    // Origin 6 is the call notification; leaving with Esc makes nav.open return an invalid value.
    QVERIFY(!f.nav.open(common::nav::CustomerCard, {{"id", -1}, {"origin", 6}, {"groupId", 2}}, &host).isValid());
    QCOMPARE(TFrm_Cari_Kart::newCustomerId(Origin::CallerPopup), -1);
    // Six rows: the five seeded ones plus the customer saved from the order card.
    QCOMPARE(f.customerCount(), 6);
    // No card remains current after both have closed.
    QVERIFY(!TFrm_Cari_Kart::current());

    // A customer removed meanwhile.
    QVERIFY(!f.nav.openCustomerCard(555, &host).isValid());
    // Opening id 555, which is not in CARI, returns an invalid value and shows this message.
    QCOMPARE(f.prompt.last().text, QStringLiteral("Kayıt bulunamadı !"));
}

// QTEST_MAIN builds the QApplication that the modal card and its key clicks need.
QTEST_MAIN(TestCustomerCard)
#include "test_customercard.moc"
