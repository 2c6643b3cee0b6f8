#include "db/Transaction.h"

#include "db/Connection.h"
#include "db/Fb.h"

#include <ibase.h>

namespace db {

using namespace Firebird;

Transaction::Transaction(Connection &conn, TransactionOptions opts) : m_conn(&conn), m_opts(opts) {}

Transaction::~Transaction()
{
    if (m_tra) {
        fb::Status st;
        m_tra->rollback(&st);
        if (st.failed())
            m_tra->release();
        m_tra = nullptr;
    }
}

void Transaction::start()
{
    if (m_tra)
        throw Error(QStringLiteral("Transaction is already active"));
    if (!m_conn->isOpen())
        throw Error(QStringLiteral("Veritabanı bağlantısı açık değil"));
    fb::Status st;
    IXpbBuilder *tpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    st.check();
    tpb->insertTag(&st, m_opts.readOnly ? isc_tpb_read : isc_tpb_write);
    tpb->insertTag(&st, m_opts.wait ? isc_tpb_wait : isc_tpb_nowait);
    if (m_opts.wait && m_opts.lockTimeout > 0)
        tpb->insertInt(&st, isc_tpb_lock_timeout, m_opts.lockTimeout);
    switch (m_opts.isolation) {
    case TransactionOptions::Isolation::ReadCommitted:
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, m_opts.recVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
        break;
    case TransactionOptions::Isolation::Snapshot:
        tpb->insertTag(&st, isc_tpb_concurrency);
        break;
    case TransactionOptions::Isolation::Consistency:
        tpb->insertTag(&st, isc_tpb_consistency);
        break;
    }
    st.check();
    ITransaction *t = m_conn->handle()->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    st.check();
    m_tra = t;
}

void Transaction::ensureStarted()
{
    if (!m_tra)
        start();
}

ITransaction *Transaction::handle()
{
    ensureStarted();
    return m_tra;
}

void Transaction::commit()
{
    if (!m_tra)
        return;
    fb::Status st;
    m_tra->commit(&st);
    st.check();
    m_tra = nullptr;
}

void Transaction::commitRetaining()
{
    if (!m_tra)
        return;
    fb::Status st;
    m_tra->commitRetaining(&st);
    st.check();
}

void Transaction::rollback()
{
    if (!m_tra)
        return;
    fb::Status st;
    m_tra->rollback(&st);
    if (st.failed()) {
        m_tra->release();
        m_tra = nullptr;
        st.raise();
    }
    m_tra = nullptr;
}

void Transaction::rollbackRetaining()
{
    if (!m_tra)
        return;
    fb::Status st;
    m_tra->rollbackRetaining(&st);
    st.check();
}

WriteGuard::~WriteGuard()
{
    if (!m_done) {
        try {
            m_tr.rollbackRetaining();
        } catch (...) {
        }
    }
}

void WriteGuard::commitRetaining()
{
    m_tr.commitRetaining();
    m_done = true;
}

} // namespace db
