#pragma once
// Customers or products read from a workbook into one group: the import
// window and `kuryon-admin import-customers|import-products` share it.
//
// Every row of the range becomes a new row (no duplicate check; a blank row
// gives a row with only its group), written in the caller's transaction;
// the caller commits once at the end, and rolls back on any exception, so
// an import is stored whole or not at all.
#include "db/Decimal.h"
#include "db/Error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Connection;
class Transaction;
} // namespace db

namespace data {

class Workbook;

enum class ImportKind { Customers, Products };

// A field the import may fill: its column, the label of its box in the
// window ("Telefon 1") and whether the cell must read as a number.
struct ImportField {
    QString column;
    QString label;
    bool number = false;
};

// The fields of a kind, in the window's order. Only these names are ever
// written into a statement.
const QList<ImportField> &importFields(ImportKind kind);
// The table and group column of a kind (CARI / CARI_GRUP_ID, ...).
QString importTable(ImportKind kind);
QString importGroupTable(ImportKind kind);

// A cell that does not fit its field, or a plan that cannot run; the text
// names the row and column.
class ImportError : public db::Error {
public:
    explicit ImportError(const QString &message) : db::Error(message) {}
};

// The operator stopped the import; nothing was kept.
class ImportCancelled {};

struct ImportPlan {
    ImportKind kind = ImportKind::Customers;
    qint64 groupId = -1;
    int firstRow = 1;
    int lastRow = 1;
    // Field -> 1-based column; a field missing or at -1 is not imported.
    QHash<QString, int> columns;
};

// "CARI_ADI=2,TELEFON_1=3": only the kind's field names, each once, each
// with a column number of 1 or more (or -1). Throws ImportError.
QHash<QString, int> parseColumnMap(ImportKind kind, const QString &text);
// "2-4" -> 2 and 4. Throws ImportError.
void parseRowRange(const QString &text, int *first, int *last);
// The group of that name; throws ImportError when there is none or more
// than one.
qint64 findImportGroup(db::Connection &conn, db::Transaction &tr, ImportKind kind, const QString &name);

// Called after each row with the rows done and the rows of the range;
// false stops the import (ImportCancelled is thrown).
using ImportProgress = std::function<bool(int done, int total)>;

// The rows of the range written into tr; returns how many. A start row
// below 1 or a column 0 is refused before anything is written; an end row
// below the start row imports nothing. A cell that does not read as its
// field's number, or is longer than its column, throws ImportError naming
// its row and column.
int importRows(db::Connection &conn, db::Transaction &tr, const Workbook &book, const ImportPlan &plan,
               const ImportProgress &progress = {});

// A price or rate as a shop's sheet holds it: "12,5", "12.5", "1.234,50",
// " 12 "; nullopt when the text is no number.
std::optional<db::Decimal> readImportNumber(const QString &text);

// "Aktarım İşlemi Tamamlandı." and the refusal of a start row below 1.
QString importDoneText();
QString noStartRowText();

} // namespace data
