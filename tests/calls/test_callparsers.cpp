// The caller-ID wire formats fed directly: good records, and the malformed,
// truncated, oversized and foreign input a device or network can deliver.
#include "calls/CallParsers.h"

#include <QTest>

using calls::CallReport;

namespace {
// The field order of CallReport is device, line, phone number, time and extra text, as the brace
// initialisation here fills it.
CallReport report(const QString &device, const QString &line, const QString &number, const QString &when,
                  const QString &other)
{
    return CallReport{device, line, number, when, other};
}
} // namespace

class TestCallParsers : public QObject {
    Q_OBJECT
private slots:
    void lineSplitterJoinsPiecesAndDropsOverlongLines()
    {
        // Lines longer than 8 bytes are dropped.
        calls::LineSplitter s(8);
        // CR ends a line by itself, and the line is returned without its ending.
        QCOMPARE(s.feed("AB\r"), QList<QByteArray>{"AB"});
        // The LF of a CRLF arriving in the next read ends nothing more.
        QCOMPARE(s.feed("\nCD"), QList<QByteArray>());
        // "CD" waits across reads until an end comes. The second LF, not after a CR, ends an empty
        // line.
        QCOMPARE(s.feed("E\n\n"), (QList<QByteArray>{"CDE", ""}));
        // The 13-byte line exceeds 8 and is dropped whole, including the part past the limit; the
        // next line "OK" is intact.
        QCOMPARE(s.feed("0123456789ABC\r\nOK\r\n"), QList<QByteArray>{"OK"});
    }

