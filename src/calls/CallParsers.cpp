/*
 * Parses the caller-ID wire formats, each without its transport. LineSplitter cuts a byte stream
 * into bounded lines, and ManagerParser groups those lines into messages. ModemCallAssembler
 * gathers modem field lines into one call at a time, while the Ethernet and simulator parsers each
 * take a whole datagram. They share printable(), which rejects control characters and oversized
 * text, and isPlausibleNumber(), which accepts phone numbers.
 */
#include "calls/CallParsers.h"

#include <QRegularExpression>

namespace calls {

namespace {

// Caps on what is kept: a number's characters, a name or banner, a whole Ethernet datagram, and
// the fields of one manager message.
constexpr qsizetype MaxNumber = 32;
constexpr qsizetype MaxText = 64;
constexpr qsizetype MaxDatagram = 512;
constexpr qsizetype MaxManagerFields = 64;

// Printable text of a device, as Latin-1 (devices send no UTF-8), or
// nothing when it holds a control character.
std::optional<QString> printable(QByteArrayView bytes, qsizetype max)
{
    // Oversized text is rejected whole, never cut short.
    if (bytes.size() > max)
        return std::nullopt;
    // Bytes below 0x20 and DEL reject the text; bytes from 0x80 up pass, since Latin-1 gives each
    // one a character.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return std::nullopt;
    return QString::fromLatin1(bytes);
}

} // namespace

bool isPlausibleNumber(const QString &number)
{
    if (number.isEmpty() || number.size() > MaxNumber)
        return false;
    for (QChar c : number) {
        // isDigit alone also accepts digits of other scripts, so the code point must be ASCII too;
        // "+1 (555) 010-9999" passes, "555.0100" fails on the dot.
        if (!(c.isDigit() && c.unicode() < 128) && !QStringLiteral("+*# -()").contains(c))
            return false;
    }
    return true;
}

// ---- lines

QList<QByteArray> LineSplitter::feed(QByteArrayView bytes)
{
    QList<QByteArray> out;
    for (char c : bytes) {
        // m_afterCr lasts across feed() calls, so a CR ending one chunk and an LF starting the
        // next still count as one line end rather than an extra empty line.
        if (c == '\n' && m_afterCr) {
            m_afterCr = false;
            continue;
        }
        m_afterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            // Empty lines are still emitted (ManagerParser needs them to end messages); an
            // overlong line yields nothing, and its terminator clears the flag for the next line.
            if (!m_overlong)
                out.append(m_line);
            m_line.clear();
            m_overlong = false;
        } else if (!m_overlong) {
            // A line of exactly m_max bytes is kept. With m_max 4, "ABCDE\n" keeps four bytes, the
            // fifth clears them and marks the line overlong, and the LF emits nothing.
            if (m_line.size() >= m_max) {
                m_line.clear();
                m_overlong = true;
            } else {
                m_line.append(c);
            }
        }
    }
    return out;
}

void LineSplitter::reset()
{
    m_line.clear();
    m_overlong = false;
    m_afterCr = false;
}

// ---- modem

bool ModemCallAssembler::isCallerIdLine(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    if (t == "RING")
        return true;
    const qsizetype eq = t.indexOf('=');
    if (eq < 0)
        return false;
    const QByteArray key = t.left(eq).trimmed();
    // MESG and DDN_NMBR count as caller-ID lines here, although take() keeps nothing from them.
    return key == "DATE" || key == "TIME" || key == "NMBR" || key == "NAME" || key == "MESG"
        || key == "DDN_NMBR";
}

void ModemCallAssembler::clear()
{
    m_date.clear();
    m_time.clear();
    m_number.clear();
    m_name.clear();
    m_hasNumber = false;
    m_bad = false;
}

