#pragma once
// Small pictures of the list grids. Icons come from the desktop's icon theme
// when it has them; otherwise they are drawn here, so a grid always shows a
// tick for "Evet" and a dot for a status even without a theme (tests, bare
// systems).
#include <QColor>
#include <QIcon>
#include <QString>

namespace common::GridIcons {

// The theme's icon, or the fallback when the theme has none.
QIcon themed(const QString &name, const QIcon &fallback);
// A green tick ("Evet").
QIcon tick();
// A filled round dot of the colour (statuses).
QIcon dot(const QColor &color);
// A small sheet of paper (a record carries notes).
QIcon note();

} // namespace common::GridIcons
