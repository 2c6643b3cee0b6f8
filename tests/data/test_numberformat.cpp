/*
 * Checks data::NumberFormat: the display and edit patterns for a number of decimals, which setting
 * values give a format, how Decimal and double values are written, and which texts parse. Written
 * numbers use dot groups, a comma before the decimals and a trailing blank; halves round away from
 * zero and a result that rounds to zero has no minus. Parsing keeps all the decimals typed, and
 * the last test checks that parsing a written value gives the value rescaled to the format's
 * decimals.
 */
#include "data/NumberFormat.h"

#include <QTest>
#include <cmath>
#include <cstdint>
#include <limits>

using data::NumberFormat;
using db::Decimal;

class TestNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void patterns_data();
    void patterns();
    void forSetting_data();
    void forSetting();
    void formatDecimal_data();
    void formatDecimal();
    void formatDouble_data();
    void formatDouble();
    void parse_data();
    void parse();
    void parseReadsWhatFormatWrites();
};

void TestNumberFormat::patterns_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("edit");
    // Only the 0-decimal edit pattern drops the trailing blanks.
    QTest::newRow("0") << 0 << ",0 ;-,0 " << ",0;-,0";
    QTest::newRow("1") << 1 << ",0.0 ;-,0.0 " << ",0.0 ;-,0.0 ";
    QTest::newRow("2") << 2 << ",0.00 ;-,0.00 " << ",0.00 ;-,0.00 ";
    QTest::newRow("4") << 4 << ",0.0000 ;-,0.0000 " << ",0.0000 ;-,0.0000 ";
    QTest::newRow("6") << 6 << ",0.000000 ;-,0.000000 " << ",0.000000 ;-,0.000000 ";
}

void TestNumberFormat::patterns()
{
    QFETCH(int, decimals);
    QFETCH(QString, display);
    QFETCH(QString, edit);
    const NumberFormat f(decimals);
    QCOMPARE(f.decimals(), decimals);
    QCOMPARE(f.displayPattern(), display);
    QCOMPARE(f.editPattern(), edit);
}

void TestNumberFormat::forSetting_data()
{
    QTest::addColumn<std::optional<qint64>>("value");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected"); // -1: no format, keep the old one
    QTest::newRow("null") << std::optional<qint64>() << 6 << -1;
    QTest::newRow("negative") << std::optional<qint64>(-1) << 6 << -1;
    QTest::newRow("zero") << std::optional<qint64>(0) << 6 << 0;
    // forSetting takes 0 up to the given maximum: money allows 6 but not 7, quantity 4 but not 5,
    // and NULL, negatives and the int64 maximum give no format.
    QTest::newRow("money 6") << std::optional<qint64>(6) << NumberFormat::MaxMoneyDecimals << 6;
    QTest::newRow("money 7") << std::optional<qint64>(7) << NumberFormat::MaxMoneyDecimals << -1;
    QTest::newRow("quantity 4") << std::optional<qint64>(4) << NumberFormat::MaxQuantityDecimals << 4;
    QTest::newRow("quantity 5") << std::optional<qint64>(5) << NumberFormat::MaxQuantityDecimals << -1;
    QTest::newRow("huge") << std::optional<qint64>(std::numeric_limits<qint64>::max()) << 6 << -1;
}

void TestNumberFormat::forSetting()
{
    QFETCH(std::optional<qint64>, value);
    QFETCH(int, max);
    QFETCH(int, expected);
    const auto f = NumberFormat::forSetting(value, max);
    QCOMPARE(f.has_value(), expected >= 0);
    if (f)
        QCOMPARE(f->decimals(), expected);
}

void TestNumberFormat::formatDecimal_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Decimal>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2: 1234.5") << 2 << Decimal(12345, 1) << "1.234,50 ";
    QTest::newRow("2: -1234.5") << 2 << Decimal(-12345, 1) << "-1.234,50 ";
    // Halves round away from zero on both sides: 1234.5 gives 1.235 and -1234.5 gives -1.235.
    QTest::newRow("0: 1234.5 rounds up") << 0 << Decimal(12345, 1) << "1.235 ";
    QTest::newRow("0: -1234.5 rounds away") << 0 << Decimal(-12345, 1) << "-1.235 ";
    QTest::newRow("2: 0.005") << 2 << Decimal(5, 3) << "0,01 ";
    QTest::newRow("2: -0.005") << 2 << Decimal(-5, 3) << "-0,01 ";
    QTest::newRow("2: 0.00499 down") << 2 << Decimal(499, 5) << "0,00 ";
    // -0.005 rounds to -0,01 and keeps its minus, while -0.004 rounds to zero and is written
    // without one.
    QTest::newRow("2: -0.004 no minus") << 2 << Decimal(-4, 3) << "0,00 ";
    QTest::newRow("0: -0.4 no minus") << 0 << Decimal(-4, 1) << "0 ";
    // A carry can add a digit and a group: 999.995 becomes 1.000,00.
    QTest::newRow("2: 999.995 carries") << 2 << Decimal(999995, 3) << "1.000,00 ";
    QTest::newRow("0: 999999.5 new group") << 0 << Decimal(9999995, 1) << "1.000.000 ";
    QTest::newRow("4: pads") << 4 << Decimal(15, 1) << "1,5000 ";
    QTest::newRow("3: whole") << 3 << Decimal(123, 0) << "123,000 ";
    QTest::newRow("6: money") << 6 << Decimal(1234567123456, 6) << "1.234.567,123456 ";
    QTest::newRow("2: small") << 2 << Decimal(7, 2) << "0,07 ";
    QTest::newRow("2: zero") << 2 << Decimal() << "0,00 ";
    QTest::newRow("2: int64 max") << 2 << Decimal(std::numeric_limits<std::int64_t>::max(), 0)
                                  << "9.223.372.036.854.775.807,00 ";
    // The int64 extremes are written digit for digit, including the minimum, whose magnitude is
    // beyond the int64 maximum.
    QTest::newRow("0: int64 min") << 0 << Decimal(std::numeric_limits<std::int64_t>::min(), 0)
                                  << "-9.223.372.036.854.775.808 ";
    // At scale 18 the int64 maximum is 9.223372036854775807, which at one decimal is 9,2.
    QTest::newRow("1: int64 max scale 18")
        << 1 << Decimal(std::numeric_limits<std::int64_t>::max(), 18) << "9,2 ";
}