std::optional<CallReport> ModemCallAssembler::finish()
{
    // A block with no NMBR yields nothing. A block whose number was unusable (m_bad) is consumed
    // without a report. Both paths clear the state.
    if (!m_hasNumber) {
        clear();
        return std::nullopt;
    }
    std::optional<CallReport> call;
    if (!m_bad) {
        CallReport r;
        r.line = m_line;
        r.phoneNumber = m_number;
        // DATE is MMDD and TIME is HHMM, so DATE 0315 with TIME 1427 gives "15.03 14:27". A
        // missing or malformed part, stored empty by take(), leaves dateTime empty.
        if (m_date.size() == 4 && m_time.size() == 4)
            r.dateTime = QStringLiteral("%1.%2 %3:%4").arg(m_date.mid(2, 2), m_date.left(2), m_time.left(2), m_time.mid(2, 2));
        r.otherText = m_name;
        call = r;
    }
    clear();
    return call;
}

std::optional<CallReport> ModemCallAssembler::take(const QByteArray &raw)
{
    const QByteArray line = raw.trimmed();
    // A RING completes any block in progress.
    if (line == "RING")
        return finish();
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return std::nullopt;
    const QByteArray key = line.left(eq).trimmed();
    const std::optional<QString> value = printable(line.mid(eq + 1).trimmed(), MaxText);
    if (key == "DATE" || key == "TIME") {
        // A new block without a RING between: the previous call is complete.
        std::optional<CallReport> previous;
        if (m_hasNumber)
            previous = finish();
        static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
        // A value that is not exactly four digits is stored empty, which later leaves the report's
        // dateTime empty.
        const QString v = value && fourDigits.match(*value).hasMatch() ? *value : QString();
        (key == "DATE" ? m_date : m_time) = v;
        return previous;
    }
    if (key == "NMBR") {
        std::optional<CallReport> previous;
        if (m_hasNumber)
            previous = finish();
        // Set even for an unusable number, so the block still occupies the assembler and is
        // dropped by finish().
        m_hasNumber = true;
        if (!value) {
            m_bad = true;
        } else if (*value == QLatin1String("P") || *value == QLatin1String("O")) {
            // Withheld ("P") or not available ("O"): reported without a number.
            m_number.clear();
            m_name = *value == QLatin1String("P") ? QStringLiteral("Gizli Numara") : QStringLiteral("Numara Yok");
        } else if (isPlausibleNumber(*value)) {
            m_number = *value;
        } else {
            m_bad = true;
        }
        return previous;
    }
    if (key == "NAME") {
        if (!m_hasNumber)
            return std::nullopt; // a name without a number belongs to no call we know
        // A withheld or unavailable number has already set m_name to its label, and that label
        // wins over the device's NAME.
        if (value && m_name.isEmpty())
            m_name = *value;
        return finish();
    }
    return std::nullopt;
}

// ---- Ethernet unit

