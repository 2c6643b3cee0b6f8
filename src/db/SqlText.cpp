/*
 * Tokenizes SQL text with SqlScanner and builds every other helper here on that token stream, so
 * quotes, comments and q-strings are never mistaken for clauses, parameters or terminators.
 * splitScript collects token text into a buffer that is flushed at each terminator, and a SET TERM
 * statement changes the scanner's terminator partway through the scan. scanSelect records the
 * offsets of top-level clauses, and withoutOrderBy, orderByItems and addCondition use them to cut
 * and rejoin the original text. foldTurkish, foldSqlExpression and containsPattern prepare
 * case-folded text and patterns for a LIKE search.
 */
#include "db/SqlText.h"

#include <QRegularExpression>
#include <utility>

namespace db {

namespace {

// Characters that continue a word; $ is included so a name such as RDB$RELATIONS scans as one
// word.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Compares the whole token case-insensitively, so "BYE" never counts as "BY" because callers pass
// complete word tokens.
bool isWord(QStringView text, const char *keyword)
{
    return text.compare(QLatin1StringView(keyword), Qt::CaseInsensitive) == 0;
}

// The closing character of a q'{...}' string for its opening one.
QChar closingOf(QChar open)
{
    switch (open.unicode()) {
    case u'(': return u')';
    case u'[': return u']';
    case u'{': return u'}';
    case u'<': return u'>';
    default: return open;
    }
}

} // namespace

SqlScanner::SqlScanner(QStringView sql, const QString &terminator) : m_sql(sql), m_term(terminator) {}

// Just past the quote closing the string or name opened at from - 1; a
// doubled quote stands for itself.
qsizetype SqlScanner::endOfQuoted(qsizetype from, QChar quote) const
{
    const qsizetype n = m_sql.size();
    // For 'a''b' scanned from a, j stops at the first quote, sees the second one and skips it,
    // then returns one past the last quote.
    for (qsizetype j = from; j < n; ++j) {
        if (m_sql[j] != quote)
            continue;
        if (j + 1 < n && m_sql[j + 1] == quote)
            ++j;
        else
            return j + 1;
    }
    return n;
}

// Picks the kind from the first one or two characters, in this order: comments, strings and quoted
// names are tested before the terminator so a ';' inside them stays part of them, and the
// terminator is tested before words so a word-like terminator chosen by SET TERM still wins.
SqlToken SqlScanner::next()
{
    using Kind = SqlToken::Kind;
    const qsizetype n = m_sql.size();
    const qsizetype i = m_pos;
    SqlToken t{Kind::End, i, i};
    if (i >= n)
        return t;
    const QChar c = m_sql[i];
    const QChar c1 = i + 1 < n ? m_sql[i + 1] : QChar();
    qsizetype j = i + 1;
    if (c == u'-' && c1 == u'-') {
        t.kind = Kind::LineComment;
        // The comment stops before the line break, which is then scanned as Space.
        j = m_sql.indexOf(u'\n', i);
        if (j < 0)
            j = n;
    } else if (c == u'/' && c1 == u'*') {
        t.kind = Kind::BlockComment;
        j = m_sql.indexOf(u"*/", i + 2);
        j = j < 0 ? n : j + 2;
    } else if (c == u'\'') {
        t.kind = Kind::String;
        j = endOfQuoted(i + 1, c);
    } else if (c == u'"') {
        t.kind = Kind::QuotedName;
        j = endOfQuoted(i + 1, c);
    } else if ((c == u'q' || c == u'Q') && c1 == u'\'' && i + 2 < n) {
        t.kind = Kind::String;
        const QChar close = closingOf(m_sql[i + 2]);
        j = i + 3;
        // Looks for the closing delimiter directly followed by a quote: in q'{a}b}' the first } is
        // followed by b, so scanning continues to the second one; with no match the string runs to
        // the end.
        while (j + 1 < n && !(m_sql[j] == close && m_sql[j + 1] == u'\''))
            ++j;
        j = j + 1 < n ? j + 2 : n;
    } else if (!m_term.isEmpty() && m_sql.sliced(i).startsWith(m_term)) {
        t.kind = Kind::Terminator;
        j = i + m_term.size();
    } else if (c.isSpace()) {
        t.kind = Kind::Space;
        while (j < n && m_sql[j].isSpace())
            ++j;
    } else if (isWordChar(c)) {
        t.kind = Kind::Word;
        while (j < n && isWordChar(m_sql[j]))
            ++j;
    } else if (c == u':' && (c1.isLetter() || c1 == u'_')) {
        t.kind = Kind::Parameter;
        j = i + 2;
        while (j < n && isWordChar(m_sql[j]))
            ++j;
    } else {
        t.kind = Kind::Symbol;
    }
    // Every branch advances at least one character, so callers' loops always reach End; m_pos lets
    // each call continue where the last one stopped.
    t.end = m_pos = j;
    return t;
}

QStringList splitScript(const QString &script)
{
    using Kind = SqlToken::Kind;
    // Matched against the whole trimmed statement, so SET TERM is recognised only when it stands
    // alone between terminators.
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    SqlScanner scanner(script, QStringLiteral(";"));
    QString cur;
    // The terminator token itself is never appended. flush runs before the next token is scanned,
    // so "SET TERM ^ ;" makes a following procedure body end at ^ with its inner ; kept.
    auto flush = [&] {
        const QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty())
            return;
        // "SET TERM ^ ;" ends with the old terminator and chooses the next.
        const auto m = setTerm.match(s);
        if (m.hasMatch())
            scanner.setTerminator(m.captured(1));
        else
            out << s;
    };
    for (SqlToken t = scanner.next(); t.kind != Kind::End; t = scanner.next()) {
        if (t.kind == Kind::Terminator)
            flush();
        else if (t.kind != Kind::LineComment)
            cur += scanner.text(t); // block comments stay: harmless inside PSQL bodies
    }
    // Text after the last terminator still forms a statement.
    flush();
    return out;
}

