#include "db/Shutdown.h"

#include <ibase.h>

namespace db {

namespace {

// Asked before Firebird shuts down; a non-zero answer cancels that shutdown.
int refuseSignalShutdown(const int reason, const int, void *)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

void keepConnectionsOnSignals()
{
    ISC_STATUS_ARRAY status{};
    fb_shutdown_callback(status, refuseSignalShutdown, fb_shut_confirmation, nullptr);
}

bool closeAllConnections(unsigned timeoutMs)
{
    return fb_shutdown(timeoutMs, fb_shutrsn_app_stopped) == 0;
}

} // namespace db
