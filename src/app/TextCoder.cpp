/*
 * Reversible radix-64 coding of text whose characters' codes fit in 8 bits. Example: "Ma" is 0x4D
 * 0x61, which splits into 6-bit groups 19 and 22. The four leftover bits are padded to 4, giving
 * "TWE"; decoding "TWE" gives back "Ma" and drops two zero bits.
 */
#include "app/TextCoder.h"

#include <algorithm>

namespace app {

namespace {
constexpr char16_t Alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int alphabetIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return 26 + (u - u'a');
    if (u >= u'0' && u <= u'9')
        return 52 + (u - u'0');
    if (u == u'+')
        return 62;
    if (u == u'/')
        return 63;
    return -1;
}
} // namespace

QString EncodeText(const QString &text)
{
    QString out;
    // (8n + 5) / 6 is ceil(8n / 6), the exact output length.
    out.reserve((text.size() * 8 + 5) / 6);
    unsigned acc = 0;
    int bits = 0;
    for (QChar c : text) {
        acc = (acc << 8) | (c.unicode() & 0xFFu);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += QChar(Alphabet[acc >> bits]);
            // Only the bits not yet written remain, so acc stays below 2^bits.
            acc &= (1u << bits) - 1;
        }
    }
    if (bits > 0)
        out += QChar(Alphabet[acc << (6 - bits)]);
    return out;
}

QString DecodeText(const QString &coded)
{
    QString out;
    out.reserve(coded.size() * 6 / 8);
    unsigned acc = 0;
    int bits = 0;
    for (QChar c : coded) {
        const int index = alphabetIndex(c);
        if (index < 0)
            break;
        acc = (acc << 6) | static_cast<unsigned>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Each complete byte becomes one character with a code below 256.
            out += QChar(static_cast<char16_t>((acc >> bits) & 0xFFu));
            acc &= (1u << bits) - 1;
        }
    }
    return out;
}

bool CanEncodeText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
}

} // namespace app
