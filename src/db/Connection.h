#pragma once
#include "db/Handle.h"
#include "db/SqlText.h"

#include <QString>

namespace db {

struct ConnectionParams {
    // A local path opens the file embedded; "host:path" or "host/port:path"
    // goes through a Firebird server.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString charset = QStringLiteral("UTF8");
};

// True when the database name addresses a server rather than a local file.
bool isServerPath(const QString &database);

// One attachment to a database. Move-only; closing is automatic.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(Connection &&) noexcept;
    Connection &operator=(Connection &&) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const ConnectionParams &params);
    void close();
    bool isOpen() const;
    const ConnectionParams &params() const { return m_params; }

    // Creates a new, empty database (SQL dialect 3, default charset UTF8,
    // forced writes on) and leaves this connection attached to it.
    void create(const ConnectionParams &params, int pageSize = 16384);

    // Runs a script of statements in one transaction and commits it.
    // Understands "SET TERM x ;", "--" and "/* */" comments.
    void executeScript(const QString &script);

    Firebird::IAttachment *handle() const { return m_att.get(); }

private:
    void attach(const ConnectionParams &params, bool creating, int pageSize);

    fb::Ref<Firebird::IAttachment> m_att;
    ConnectionParams m_params;
};

} // namespace db
