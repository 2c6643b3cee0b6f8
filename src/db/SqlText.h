#pragma once
// Small helpers for composing select statements at run time without ever
// splicing user text into them.
#include <QString>

namespace db {

// Positions of the top-level clauses of a select (outside parentheses,
// quotes and comments); -1 when absent.
struct SelectParts {
    int where = -1;
    int groupBy = -1;
    int orderBy = -1;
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
