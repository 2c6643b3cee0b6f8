#pragma once
// The reversible radix-64 coding used for the remembered login password in
// Acilis.ini. It only keeps the password from being read at a glance; it is
// not encryption.
#include <QString>

namespace app {

// Packs the 8-bit character codes into 6-bit groups, each written as one
// character of "A-Za-z0-9+/"; no padding, so n characters give ceil(8n/6).
// Only the low 8 bits of each code are kept: check CanEncodeText first.
QString EncodeText(const QString &text);

// The inverse of EncodeText. Decoding stops at the first character outside
// the alphabet and returns what was decoded up to there; leftover bits are
// dropped.
QString DecodeText(const QString &coded);

// True when every character's code is below 256, so that decoding gives the
// text back. Several Turkish letters (ş, ğ, ı, İ, Ş, Ğ) are above.
bool CanEncodeText(const QString &text);

} // namespace app