// Copies every token unchanged except parameters, so ":ID" inside a string or comment stays
// literal. Names are appended once per occurrence: "A = :x OR B = :X" gives "A = ? OR B = ?" and
// the names X, X, which matches positional binding.
QString parseNamedParams(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    SqlScanner scanner(sql);
    for (SqlToken t = scanner.next(); t.kind != SqlToken::Kind::End; t = scanner.next()) {
        if (t.kind != SqlToken::Kind::Parameter) {
            out += scanner.text(t);
            continue;
        }
        if (names)
            names->append(scanner.text(t).sliced(1).toString().toUpper());
        out += u'?';
    }
    return out;
}

SelectParts scanSelect(const QString &s)
{
    using Kind = SqlToken::Kind;
    SelectParts p;
    int depth = 0;
    int lastWord = -1; // a top-level GROUP or ORDER waiting for its BY
    QStringView lastText;
    SqlScanner scanner(s);
    for (SqlToken t = scanner.next(); t.kind != Kind::End; t = scanner.next()) {
        const QStringView text = scanner.text(t);
        if (t.kind == Kind::Space || t.kind == Kind::LineComment || t.kind == Kind::BlockComment)
            continue;
        const int pos = static_cast<int>(t.begin);
        // The pending ORDER or GROUP lasts for exactly one significant token, so BY must follow it
        // directly.
        const int waiting = std::exchange(lastWord, -1);
        if (t.kind == Kind::Symbol && text == u"(")
            ++depth;
        else if (t.kind == Kind::Symbol && text == u")")
            --depth;
        // Parentheses are counted before this test, so their contents are at depth 1 or more and
        // subquery clauses are ignored.
        if (depth != 0 || t.kind != Kind::Word)
            continue;
        if (waiting >= 0 && isWord(text, "BY")) {
            // orderBy is taken even after a UNION, while groupBy, from and where count only before
            // the first UNION.
            if (isWord(lastText, "ORDER")) {
                p.orderBy = waiting;
                p.orderByList = static_cast<int>(t.end);
            } else if (p.unionAt < 0) {
                p.groupBy = waiting;
            }
        } else if (isWord(text, "GROUP") || isWord(text, "ORDER")) {
            lastWord = pos;
            lastText = text;
        } else if (isWord(text, "UNION")) {
            if (p.unionAt < 0)
                p.unionAt = pos;
        } else if (isWord(text, "FROM")) {
            if (p.unionAt < 0 && p.from < 0)
                p.from = pos;
        } else if (isWord(text, "WHERE")) {
            if (p.unionAt < 0)
                p.where = pos;
        } else if (isWord(text, "ROWS") && (p.orderBy >= 0 || p.where >= 0)) {
            p.rows = pos;
        }
    }
    return p;
}

