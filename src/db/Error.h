#pragma once
#include <QList>
#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the database layer. message() is the server's own text;
// userText() is what the operator reads.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message, const QString &sqlState = {}, long code = 0, QList<long> codes = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState), m_code(code),
          m_codes(std::move(codes))
    {
        if (m_codes.isEmpty() && code != 0)
            m_codes.append(code);
    }
    const QString &message() const { return m_message; }
    const QString &sqlState() const { return m_sqlState; }
    // The first Firebird error code of the status vector (isc_...), 0 when ours.
    long code() const { return m_code; }
    // Every Firebird error code of the status vector, in order.
    const QList<long> &codes() const { return m_codes; }
    bool hasCode(long c) const { return m_codes.contains(c); }

    // The failures an operator meets (lost connection, lock conflict,
    // duplicate or missing key, text too long, missing file, wrong password)
    // as one Turkish sentence; empty for anything else. (ErrorText.cpp)
    QString summary() const;
    // The summary with the server's text under it as detail, or the server's
    // text alone when there is no summary.
    QString userText() const;

private:
    QString m_message;
    QString m_sqlState;
    long m_code;
    QList<long> m_codes;
};

} // namespace db
