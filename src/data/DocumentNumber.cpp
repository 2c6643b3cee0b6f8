#include "data/DocumentNumber.h"

namespace data {

QString NextCode(const QString &code)
{
    QString next = code;
    for (qsizetype i = next.size() - 1; i >= 0; --i) {
        const char16_t c = next.at(i).unicode();
        if (c == u'9') {
            next[i] = u'0';
        } else if (c >= u'0' && c < u'9') {
            next[i] = QChar(c + 1);
            break;
        } else if (c == u'Z') {
            next[i] = u'A';
        } else if (c >= u'A' && c < u'Z') {
            next[i] = QChar(c + 1);
            break;
        }
        // Anything else (lower case, punctuation, Turkish letters) is not a
        // counting place: it stays and the carry moves on.
    }
    return next;
}

} // namespace data
