#pragma once
// The wiring pictures of the device window, drawn by the program: where the
// telephone lines, the caller-ID device, the telephones and the computer
// meet for each kind of installation.
#include <QPixmap>

namespace calls {

enum class Wiring { SingleLine, TwoLines, FourLines, Adsl, Pbx };

QPixmap wiringPicture(Wiring kind, QSize size = QSize(600, 250));

} // namespace calls
