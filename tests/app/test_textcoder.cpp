/*
 * Tests a coder that turns text into a shorter ASCII form and back. Each character is taken as one
 * byte (0–255), and every 6 bits become one character. For this alphabet that matches base64
 * without its padding. The table tests pin exact codes in both directions and the encoded length.
 * The other tests cover every byte value, how decoding stops at a foreign character, and which
 * characters can be encoded at all.
 */
#include "app/TextCoder.h"

#include <QTest>

using app::CanEncodeText;
using app::DecodeText;
using app::EncodeText;

class TestTextCoder : public QObject {
    Q_OBJECT
private slots:
    void knownCodes_data();
    void knownCodes();
    void roundTrip_data();
    void roundTrip();
    void allByteValuesRoundTrip();
    void decodingStopsOutsideAlphabet();
    void canEncode();
};

void TestTextCoder::knownCodes_data()
{
    // One character gives two coded characters, two give three, three give
    // four; with this alphabet the codes equal unpadded base64.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("coded");
    QTest::newRow("empty") << "" << "";
    // "a" is 0x61 = 01100001, split as 011000|01(0000): 24 → 'Y', 16 → 'Q', and the four padding
    // zero bits are not emitted.
    QTest::newRow("1") << "a" << "YQ";
    QTest::newRow("2") << "ab" << "YWI";
    QTest::newRow("3") << "abc" << "YWJj";
    QTest::newRow("4") << "abcd" << "YWJjZA";
    // U+00FC is 11111100: 111111 → '/' and the remaining 00 padded to 000000 → 'A'.
    QTest::newRow("latin-1") << QString::fromUtf8("ü") << "/A";
    QTest::newRow("high bits") << QString(QChar(0xFF)) + QChar(0xFF) + QChar(0xFF) << "////";
}

void TestTextCoder::knownCodes()
{
    QFETCH(QString, text);
    QFETCH(QString, coded);
    QCOMPARE(EncodeText(text), coded);
    QCOMPARE(DecodeText(coded), text);
}

void TestTextCoder::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("password") << "Sifre123!";
    QTest::newRow("latin-1 letters") << QString::fromUtf8("üçöÜÇÖ");
    QTest::newRow("blanks and symbols") << " a+b/c=d ";
    QTest::newRow("control") << QString(QChar(0)) + "x" + QChar(0x7F);
    QTest::newRow("long") << QString(100, u'z');
}

void TestTextCoder::roundTrip()
{
    QFETCH(QString, text);
    QVERIFY(CanEncodeText(text));
    const QString coded = EncodeText(text);
    // Every character is 8 bits rounded up to whole 6-bit codes: 1 char gives (8+5)/6 = 2, 3 chars
    // give (24+5)/6 = 4, the 100-char row gives 805/6 = 134.
    QCOMPARE(coded.size(), (text.size() * 8 + 5) / 6);
    QCOMPARE(DecodeText(coded), text);
}

void TestTextCoder::allByteValuesRoundTrip()
{
    // Includes NUL and every control byte, so the coder cannot rely on any byte value as a
    // terminator.
    QString text;
    for (int c = 0; c < 256; ++c)
        text += QChar(c);
    QCOMPARE(DecodeText(EncodeText(text)), text);
}

void TestTextCoder::decodingStopsOutsideAlphabet()
{
    // "YWJj" is "abc"; anything after a foreign character is ignored.
    QCOMPARE(DecodeText("YWJj=YWJj"), QString("abc"));
    // "YW" carries 12 bits, enough for one full byte 'a'; the 4 leftover bits are dropped once '.'
    // stops decoding.
    QCOMPARE(DecodeText("YW.Jj"), QString("a"));
    // A foreign first character stops decoding before any bits are read, giving an empty string.
    QCOMPARE(DecodeText("*YWJj"), QString());
}

void TestTextCoder::canEncode()
{
    // An empty string is encodable and gives an empty code, as the "empty" row of knownCodes
    // shows.
    QVERIFY(CanEncodeText(QString()));
    QVERIFY(CanEncodeText(QString::fromUtf8("Gökçe Ünlü")));
    // These letters all lie above U+00FF, so they do not fit in one byte, while the accepted name
    // above uses only letters at or below it. A single such letter makes the whole string
    // unencodable.
    for (const char *turkish : {"ş", "ğ", "ı", "İ", "Ş", "Ğ"})
        QVERIFY2(!CanEncodeText(QString::fromUtf8("a") + QString::fromUtf8(turkish)), turkish);
}

QTEST_GUILESS_MAIN(TestTextCoder)
#include "test_textcoder.moc"
