#pragma once
// Internal glue to Firebird's object API; not for use outside src/db.
#include "db/Error.h"
#include "db/Handle.h"

#include <firebird/Interface.h>

namespace db::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// The db::Error a failed status stands for: the server's formatted text
// (never empty), its SQLSTATE and every error code.
Error toError(Firebird::IStatus *status);

// The status every Firebird call of this layer is made with: the call and
// its check are one step, because the interface methods call
// checkException() as they return and a failure throws db::Error there and
// then. No later call can clear a failure before it is seen.
class Status : public Firebird::BaseStatusWrapper<Status> {
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    static void checkException(Status *status);
};

// A status for clean-up on a path that already failed or must not throw
// (closing, cancelling, rolling back): the outcome is only looked at.
class QuietStatus : public Firebird::BaseStatusWrapper<QuietStatus> {
public:
    QuietStatus();
    ~QuietStatus();
    QuietStatus(const QuietStatus &) = delete;
    QuietStatus &operator=(const QuietStatus &) = delete;
    static void checkException(QuietStatus *) {}
    bool failed() const { return (getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
};

} // namespace db::fb