std::optional<CallReport> parseEthernetDatagram(QByteArrayView datagram)
{
    // Because the prefix holds no '$', a found dollar is at least 5, so the header slice below is
    // never negative.
    if (datagram.size() > MaxDatagram || !datagram.startsWith("^^<U>"))
        return std::nullopt;
    const qsizetype dollar = QByteArrayView(datagram).indexOf('$');
    if (dollar < 0 || dollar > 64)
        return std::nullopt;
    // The header carries the unit number and, after "<S>", its serial; the
    // unit is named by them when they are plain digits.
    const QByteArrayView header = datagram.sliced(5, dollar - 5);
    const qsizetype s = header.indexOf("<S>");
    const QByteArrayView unit = s < 0 ? header : header.first(s);
    const QByteArrayView serial = s < 0 ? QByteArrayView() : header.sliced(s + 3);

    QByteArrayView text = datagram.sliced(dollar + 1);
    // Trailing CR, LF and NUL are cut first; printable() would reject the whole body for them.
    while (!text.isEmpty() && (text.back() == '\r' || text.back() == '\n' || text.back() == '\0'))
        text.chop(1);
    const std::optional<QString> body = printable(text, MaxDatagram);
    if (!body)
        return std::nullopt;
    // For "01 I S 0000 G A1 03/15 02:27 PM 5550100 Name", group 1 is the line, 2 to 5 are I, S,
    // 0000, G, 7 to 9 are date, time and PM, 10 is the number and 11 the optional name.
    static const QRegularExpression record(QStringLiteral(
        "^(\\d{1,2}) ([IO]) ([SE]) (\\d{4}) ([GB]) (\\S{1,4}) (\\d\\d/\\d\\d) (\\d\\d:\\d\\d) ([AP]M) +(\\S*)(?: +(.*?))? *$"));
    const QRegularExpressionMatch m = record.match(*body);
    if (!m.hasMatch())
        return std::nullopt;
    if (m.captured(2) != QLatin1String("I") || m.captured(3) != QLatin1String("S") || m.captured(5) != QLatin1String("G"))
        return std::nullopt;
    CallReport r;
    const auto digits = [](QByteArrayView v) {
        for (char c : v)
            if (c < '0' || c > '9')
                return false;
        return v.size() <= 16;
    };
    // An empty part passes digits(). Header "01<S>12345" gives "12345", "01" alone gives "01", and
    // "A1" gives an empty device id.
    r.deviceId = digits(unit) && digits(serial) ? QString::fromLatin1(serial.isEmpty() ? unit : serial) : QString();
    // The round trip through int drops leading zeros: "01" becomes "1".
    r.line = QString::number(m.captured(1).toInt());
    const QString number = m.captured(10);
    // Units print withheld and unknown callers as words ("Private").
    r.phoneNumber = isPlausibleNumber(number) ? number : QString();
    r.dateTime = m.captured(7) + QLatin1Char(' ') + m.captured(8) + QLatin1Char(' ') + m.captured(9);
    r.otherText = m.captured(11).left(MaxText);
    // For "Private" the number is rejected and no name follows, so the word itself becomes
    // otherText.
    if (r.phoneNumber.isEmpty() && r.otherText.isEmpty())
        r.otherText = number.left(MaxText);
    return r;
}

// ---- manager interface

QList<ManagerParser::Message> ManagerParser::feed(QByteArrayView bytes)
{
    QList<Message> out;
    for (const QByteArray &line : m_lines.feed(bytes)) {
        // Whatever the first line holds is taken as the banner, cut to 64 bytes.
        if (!m_bannerSeen) {
            m_bannerSeen = true;
            m_banner = line.left(MaxText);
            continue;
        }
        if (line.isEmpty()) {
            // Consecutive blank lines produce no empty messages; an overfull message is dropped
            // whole.
            if (!m_overfull && !m_current.isEmpty())
                out.append(m_current);
            m_current.clear();
            m_overfull = false;
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // A colon at position 0 would give an empty key, so that line is skipped as well.
        if (colon <= 0)
            continue; // not a field: dropped, the message goes on
        // Checked before inserting, so once 64 fields are held even a repeated key marks the
        // message overfull; below that, a repeated key replaces its earlier value.
        if (m_current.size() >= MaxManagerFields) {
            m_overfull = true;
            continue;
        }
        m_current.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return out;
}

// ---- simulator

namespace {
constexpr char SimulatorMagic[] = "KURYON-CAGRI";
}

QByteArray encodeSimulatorCall(const QString &line, const QString &number)
{
    return QByteArray(SimulatorMagic) + '\n' + line.toUtf8() + '\n' + number.toUtf8() + '\n';
}

std::optional<CallReport> parseSimulatorDatagram(QByteArrayView datagram)
{
    if (datagram.size() > 256)
        return std::nullopt;
    const QList<QByteArray> parts = datagram.toByteArray().split('\n');
    // The closing newline makes the fourth part empty; any further newline changes the count and
    // rejects the message.
    if (parts.size() != 4 || parts[0] != SimulatorMagic || !parts[3].isEmpty())
        return std::nullopt;
    const std::optional<QString> line = printable(parts[1], 16);
    const QString number = QString::fromLatin1(parts[2]);
    // isPlausibleNumber admits only ASCII, so the Latin-1 reading of the number cannot let other
    // bytes through.
    if (!line || line->trimmed().isEmpty() || !isPlausibleNumber(number))
        return std::nullopt;
    CallReport r;
    r.deviceId = QStringLiteral("0");
    r.line = *line;
    r.phoneNumber = number;
    return r;
}

} // namespace calls
