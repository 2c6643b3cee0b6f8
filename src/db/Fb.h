#pragma once
// Internal glue to Firebird's object API; not for use outside src/db.
#include "db/Error.h"

#include <firebird/Interface.h>

namespace db::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// A status holder that turns a failed call into db::Error with the
// server's formatted message.
class Status {
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::CheckStatusWrapper *operator&() { return &m_wrapper; }
    Firebird::CheckStatusWrapper *get() { return &m_wrapper; }
    bool failed() const;
    void check();            // throws db::Error when the last call failed
    [[noreturn]] void raise();

private:
    Firebird::IStatus *m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

} // namespace db::fb
