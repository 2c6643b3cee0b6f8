#include "common/CapsLock.h"

#include <QGuiApplication>

#ifdef KURYON_HAVE_X11
#include <QtGui/qguiapplication_platform.h>
// Xlib's macros (None, Bool, Status ...) clash with Qt: include it last.
#include <X11/XKBlib.h>
#endif

namespace common {

#ifdef KURYON_HAVE_X11
namespace {
Display *x11Display()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool capsLocked(Display *display)
{
    // The locked modifiers, not the keyboard LED: a layout may map the LED
    // to something else, the Lock modifier is what makes letters capital.
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return false;
    return (state.locked_mods & LockMask) != 0;
}
} // namespace

bool isCapsLockOn()
{
    Display *display = x11Display();
    return display && capsLocked(display);
}

void ensureCapsLockOn()
{
    Display *display = x11Display();
    if (!display || capsLocked(display))
        return;
    XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
    XFlush(display);
}
#else
bool isCapsLockOn()
{
    return false;
}

void ensureCapsLockOn() {}
#endif

} // namespace common
