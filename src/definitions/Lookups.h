#pragma once
// The five small tables behind the program's drop-downs, as their editors
// see them: the table, the column holding the name, the data module's
// dataset the editor copies, and where other rows name a row of it.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Dataset;
class Transaction;
} // namespace db

namespace data { class TFrm_DataModule; }

namespace definitions {

enum class Lookup { Units, Places, PaymentTypes, Couriers, Regions };

struct LookupTable {
    Lookup kind;
    QString table;     // upper case, as the change notices name it
    QString nameField; // the column the grid edits
    // Statements finding one row that still names the lookup row, by its
    // :ID (or, for units, by its :NAME: products keep the unit's text).
    QStringList usedBy;
    bool namedByText = false;

    // The shared definition an editor takes its own copy of (record windows
    // and grids: the editable dataset; lists: the list).
    db::Dataset *editDataset(data::TFrm_DataModule &dm) const;
    db::Dataset *listDataset(data::TFrm_DataModule &dm) const;
};

const LookupTable &lookupTable(Lookup kind);

// Whether a row of another table still names the lookup row, as the
// transaction sees the database. A unit without a name is named by nothing.
bool isInUse(db::Transaction &tr, const LookupTable &table, const QVariant &id, const QVariant &name);

// What the operator reads when such a row is to be deleted.
QString inUseText();
QString nothingToDeleteText();
QString deleteQuestionText();

} // namespace definitions
