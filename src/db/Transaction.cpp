/*
 * Wraps a Firebird transaction that starts lazily: handle() starts it on first use with a
 * parameter block built from the options, and commit and rollback give up the handle so the next
 * handle() call starts a new one. The retaining variants keep the same handle. WriteGuard rolls
 * back retaining when destroyed unless commitRetaining was called, and it swallows any error
 * because it runs in a destructor.
 */
#include "db/Transaction.h"

#include "db/Connection.h"
#include "db/Fb.h"

#include <ibase.h>

namespace db {

using namespace Firebird;

Transaction::Transaction(Connection &conn, TransactionOptions opts) : m_conn(&conn), m_opts(opts) {}

// An active transaction is rolled back by its holder.
Transaction::~Transaction() = default;

void Transaction::start()
{
    // Refusing a second start keeps a live handle from being overwritten.
    if (m_tra)
        throw Error(QStringLiteral("Transaction is already active"));
    if (!m_conn->isOpen())
        throw Error(QStringLiteral("Veritabanı bağlantısı açık değil"));
    fb::Status st;
    fb::Ref<IXpbBuilder> tpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
    tpb->insertTag(&st, m_opts.readOnly ? isc_tpb_read : isc_tpb_write);
    tpb->insertTag(&st, m_opts.wait ? isc_tpb_wait : isc_tpb_nowait);
    // A lock timeout is added only when waiting, because nowait never waits.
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
    const unsigned length = tpb->getBufferLength(&st);
    const unsigned char *buffer = tpb->getBuffer(&st);
    m_tra.reset(m_conn->handle()->startTransaction(&st, length, buffer));
}

void Transaction::ensureStarted()
{
    if (!m_tra)
        start();
}

ITransaction *Transaction::handle()
{
    ensureStarted();
    return m_tra.get();
}

void Transaction::commit()
{
    if (!m_tra)
        return;
    fb::Status st;
    m_tra->commit(&st); // a failed commit leaves the transaction to roll back
    m_tra.release();
}

void Transaction::commitRetaining()
{
    if (!m_tra)
        return;
    fb::Status st;
    m_tra->commitRetaining(&st);
}

void Transaction::rollback()
{
    if (!m_tra)
        return;
    // QuietStatus lets the failure be checked here rather than thrown at once, so the handle is
    // released before the error is raised.
    fb::QuietStatus st;
    m_tra->rollback(&st);
    ITransaction *t = m_tra.release();
    if (st.failed()) {
        // Nothing is left to undo on a connection that is gone; drop the handle.
        t->release();
        throw fb::toError(&st);
    }
}

void Transaction::rollbackRetaining()
{
    if (!m_tra)
        return;
    fb::Status st;
    m_tra->rollbackRetaining(&st);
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
