#pragma once
// Customer names and addresses are typed in capitals; the login switches Caps
// Lock on so the operator need not remember to.

namespace common {

// Switches Caps Lock on if it is off. Works on X11 (Xkb); elsewhere, and in a
// build without X11, it does nothing.
void ensureCapsLockOn();

// Whether Caps Lock is on; false where it cannot be told.
bool isCapsLockOn();

} // namespace common
