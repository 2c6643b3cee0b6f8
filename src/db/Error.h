#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the database layer. message() is the server's own text,
// which windows show as it is.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message, const QString &sqlState = {}, long code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState), m_code(code)
    {
    }
    const QString &message() const { return m_message; }
    const QString &sqlState() const { return m_sqlState; }
    // The first Firebird error code of the status vector (isc_...), 0 when ours.
    long code() const { return m_code; }

private:
    QString m_message;
    QString m_sqlState;
    long m_code;
};

} // namespace db