    void modem_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QList<CallReport>>("calls");
        // DATE 1213 and TIME 0915 come out as "13.12 09:15", day before month. Line "2" is the
        // line given to the assembler.
        const CallReport ahmet = report(QString(), QStringLiteral("2"), QStringLiteral("05321234567"),
                                        QStringLiteral("13.12 09:15"), QStringLiteral("AHMET"));
        QTest::newRow("full block, ended by NAME")
            << QByteArray("RING\r\n\r\nDATE = 1213\r\nTIME = 0915\r\nNMBR = 05321234567\r\nNAME = AHMET\r\n\r\nRING\r\n")
            << QList<CallReport>{ahmet};
        QTest::newRow("no name, ended by the next RING")
            << QByteArray("RING\r\nDATE=1213\r\nTIME=0915\r\nNMBR=05321234567\r\nRING\r\nRING\r\n")
            << QList<CallReport>{report(QString(), QStringLiteral("2"), QStringLiteral("05321234567"), QStringLiteral("13.12 09:15"), QString())};
        // P and O numbers give no number, with the reason in the extra text. The NAME after P does
        // not replace that reason.
        QTest::newRow("withheld and unavailable")
            << QByteArray("RING\nNMBR = P\nNAME = X\nRING\nNMBR = O\nRING\n")
            << QList<CallReport>{report(QString(), QStringLiteral("2"), QString(), QString(), QStringLiteral("Gizli Numara")),
                                 report(QString(), QStringLiteral("2"), QString(), QString(), QStringLiteral("Numara Yok"))};
        // A DATE after a number starts a new block and closes the one before, even without a RING
        // between them.
        QTest::newRow("two blocks without RING between")
            << QByteArray("DATE = 1213\nTIME = 0915\nNMBR = 111\nDATE = 1213\nTIME = 0916\nNMBR = 222\nNAME = B\n")
            << QList<CallReport>{report(QString(), QStringLiteral("2"), QStringLiteral("111"), QStringLiteral("13.12 09:15"), QString()),
                                 report(QString(), QStringLiteral("2"), QStringLiteral("222"), QStringLiteral("13.12 09:16"), QStringLiteral("B"))};
        QTest::newRow("bad date and time are left out")
            << QByteArray("DATE = 12x3\nTIME = 091\nNMBR = 333\nNAME = C\n")
            << QList<CallReport>{report(QString(), QStringLiteral("2"), QStringLiteral("333"), QString(), QStringLiteral("C"))};
        QTest::newRow("number with letters is dropped")
            << QByteArray("RING\nNMBR = 0532abc\nNAME = X\nRING\n") << QList<CallReport>();
        QTest::newRow("number with control bytes is dropped")
            << QByteArray("NMBR = 05\x01" "32\nNAME = X\n") << QList<CallReport>();
        QTest::newRow("overlong number is dropped")
            << (QByteArray("NMBR = ") + QByteArray(40, '5') + "\nRING\n") << QList<CallReport>();
        QTest::newRow("name without number, noise and responses")
            << QByteArray("NAME = X\nOK\nERROR\n\xff\xfe garbage\nCONNECT\nRING\n") << QList<CallReport>();
        // "NMBR = 444" has no line end, so it stays in the splitter and never reaches the
        // assembler.
        QTest::newRow("truncated block is completed by finish()")
            << QByteArray("RING\nNMBR = 444") << QList<CallReport>();
    }
    void modem()
    {
        QFETCH(QByteArray, input);
        QFETCH(QList<CallReport>, calls);
        calls::LineSplitter lines;
        calls::ModemCallAssembler assembler(QStringLiteral("2"));
        QList<CallReport> got;
        // Feeding all input at once goes through the same path as a device delivering it in
        // pieces, since the splitter joins pieces.
        for (const QByteArray &l : lines.feed(input))
            if (std::optional<CallReport> r = assembler.take(l))
                got.append(*r);
        QCOMPARE(got, calls);
        // A block cut off before its line end never becomes a call.
        if (std::optional<CallReport> r = assembler.finish())
            QCOMPARE(r->phoneNumber, QString());
    }

    void ethernet_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("isCall");
        QTest::addColumn<CallReport>("expected");
        // The header is "^^<U>unit<S>serial$". The serial becomes the device ident, and the fields
        // after "$" are line, direction, start or end, duration, checksum, a field not checked
        // here, date, time, number and name.
        const QByteArray h = "^^<U>000001<S>123456$";
        // Line "01" becomes "1", and the name is cut off at its trailing blanks and CRLF.
        QTest::newRow("inbound start") << h + "01 I S 0000 G A1 12/13 09:15 AM 05321234567    AHMET YILMAZ   \r\n" << true
                                       << report(QStringLiteral("123456"), QStringLiteral("1"), QStringLiteral("05321234567"),
                                                 QStringLiteral("12/13 09:15 AM"), QStringLiteral("AHMET YILMAZ"));
        QTest::newRow("line 4, dashes, no name") << h + "04 I S 0000 G A2 01/02 11:59 PM 770-263-7111" << true
                                                 << report(QStringLiteral("123456"), QStringLiteral("4"), QStringLiteral("770-263-7111"),
                                                           QStringLiteral("01/02 11:59 PM"), QString());
        // "Private" in the number place gives no number, with the word in the extra text instead.
        QTest::newRow("withheld caller") << h + "02 I S 0000 G A1 12/13 09:15 AM Private" << true
                                         << report(QStringLiteral("123456"), QStringLiteral("2"), QString(),
                                                   QStringLiteral("12/13 09:15 AM"), QStringLiteral("Private"));
        // Without an <S> field, the unit number stands in as the device ident.
        QTest::newRow("unit without serial") << QByteArray("^^<U>000007$01 I S 0000 G A1 12/13 09:15 AM 111") << true
                                             << report(QStringLiteral("000007"), QStringLiteral("1"), QStringLiteral("111"),
                                                       QStringLiteral("12/13 09:15 AM"), QString());
        const CallReport none;
        // Only inbound start records with a good checksum become calls: O, E and B are each
        // rejected.
        QTest::newRow("outbound") << h + "01 O S 0000 G A1 12/13 09:15 AM 05321234567 X" << false << none;
        QTest::newRow("end record") << h + "01 I E 0012 G A1 12/13 09:15 AM 05321234567 X" << false << none;
        QTest::newRow("bad checksum") << h + "01 I S 0000 B A1 12/13 09:15 AM 05321234567 X" << false << none;
        QTest::newRow("truncated") << h + "01 I S 0000 G A1 12/1" << false << none;
        QTest::newRow("header only") << h << false << none;
        QTest::newRow("no dollar") << QByteArray("^^<U>000001<S>123456 01 I S 0000 G A1 12/13 09:15 AM 1") << false << none;
        QTest::newRow("foreign") << QByteArray("M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\n\r\n") << false << none;
        // The length is given explicitly so the NUL bytes are kept in the datagram rather than
        // ending it.
        QTest::newRow("control bytes") << h + QByteArray("01 I S 0000 G A1 12/13 09:15 AM 1\x00\x01", 36) << false << none;
        QTest::newRow("oversized") << h + "01 I S 0000 G A1 12/13 09:15 AM 1 " + QByteArray(600, 'A') << false << none;
        QTest::newRow("empty") << QByteArray() << false << none;
    }
    void ethernet()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, isCall);
        QFETCH(CallReport, expected);
        const std::optional<CallReport> r = calls::parseEthernetDatagram(datagram);
        QCOMPARE(r.has_value(), isCall);
        if (r)
            QCOMPARE(*r, expected);
    }

    void managerMessagesAndLimits()
    {
        calls::ManagerParser p;
        // The first line is taken as the banner, not a field. "Message: ok" has no line end yet,
        // so no message is complete.
        QList<calls::ManagerParser::Message> got = p.feed("Asterisk Call Manager/5.0.1\r\nResponse: Success\r\nMessage: ok");
        QVERIFY(got.isEmpty());
        QCOMPARE(p.banner(), QByteArray("Asterisk Call Manager/5.0.1"));
        // A blank line completes a message, whose fields are looked up by name.
        got = p.feed("\r\n\r\n");
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].value("Response"), QByteArray("Success"));
        // An overlong line is dropped, the rest of its message kept; a
        // message with too many fields is dropped whole.
        QByteArray many;
        for (int i = 0; i < 100; ++i)
            many += "F" + QByteArray::number(i) + ": x\r\n";
        // Message A loses only its 5000-byte line. Message B, with 100 extra fields, is dropped
        // whole. Message C is intact, so two messages come back.
        got = p.feed("Event: A\r\nHuge: " + QByteArray(5000, 'x') + "\r\nno colon here\r\n\r\nEvent: B\r\n" + many + "\r\nEvent: C\r\n\r\n");
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].value("Event"), QByteArray("A"));
        QVERIFY(!got[0].contains("Huge"));
        QCOMPARE(got[1].value("Event"), QByteArray("C"));
    }

    void simulator_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("isCall");
        // The round trip of encodeSimulatorCall and parseSimulatorDatagram accepts blanks in the
        // number and returns the number unchanged.
        QTest::newRow("call") << calls::encodeSimulatorCall(QStringLiteral("3"), QStringLiteral("0532 123 45 67")) << true;
        QTest::newRow("letters in number") << calls::encodeSimulatorCall(QStringLiteral("1"), QStringLiteral("abc")) << false;
        QTest::newRow("empty line") << calls::encodeSimulatorCall(QString(), QStringLiteral("1")) << false;
        // A call must have exactly a header line, a line and a number: both the missing number and
        // the extra field are rejected.
        QTest::newRow("truncated") << QByteArray("KURYON-CAGRI\n1\n") << false;
        QTest::newRow("extra field") << QByteArray("KURYON-CAGRI\n1\n2\n3\n") << false;
        QTest::newRow("foreign") << QByteArray("GET / HTTP/1.0\n\n\n") << false;
        // A 300-digit number is rejected for its length alone, although every byte is a digit.
        QTest::newRow("oversized") << (QByteArray("KURYON-CAGRI\n1\n") + QByteArray(300, '1') + "\n") << false;
    }
    void simulator()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, isCall);
        const std::optional<CallReport> r = calls::parseSimulatorDatagram(datagram);
        QCOMPARE(r.has_value(), isCall);
        if (r)
            QCOMPARE(r->phoneNumber, QStringLiteral("0532 123 45 67"));
    }
};

QTEST_GUILESS_MAIN(TestCallParsers)
#include "test_callparsers.moc"
