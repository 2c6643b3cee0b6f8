#pragma once
// Reading SQL text: one scanner for scripts, named parameters and selects,
// and small helpers for composing selects at run time without ever splicing
// user text into them.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace db {

// One piece of SQL text; begin/end index the scanned text.
struct SqlToken {
    enum class Kind {
        End,          // nothing left
        Space,        // blanks and line breaks
        LineComment,  // "-- ..." up to the line break
        BlockComment, // "/* ... */"
        String,       // '...' with '' inside, or q'{...}'
        QuotedName,   // "..." with "" inside
        Word,         // keyword, name or number
        Parameter,    // ":NAME"
        Symbol,       // any other single character
        Terminator,   // the statement terminator, when one is set
    };
    Kind kind = Kind::End;
    qsizetype begin = 0;
    qsizetype end = 0;
};

// Walks SQL text one token at a time. Unterminated strings and comments run
// to the end of the text. With a terminator set (";", or what SET TERM
// chose), the terminator outside strings and comments is a token of its own.
class SqlScanner {
public:
    explicit SqlScanner(QStringView sql, const QString &terminator = {});
    SqlToken next();
    void setTerminator(const QString &terminator) { m_term = terminator; }
    QStringView text(const SqlToken &t) const { return m_sql.sliced(t.begin, t.end - t.begin); }

private:
    qsizetype endOfQuoted(qsizetype from, QChar quote) const;
    QStringView m_sql;
    qsizetype m_pos = 0;
    QString m_term;
};

// Splits a script into statements. Understands "SET TERM x ;", "--" and
// "/* */" comments; line comments are dropped.
QStringList splitScript(const QString &script);

// Parses ":NAME" parameters out of a statement (outside quotes and comments)
// and returns the text with "?" in their place; names are upper-cased and a
// name may repeat.
QString parseNamedParams(const QString &sql, QStringList *names);

// Positions of the top-level clauses of a select (outside parentheses,
// quotes and comments); -1 when absent.
struct SelectParts {
    int from = -1;
    int where = -1;
    int groupBy = -1;
    int orderBy = -1;
    int orderByList = -1; // first character after ORDER BY
    int rows = -1;
    int unionAt = -1;
};
SelectParts scanSelect(const QString &sql);

// The statement without its top-level ORDER BY (and ROWS) clause.
QString withoutOrderBy(const QString &sql);
// The top-level ORDER BY items ("ID DESC"), empty when none.
QString orderByItems(const QString &sql);
// Adds a condition to the top-level WHERE (creating it when missing).
QString addCondition(const QString &sql, const QString &condition);

// Turkish-aware case folding used on both sides of a search: İ, I, ı, i
// become I; Ş S, Ç C, Ğ G, Ö O, Ü U; everything else upper case.
QString foldTurkish(const QString &text);
// The same folding as an SQL expression over a text expression.
QString foldSqlExpression(const QString &expr);
// A LIKE pattern "%text%" with %, _ and \ escaped (use ESCAPE '\').
QString containsPattern(const QString &foldedText);

} // namespace db
