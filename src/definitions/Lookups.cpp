/*
 * Holds one table describing the five lookups, built on first use, and answers questions about it.
 * lookupTable finds an entry by kind. The two dataset methods choose which data-module dataset an
 * editor copies. isInUse runs an entry's usage statements in the caller's transaction until one
 * finds a row. The three texts are the messages an editor shows around deleting a row.
 */
#include "definitions/Lookups.h"

#include "data/DataModule.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace definitions {

namespace {
// For example, firstRowOf("KASA", "ODEME_TIPI") gives "select first 1 1 from KASA where ODEME_TIPI
// = :ID", which yields 1 when any row matches. Units pass NAME as the parameter instead of ID.
// Table and column are pasted into the SQL text, so only constant names go here.
QString firstRowOf(const QString &table, const QString &column, const QString &param = QStringLiteral("ID"))
{
    return QStringLiteral("select first 1 1 from %1 where %2 = :%3").arg(table, column, param);
}

// A function-local static, built once on first call. References returned from it stay valid for
// the rest of the program. Only the Units entry sets namedByText, through its trailing true.
const QList<LookupTable> &tables()
{
    // No foreign keys in the firm schema: these are every column that holds
    // a lookup row's key (or a unit's text).
    static const QList<LookupTable> all{
        {Lookup::Units, QStringLiteral("BIRIM"), QStringLiteral("BIRIM"),
         {firstRowOf(QStringLiteral("STOK"), QStringLiteral("BIRIM"), QStringLiteral("NAME"))}, true},
        {Lookup::Places, QStringLiteral("TESLIM_YERI"), QStringLiteral("TESLIM_YERI"),
         {firstRowOf(QStringLiteral("SIPARIS_STOK"), QStringLiteral("TESLIM_YERI")),
          firstRowOf(QStringLiteral("SIPARIS_STOK"), QStringLiteral("KARSI_HESAP")),
          firstRowOf(QStringLiteral("KASA"), QStringLiteral("TESLIM_YERI")),
          firstRowOf(QStringLiteral("KASA"), QStringLiteral("KARSI_HESAP")),
          firstRowOf(QStringLiteral("TANIMLAR"), QStringLiteral("TESLIM_YERI"))}},
        {Lookup::PaymentTypes, QStringLiteral("ODEME_TIPI"), QStringLiteral("ODEME_TIPI"),
         {firstRowOf(QStringLiteral("KASA"), QStringLiteral("ODEME_TIPI"))}},
        {Lookup::Couriers, QStringLiteral("PERSONEL"), QStringLiteral("PERSONEL"),
         {firstRowOf(QStringLiteral("BOLGE"), QStringLiteral("PERSONEL_ID")),
          firstRowOf(QStringLiteral("SIPARIS"), QStringLiteral("PERSONEL_ID")),
          firstRowOf(QStringLiteral("KASA"), QStringLiteral("PERSONEL_ID"))}},
        {Lookup::Regions, QStringLiteral("BOLGE"), QStringLiteral("BOLGE"),
         {firstRowOf(QStringLiteral("CARI"), QStringLiteral("BOLGE_ID"))}},
    };
    // Every Lookup value has exactly one entry, and lookupTable relies on finding it.
    return all;
}
} // namespace

const LookupTable &lookupTable(Lookup kind)
{
    // A linear search over five entries. A kind that is not listed falls back to the first entry,
    // Units.
    for (const LookupTable &t : tables())
        if (t.kind == kind)
            return t;
    return tables().constFirst();
}

db::Dataset *LookupTable::editDataset(data::TFrm_DataModule &dm) const
{
    // Returns the data module's shared dataset, which the editor copies into its own session. The
    // trailing nullptr is reached only for a value outside the enum.
    switch (kind) {
    case Lookup::Units:
        return dm.Tbl_Birim;
    case Lookup::Places:
        return dm.Tbl_Teslim_Yeri;
    case Lookup::PaymentTypes:
        return dm.Tbl_OdemeTipi;
    case Lookup::Couriers:
        return dm.Tbl_Personel_Kayit;
    case Lookup::Regions:
        return dm.Tbl_Bolge_Kayit;
    }
    return nullptr;
}

db::Dataset *LookupTable::listDataset(data::TFrm_DataModule &dm) const
{
    // Only couriers and regions have a separate list dataset. The grid editors list from the same
    // dataset they edit.
    switch (kind) {
    case Lookup::Couriers:
        return dm.Tbl_Personel_Liste;
    case Lookup::Regions:
        return dm.Tbl_Bolge_Liste;
    default:
        return editDataset(dm);
    }
}

bool isInUse(db::Transaction &tr, const LookupTable &table, const QVariant &id, const QVariant &name)
{
    QHash<QString, QVariant> params;
    // Units are matched by their text, so a null or empty name counts as unused. The others are
    // matched by key, so a null key counts as unused. Only the one parameter the statements name
    // is bound.
    if (table.namedByText) {
        const QString text = name.toString();
        if (name.isNull() || text.isEmpty())
            return false;
        params.insert(QStringLiteral("NAME"), text);
    } else {
        if (id.isNull())
            return false;
        params.insert(QStringLiteral("ID"), id);
    }
    // Statements run in table order and the first one that finds a row ends the search. For a
    // place, a hit in SIPARIS_STOK.TESLIM_YERI skips the other four checks.
    for (const QString &sql : table.usedBy) {
        const QVariant found = db::Query::scalar(tr.connection(), tr, sql, params);
        // Only a valid, non-null scalar counts as a use. Anything else means that statement found
        // nothing.
        if (found.isValid() && !found.isNull())
            return true;
    }
    return false;
}

QString inUseText() { return QStringLiteral("Bu kayıt kullanılıyor, silinemez !"); }
QString nothingToDeleteText() { return QStringLiteral("Silinecek kayıt bulunamadı !"); }
QString deleteQuestionText() { return QStringLiteral("Seçili kaydı silmek istiyor musunuz?"); }

} // namespace definitions
