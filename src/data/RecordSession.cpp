#include "data/RecordSession.h"

#include "data/DataModule.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Transaction.h"

namespace data {

RecordSession::RecordSession(TFrm_DataModule &dm, QObject *parent)
    : QObject(parent), m_dm(dm), m_tr(dm.newWindowTransaction())
{
    // The connection is going away: what the window had not saved is dropped,
    // as with "İptal", before the attachment closes under it.
    connect(&dm, &TFrm_DataModule::aboutToDisconnect, this, &RecordSession::dropForDisconnect);
}

RecordSession::~RecordSession()
{
    // The datasets hold statements of this transaction: they go first.
    qDeleteAll(m_datasets);
    m_datasets.clear();
    try {
        m_tr->rollback();
    } catch (const db::Error &) {
        // A lost connection has nothing left to undo.
    }
}

db::Dataset *RecordSession::copy(const db::Dataset &shared)
{
    db::Dataset *ds = m_dm.copyDataset(shared, *m_tr, nullptr);
    m_datasets << ds;
    return ds;
}

db::Dataset *RecordSession::create()
{
    auto *ds = new db::Dataset(m_dm.IBDatabase, *m_tr);
    m_datasets << ds;
    return ds;
}

void RecordSession::closeAll()
{
    for (db::Dataset *ds : m_datasets)
        ds->close();
}

void RecordSession::cancel()
{
    closeAll();
    m_tr->rollback();
}

void RecordSession::dropForDisconnect()
{
    try {
        cancel();
    } catch (const db::Error &) {
        // The connection closes anyway; what could not be undone is not kept.
    }
}

} // namespace data
