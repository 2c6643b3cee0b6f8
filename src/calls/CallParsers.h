#pragma once
// The wire formats of the caller-ID back ends, kept apart from their
// transports so each can be fed any bytes. Every parser drops what it does
// not understand, and bounds what it keeps, so a faulty device or a foreign
// sender on the network can neither crash nor bloat the program.
#include "calls/CallReport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <optional>

namespace calls {

// A phone number as a device may send it: digits, '+', '*', '#', blanks,
// '-', '(' and ')', at most 32 characters. Anything else is not a number.
bool isPlausibleNumber(const QString &number);

// Splits a byte stream into lines (CR, LF or both end a line). A line longer
// than maxLine is dropped whole, up to its end.
class LineSplitter {
public:
    explicit LineSplitter(qsizetype maxLine = 256) : m_max(maxLine) {}
    QList<QByteArray> feed(QByteArrayView bytes);
    void reset();

private:
    qsizetype m_max;
    QByteArray m_line;
    bool m_overlong = false;
    bool m_afterCr = false;
};

// The lines a modem sends after "RING" once caller-ID reporting is on:
// "DATE = MMDD", "TIME = HHMM", "NMBR = number" ("P" private, "O" not
// available), "NAME = text". A call is complete with its NAME line, with
// the next RING, or when finish() is called (the backend's short timer,
// for modems that send no name).
class ModemCallAssembler {
public:
    explicit ModemCallAssembler(QString line = QStringLiteral("1")) : m_line(std::move(line)) {}
    // Returns a call completed by this line. Lines that are no caller-ID
    // field are left to the caller (isCallerIdLine tells them apart).
    std::optional<CallReport> take(const QByteArray &line);
    std::optional<CallReport> finish();
    bool pending() const { return m_hasNumber; }
    static bool isCallerIdLine(const QByteArray &line);

private:
    void clear();
    QString m_line;
    QString m_date, m_time, m_number, m_name;
    bool m_hasNumber = false;
    bool m_bad = false;
};

// One datagram of an Ethernet caller-ID unit:
//   "^^<U>" unit "<S>" serial "$" then the text fields
//   line, I/O, S/E, duration, checksum G/B, rings, MM/DD, hh:mm, AM/PM,
//   number, name
// Only an inbound start record with a good checksum is a call.
std::optional<CallReport> parseEthernetDatagram(QByteArrayView datagram);

// The manager interface's text protocol: a banner line, then messages of
// "Key: Value" lines ended by an empty line. Oversized lines and messages
// with too many fields are dropped.
class ManagerParser {
public:
    using Message = QHash<QByteArray, QByteArray>;
    QList<Message> feed(QByteArrayView bytes);
    QByteArray banner() const { return m_banner; }

private:
    LineSplitter m_lines{1024};
    Message m_current;
    bool m_overfull = false;
    bool m_bannerSeen = false;
    QByteArray m_banner;
};

// The local simulator's datagram: "KURYON-CAGRI\n<line>\n<number>\n".
QByteArray encodeSimulatorCall(const QString &line, const QString &number);
std::optional<CallReport> parseSimulatorDatagram(QByteArrayView datagram);

} // namespace calls