QString withoutOrderBy(const QString &sql)
{
    const SelectParts p = scanSelect(sql);
    // Everything from the cut onward is dropped, so a ROWS clause after ORDER BY goes with it.
    int cut = p.orderBy >= 0 ? p.orderBy : p.rows;
    return cut >= 0 ? sql.left(cut).trimmed() : sql.trimmed();
}

QString orderByItems(const QString &sql)
{
    const SelectParts p = scanSelect(sql);
    if (p.orderBy < 0)
        return {};
    // "SELECT * FROM T ORDER BY ID DESC ROWS 10" gives "ID DESC": the list begins after BY and
    // ends at ROWS.
    const int end = p.rows > p.orderBy ? p.rows : static_cast<int>(sql.size());
    return sql.mid(p.orderByList, end - p.orderByList).trimmed();
}

namespace {

// Text to be followed by more SQL: a line comment at its end would swallow
// what follows, so the line is ended first.
QString endLine(const QString &text)
{
    SqlScanner scanner(text);
    SqlToken::Kind last = SqlToken::Kind::End;
    for (SqlToken t = scanner.next(); t.kind != SqlToken::Kind::End; t = scanner.next())
        if (t.kind != SqlToken::Kind::Space)
            last = t.kind;
    return last == SqlToken::Kind::LineComment ? text + u'\n' : text;
}

} // namespace

// Cuts at the earliest of GROUP BY, ORDER BY and ROWS, then reattaches that tail. "SELECT * FROM T
// WHERE A=1 OR B=2 ORDER BY ID" with "C=3" gives "SELECT * FROM T WHERE (A=1 OR B=2) AND (C=3)
// ORDER BY ID", so the parentheses keep OR from binding across the new condition.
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
        // 5 is the length of the word WHERE.
        const int afterWhere = p.where + 5;
        const QString cond = endLine(head.mid(afterWhere).trimmed());
        head = head.left(afterWhere) + QStringLiteral(" (") + cond + QStringLiteral(") AND (") + condition + QStringLiteral(") ");
    } else {
        head = endLine(head.trimmed()) + QStringLiteral(" WHERE (") + condition + QStringLiteral(") ");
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

// Wraps expr in UPPER, then adds one REPLACE per pair with the first pair innermost; only
// upper-case letters are listed because UPPER has already run.
QString foldSqlExpression(const QString &expr)
{
    // UPPER already maps i and ı to I under UTF8; the rest is replaced.
    QString e = QStringLiteral("UPPER(%1)").arg(expr);
    const char16_t *pairs[][2] = {{u"İ", u"I"}, {u"Ş", u"S"}, {u"Ç", u"C"}, {u"Ğ", u"G"}, {u"Ö", u"O"}, {u"Ü", u"U"}};
    for (auto &pr : pairs)
        e = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(e, QString::fromUtf16(pr[0]), QString::fromUtf16(pr[1]));
    return e;
}

// A search for 50% becomes %50\%%, so the percent sign matches literally.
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
