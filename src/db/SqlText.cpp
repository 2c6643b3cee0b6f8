#include "db/SqlText.h"

#include <QStringList>

namespace db {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool keywordAt(const QString &s, int i, const QString &kw)
{
    if (i > 0 && isWordChar(s[i - 1]))
        return false;
    if (s.mid(i, kw.size()).compare(kw, Qt::CaseInsensitive) != 0)
        return false;
    const int end = i + static_cast<int>(kw.size());
    return end >= s.size() || !isWordChar(s[end]);
}

// "ORDER BY" with any blanks between the words.
int twoWordsAt(const QString &s, int i, const QString &a, const QString &b)
{
    if (!keywordAt(s, i, a))
        return -1;
    int j = i + static_cast<int>(a.size());
    while (j < s.size() && s[j].isSpace())
        ++j;
    if (j == i + a.size())
        return -1;
    return keywordAt(s, j, b) ? j + static_cast<int>(b.size()) : -1;
}

} // namespace

SelectParts scanSelect(const QString &s)
{
    SelectParts p;
    int depth = 0;
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int e = static_cast<int>(s.indexOf(QStringLiteral("*/"), i + 2));
            i = e < 0 ? n : e + 1;
            continue;
        }
        if (c == u'(') {
            ++depth;
            continue;
        }
        if (c == u')') {
            --depth;
            continue;
        }
        if (depth != 0 || !c.isLetter())
            continue;
        if (p.unionAt < 0 && keywordAt(s, i, QStringLiteral("UNION")))
            p.unionAt = i;
        else if (keywordAt(s, i, QStringLiteral("WHERE")) && p.unionAt < 0)
            p.where = i;
        else if (twoWordsAt(s, i, QStringLiteral("GROUP"), QStringLiteral("BY")) > 0 && p.unionAt < 0)
            p.groupBy = i;
        else if (twoWordsAt(s, i, QStringLiteral("ORDER"), QStringLiteral("BY")) > 0)
            p.orderBy = i;
        else if (keywordAt(s, i, QStringLiteral("ROWS")) && (p.orderBy >= 0 || p.where >= 0))
            p.rows = i;
        // skip the rest of the word
        while (i + 1 < n && isWordChar(s[i + 1]))
            ++i;
    }
    return p;
}

QString withoutOrderBy(const QString &sql)
{
    const SelectParts p = scanSelect(sql);
    int cut = p.orderBy >= 0 ? p.orderBy : p.rows;
    return cut >= 0 ? sql.left(cut).trimmed() : sql.trimmed();
}

QString orderByItems(const QString &sql)
{
    const SelectParts p = scanSelect(sql);
    if (p.orderBy < 0)
        return {};
    const int start = twoWordsAt(sql, p.orderBy, QStringLiteral("ORDER"), QStringLiteral("BY"));
    const int end = p.rows > p.orderBy ? p.rows : static_cast<int>(sql.size());
    return sql.mid(start, end - start).trimmed();
}

QString addCondition(const QString &sql, const QString &condition)
{
    const SelectParts p = scanSelect(sql);
    if (p.unionAt >= 0)
        return sql; // unions are never narrowed this way
    int tail = static_cast<int>(sql.size());
    for (int pos : {p.groupBy, p.orderBy, p.rows})
        if (pos >= 0 && pos < tail)
            tail = pos;
    QString head = sql.left(tail);
    const QString rest = sql.mid(tail);
    if (p.where >= 0) {
        const int afterWhere = p.where + 5;
        QString cond = head.mid(afterWhere).trimmed();
        head = head.left(afterWhere) + QStringLiteral(" (") + cond + QStringLiteral(") AND (") + condition + QStringLiteral(") ");
    } else {
        head = head.trimmed() + QStringLiteral(" WHERE (") + condition + QStringLiteral(") ");
    }
    return head + rest;
}

QString foldTurkish(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case 0x0130: // İ
        case 0x0131: // ı
        case u'i':
            out += u'I';
            break;
        case 0x015E: case 0x015F: out += u'S'; break; // Ş ş
        case 0x00C7: case 0x00E7: out += u'C'; break; // Ç ç
        case 0x011E: case 0x011F: out += u'G'; break; // Ğ ğ
        case 0x00D6: case 0x00F6: out += u'O'; break; // Ö ö
        case 0x00DC: case 0x00FC: out += u'U'; break; // Ü ü
        default:
            out += c.toUpper();
        }
    }
    return out;
}

QString foldSqlExpression(const QString &expr)
{
    // UPPER already maps i and ı to I under UTF8; the rest is replaced.
    QString e = QStringLiteral("UPPER(%1)").arg(expr);
    const char16_t *pairs[][2] = {{u"İ", u"I"}, {u"Ş", u"S"}, {u"Ç", u"C"}, {u"Ğ", u"G"}, {u"Ö", u"O"}, {u"Ü", u"U"}};
    for (auto &pr : pairs)
        e = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(e, QString::fromUtf16(pr[0]), QString::fromUtf16(pr[1]));
    return e;
}

QString containsPattern(const QString &foldedText)
{
    QString esc;
    for (QChar c : foldedText) {
        if (c == u'%' || c == u'_' || c == u'\\')
            esc += u'\\';
        esc += c;
    }
    return u'%' + esc + u'%';
}

} // namespace db
