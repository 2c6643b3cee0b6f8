#include "customers/Windows.h"

#include "common/WindowRegistry.h"

namespace customers {

void registerWindows(common::WindowRegistry &registry)
{
    (void)registry; // the customer windows register here as they are built
}

} // namespace customers
