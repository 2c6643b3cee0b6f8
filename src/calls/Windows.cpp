#include "calls/Windows.h"

#include "common/WindowRegistry.h"

namespace calls {

void registerWindows(common::WindowRegistry &registry)
{
    // The call notification and the device window register here.
    Q_UNUSED(registry);
}

} // namespace calls