void TestNumberFormat::formatDecimal()
{
    QFETCH(int, decimals);
    QFETCH(Decimal, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberFormat(decimals).format(value), expected);
}

void TestNumberFormat::formatDouble_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1234.5") << 2 << 1234.5 << "1.234,50 ";
    QTest::newRow("-1234.5") << 2 << -1234.5 << "-1.234,50 ";
    // 2.675 and 1.005 lie just below their decimal text in binary; the text
    // is what the operator typed and what must round.
    QTest::newRow("2.675") << 2 << 2.675 << "2,68 ";
    QTest::newRow("1.005") << 2 << 1.005 << "1,01 ";
    // Negative zero and a small negative that rounds to zero lose the minus; 1e20 is written in
    // full past the int64 range; NaN and infinity write nothing.
    QTest::newRow("-0.0") << 2 << -0.0 << "0,00 ";
    QTest::newRow("-0.001") << 2 << -0.001 << "0,00 ";
    QTest::newRow("1e20") << 0 << 1e20 << "100.000.000.000.000.000.000 ";
    QTest::newRow("tiny") << 4 << 1e-9 << "0,0000 ";
    QTest::newRow("nan") << 2 << std::nan("") << "";
    QTest::newRow("inf") << 2 << std::numeric_limits<double>::infinity() << "";
}

void TestNumberFormat::formatDouble()
{
    QFETCH(int, decimals);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(NumberFormat(decimals).format(value), expected);
}

void TestNumberFormat::parse_data()
{
    // expected is Decimal::toString() of the result (scale included), or
    // empty when the text must be refused.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Dots are accepted only between groups of exactly three digits after a first group of one to
    // three, and a comma is the only decimal point, so 12.34, 1.234.56 and 1234.567 are refused;
    // the scale typed is kept, so 1.234,50 gives 1234.50.
    QTest::newRow("grouped") << "1.234,50" << "1234.50";
    QTest::newRow("plain") << "1234,5" << "1234.5";
    QTest::newRow("negative whole") << "-12" << "-12";
    QTest::newRow("trailing blank") << "1.234,50 " << "1234.50";
    QTest::newRow("blanks around") << "  -1.234.567,5 " << "-1234567.5";
    QTest::newRow("plus") << "+3" << "3";
    QTest::newRow("leading comma") << ",5" << "0.5";
    QTest::newRow("trailing comma") << "7," << "7";
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("many decimals kept") << "1,234567" << "1.234567";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << "  " << "";
    QTest::newRow("sign only") << "-" << "";
    QTest::newRow("comma only") << "," << "";
    QTest::newRow("dot as decimal point") << "12.34" << "";
    QTest::newRow("short group") << "1.234.56" << "";
    QTest::newRow("long first group") << "1234.567" << "";
    QTest::newRow("dot after comma") << "1,234.5" << "";
    QTest::newRow("two commas") << "1,2,3" << "";
    QTest::newRow("letters") << "12a" << "";
    // Blanks are trimmed only at the ends, and only ASCII digits count.
    QTest::newRow("inner blank") << "1 234" << "";
    QTest::newRow("arabic digits") << QString::fromUtf8("١٢") << "";
    QTest::newRow("too big") << "99.999.999.999.999.999.999" << "";
}

void TestNumberFormat::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Parsing is not limited by the format's 2 decimals: 1,234567 keeps six.
    const auto value = NumberFormat(2).parse(text);
    QCOMPARE(value.has_value(), !expected.isEmpty());
    if (value)
        QCOMPARE(value->toString(), expected);
}

void TestNumberFormat::parseReadsWhatFormatWrites()
{
    for (int decimals : {0, 2, 6}) {
        const NumberFormat f(decimals);
        // Values with more decimals than the format are written rounded, so the parsed text must
        // equal v.rescaled(decimals): -0.000001 at 0 decimals is written as 0 and read back as 0.
        for (const Decimal &v : {Decimal(-123456789012, 6), Decimal(5, 0), Decimal(-1, 6), Decimal(100000000, 2)}) {
            const auto back = f.parse(f.format(v));
            QVERIFY2(back.has_value(), qPrintable(f.format(v)));
            QCOMPARE(*back, v.rescaled(decimals));
        }
    }
}

// Runs with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestNumberFormat)
#include "test_numberformat.moc"
