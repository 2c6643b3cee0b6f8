#pragma once
// Customer codes and order numbers are short codes counted like an odometer.
#include <QString>

namespace data {

// The successor of a code, of the same length. Digits and capital letters
// count (9 -> 0 and Z -> A carry one place to the left); any other character
// stays as it is and the carry passes over it. When every place wraps the
// code starts again from its lowest value ("999" -> "000").
QString NextCode(const QString &code);

} // namespace data
