// The one formatter every list, export, report and card writes values with:
// one table of values and formats.
#include "data/CellFormatter.h"
#include "db/Decimal.h"

#include <QDateTime>
#include <QTest>

using data::CellFormatter;
using Kind = data::CellFormatter::Kind;

// Kind is used as a test column type, which needs it declared as a metatype.
Q_DECLARE_METATYPE(data::CellFormatter::Kind)

namespace {

// Parses decimal text into a QVariant holding a db::Decimal; the parse result is dereferenced
// unchecked, so only valid text is passed.
QVariant dec(const char *text)
{
    return QVariant::fromValue(*db::Decimal::parse(QString::fromLatin1(text)));
}

// Labels keyed by numbers and by text; K sits at index 2, as labelIndex below expects.
const QList<data::ValueLabel> kStatus{
    {1, QStringLiteral("Yeni Çağrı")},
    {2, QStringLiteral("Anons Edildi")},
    {QStringLiteral("K"), QStringLiteral("Kapandı")},
};

} // namespace

// Checks the text CellFormatter writes for each kind of value, and the typed readings it offers.
class TestCellFormatter : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void typedReadings();
};

void TestCellFormatter::texts_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("moneyDecimals");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    const QDate day(2024, 3, 1);
    // NULL shows nothing, whatever the format.
    for (Kind k : {Kind::Text, Kind::Date, Kind::Time, Kind::Money, Kind::Quantity, Kind::Integer, Kind::Flag, Kind::Map})
        QTest::addRow("NULL as kind %d", int(k)) << k << 2 << QVariant() << QString();

    // Money uses the moneyDecimals column with dot groups, a comma and a trailing blank; -0.004
    // rounds to 0,00 and loses its minus, and 2.675 as a double still rounds up to 2,68.
    QTest::newRow("money, 2 decimals") << Kind::Money << 2 << dec("1234.5") << QStringLiteral("1.234,50 ");
    QTest::newRow("money, 3 decimals") << Kind::Money << 3 << dec("1234.5") << QStringLiteral("1.234,500 ");
    QTest::newRow("money, negative") << Kind::Money << 2 << dec("-1234567.891") << QStringLiteral("-1.234.567,89 ");
    QTest::newRow("money rounding to zero has no minus") << Kind::Money << 2 << dec("-0.004") << QStringLiteral("0,00 ");
    QTest::newRow("money from a double") << Kind::Money << 2 << QVariant(2.675) << QStringLiteral("2,68 ");
    QTest::newRow("money from an integer") << Kind::Money << 2 << QVariant(qint64(70)) << QStringLiteral("70,00 ");
    // Quantity ignores moneyDecimals and uses the second format, with no decimals: 12.4 gives 12.
    QTest::newRow("quantity, whole") << Kind::Quantity << 2 << dec("12.4") << QStringLiteral("12 ");
    QTest::newRow("quantity, thousands") << Kind::Quantity << 2 << dec("-1500") << QStringLiteral("-1.500 ");
    // Integer writes digits only, without groups, also from a whole Decimal.
    QTest::newRow("integer") << Kind::Integer << 2 << QVariant(qint64(1234567)) << QStringLiteral("1234567");
    QTest::newRow("integer from a decimal") << Kind::Integer << 2 << dec("42") << QStringLiteral("42");
    QTest::newRow("date from QDate") << Kind::Date << 2 << QVariant(day) << QStringLiteral("01.03.2024");
    QTest::newRow("date from QDateTime") << Kind::Date << 2 << QVariant(QDateTime(day, QTime(23, 59, 59))) << QStringLiteral("01.03.2024");
    QTest::newRow("time from QTime") << Kind::Time << 2 << QVariant(QTime(9, 5, 30)) << QStringLiteral("09:05");
    QTest::newRow("time from QDateTime") << Kind::Time << 2 << QVariant(QDateTime(day, QTime(14, 0))) << QStringLiteral("14:00");
    // Flags read True and False texts, bools and numbers; any other text writes nothing.
    QTest::newRow("flag True") << Kind::Flag << 2 << QVariant(QStringLiteral("True")) << QStringLiteral("Evet");
    QTest::newRow("flag False") << Kind::Flag << 2 << QVariant(QStringLiteral("False")) << QStringLiteral("Hayır");
    QTest::newRow("flag from bool") << Kind::Flag << 2 << QVariant(true) << QStringLiteral("Evet");
    QTest::newRow("flag 0") << Kind::Flag << 2 << QVariant(0) << QStringLiteral("Hayır");
    QTest::newRow("flag neither") << Kind::Flag << 2 << QVariant(QStringLiteral("belki")) << QString();
    // Map finds a label whether the value is an integer, a Decimal or text; 9 has no label and is
    // written as itself.
    QTest::newRow("mapped number") << Kind::Map << 2 << QVariant(qint64(2)) << QStringLiteral("Anons Edildi");
    QTest::newRow("mapped decimal") << Kind::Map << 2 << dec("1") << QStringLiteral("Yeni Çağrı");
    QTest::newRow("mapped text") << Kind::Map << 2 << QVariant(QStringLiteral("K")) << QStringLiteral("Kapandı");
    QTest::newRow("unknown map value as itself") << Kind::Map << 2 << QVariant(qint64(9)) << QStringLiteral("9");
    QTest::newRow("text as stored") << Kind::Text << 2 << QVariant(QStringLiteral("ÇAĞLAR ÖZ")) << QStringLiteral("ÇAĞLAR ÖZ");
    // CR LF, LF and CR each become one blank, keeping a text on one line.
    QTest::newRow("text on one line") << Kind::Text << 2 << QVariant(QStringLiteral("Kat 3\r\nDaire 5\nZil\rBozuk"))
                                      << QStringLiteral("Kat 3 Daire 5 Zil Bozuk");
    QTest::newRow("empty text") << Kind::Text << 2 << QVariant(QString()) << QString();
}

void TestCellFormatter::texts()
{
    QFETCH(Kind, kind);
    QFETCH(int, moneyDecimals);
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    // Money format first, quantity format second, as the quantity rows show.
    const CellFormatter f(data::NumberFormat(moneyDecimals), data::NumberFormat(0));
    QCOMPARE(f.text(kind, value, kStatus), text);
}

// dateOf does not read display text, numberOf gives no value for NULL or letters, and NULL is
// neither true nor false; labelIndex counts from zero and gives -1 when nothing matches.
void TestCellFormatter::typedReadings()
{
    // What writers that keep the value's type (a spreadsheet) read.
    const QDateTime stamp(QDate(2024, 3, 1), QTime(13, 50));
    QCOMPARE(CellFormatter::dateOf(stamp), QDate(2024, 3, 1));
    QCOMPARE(CellFormatter::timeOf(stamp), QTime(13, 50));
    QVERIFY(!CellFormatter::dateOf(QStringLiteral("01.03.2024")).isValid());
    QCOMPARE(*CellFormatter::numberOf(dec("-12.25")), -12.25);
    QVERIFY(!CellFormatter::numberOf(QVariant()));
    QVERIFY(!CellFormatter::numberOf(QStringLiteral("abc")));
    QVERIFY(!CellFormatter::isTrue(QVariant()) && !CellFormatter::isFalse(QVariant()));
    QCOMPARE(CellFormatter::labelIndex(kStatus, QStringLiteral("K")), 2);
    QCOMPARE(CellFormatter::labelIndex(kStatus, QVariant()), -1);
}

// The tests run without any application object.
QTEST_APPLESS_MAIN(TestCellFormatter)
#include "test_cellformatter.moc"
