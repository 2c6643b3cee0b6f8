/*
 * Builds the firm registry module: one connection, one transaction, and four datasets over
 * FIRMA_TANIM and KULLANICI, with models for three of them. The newest instance is remembered for
 * current(). connectTo always detaches first, and disconnect and the destructor tear down in one
 * fixed order.
 */
#include "app/core/TFrm_DataModule_Firma.h"

#include "db/Error.h"

namespace app {

namespace {
TFrm_DataModule_Firma *s_current = nullptr;
}

TFrm_DataModule_Firma *TFrm_DataModule_Firma::current()
{
    return s_current;
}

TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject *parent) : QObject(parent)
{
    // The newest module becomes current; the destructor clears the pointer only if it still points
    // here, so destroying an older module leaves the newer one current.
    s_current = this;
    Tbl_Firma_Tanim = make(QStringLiteral("SELECT * FROM FIRMA_TANIM"), QStringLiteral("FIRMA_TANIM"));
    Tbl_Kullanici = make(QStringLiteral("select * from kullanici"), QStringLiteral("KULLANICI"));
    // An empty table name skips setUpdateTable, so the two login datasets get no update table.
    Tbl_Firmalar = make(QStringLiteral("SELECT * FROM FIRMA_TANIM"), {});
    Tbl_Kullanicilar = make(QStringLiteral("select * from kullanici"), {});
    Tbl_Firmalar->setReadOnly(true);
    Tbl_Kullanicilar->setReadOnly(true);

    Ds_Firma_Tanim = new db::DatasetModel(Tbl_Firma_Tanim, this);
    Ds_Kullanici = new db::DatasetModel(Tbl_Kullanici, this);
    Ds_Firmalar = new db::DatasetModel(Tbl_Firmalar, this);
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma()
{
    if (s_current == this)
        s_current = nullptr;
    // A destructor must not throw, so any failure while detaching is dropped here.
    try {
        disconnect();
    } catch (...) {
    }
}

db::Dataset *TFrm_DataModule_Firma::make(const QString &sql, const QString &table)
{
    auto *ds = new db::Dataset(IBDatabase, IBTransaction, this);
    ds->setSelectSql(sql);
    // Firms and users draw their keys from one generator.
    if (!table.isEmpty())
        ds->setUpdateTable(table, QStringLiteral("ID"), QStringLiteral("GEN_FIRMA_TANIM_ID"));
    // m_all lets disconnect close every dataset, read-only ones included.
    m_all << ds;
    return ds;
}

void TFrm_DataModule_Firma::connectTo(const db::ConnectionParams &params)
{
    disconnect();
    IBDatabase.open(params);
}

void TFrm_DataModule_Firma::disconnect()
{
    // Datasets close before the rollback, and the rollback runs before the database closes, so
    // nothing still reads through a transaction or connection that is gone.
    for (db::Dataset *ds : m_all)
        ds->close();
    try {
        IBTransaction.rollback();
    } catch (const db::Error &) {
        // A lost connection has nothing left to roll back; detach anyway.
    }
    if (IBDatabase.isOpen())
        IBDatabase.close();
}

} // namespace app
