/*
 * Opens datasets in the given record session: one movement row selected by its key, and every
 * place by key. Each dataset is returned already open.
 */
#include "stock/MovementRows.h"

#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "db/Dataset.h"

namespace stock {

db::Dataset *openMovementRow(data::RecordSession &session, qint64 id)
{
    db::Dataset *ds = session.copy(*session.dataModule().Tbl_Stok_Fis);
    ds->addSql(QStringLiteral("where siparis_stok.id = :ID"));
    ds->setParam(QStringLiteral("ID"), id);
    ds->open();
    return ds;
}

db::Dataset *openPlaces(data::RecordSession &session)
{
    db::Dataset *places = session.create();
    places->setSelectSql(QStringLiteral("select id, teslim_yeri from teslim_yeri order by id"));
    places->open();
    return places;
}

} // namespace stock
