#pragma once
#include "db/Handle.h"

#include <QString>

namespace db {

class Connection;

struct TransactionOptions {
    enum class Isolation { ReadCommitted, Snapshot, Consistency };
    Isolation isolation = Isolation::ReadCommitted;
    bool readOnly = false;
    bool wait = false;       // nowait: a lock conflict fails at once
    bool recVersion = true;  // read committed: read the last committed version
    int lockTimeout = 0;     // seconds, with wait only

    TransactionOptions &setReadOnly(bool v = true) { readOnly = v; return *this; }
    TransactionOptions &setWait(bool v = true) { wait = v; return *this; }
    TransactionOptions &setIsolation(Isolation v) { isolation = v; return *this; }
};

// One Firebird transaction. The default parameters are
// write, nowait, rec_version, read_committed. A transaction destroyed while
// active rolls back, so nothing half-done survives an exception.
class Transaction {
public:
    explicit Transaction(Connection &conn, TransactionOptions opts = {});
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void start();
    bool isActive() const { return bool(m_tra); }
    // Starts the transaction when it is not active yet.
    void ensureStarted();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    Connection &connection() const { return *m_conn; }
    Firebird::ITransaction *handle();

private:
    Connection *m_conn;
    TransactionOptions m_opts;
    fb::Ref<Firebird::ITransaction> m_tra; // rolled back when dropped
};

// Rolls a transaction back (retaining) unless commit() was called: for a
// multi-step write on a long-lived transaction.
class WriteGuard {
public:
    explicit WriteGuard(Transaction &tr) : m_tr(tr) { m_tr.ensureStarted(); }
    ~WriteGuard();
    WriteGuard(const WriteGuard &) = delete;
    WriteGuard &operator=(const WriteGuard &) = delete;
    void commitRetaining();

private:
    Transaction &m_tr;
    bool m_done = false;
};

} // namespace db
