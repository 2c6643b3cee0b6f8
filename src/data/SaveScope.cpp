/*
 * Wraps a record window's writes in one save. The constructor starts the transaction and, for
 * UndoScope, sets a savepoint. post, remove and touch write rows and collect their table and key
 * pairs, and commit ends the transaction and then publishes the collected set once. Every path
 * that misses a successful commit runs undo, and m_done makes commit and undo each take effect at
 * most once.
 */
#include "data/SaveScope.h"

#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <atomic>

namespace data {

namespace {
QString nextSavepoint()
{
    // A process-wide counter gives each scope its own savepoint name, so scopes on one transaction
    // never share a name.
    static std::atomic<int> counter{0};
    return QStringLiteral("KURYON_KAYIT_%1").arg(++counter);
}

void executeOn(db::Transaction &tr, const QString &sql)
{
    db::Query q(tr.connection(), tr);
    q.prepare(sql, false);
    q.execute();
}
} // namespace

SaveScope::SaveScope(db::Transaction &tr, ChangeNotifier &notifier, Finish finish, OnError onError)
    : m_tr(tr), m_notifier(notifier), m_finish(finish), m_onError(onError)
{
    m_tr.ensureStarted();
    if (m_onError == OnError::UndoScope) {
        m_savepoint = nextSavepoint();
        executeOn(m_tr, QStringLiteral("SAVEPOINT ") + m_savepoint);
    }
}

SaveScope::SaveScope(RecordSession &session, Finish finish, OnError onError)
    : SaveScope(session.transaction(), session.dataModule().changes(), finish, onError)
{
}

SaveScope::~SaveScope()
{
    if (!m_done)
        undo();
}

void SaveScope::post(db::Dataset &ds)
{
    if (!ds.isEditing())
        return;
    ds.post();
    if (!ds.updateTable().isEmpty())
        m_changes.add(ds.updateTable(), ds.keyValue());
}

void SaveScope::remove(db::Dataset &ds)
{
    // The key is read before deleteRow, while the row is still current.
    const QVariant key = ds.keyValue();
    ds.deleteRow();
    if (!ds.updateTable().isEmpty())
        m_changes.add(ds.updateTable(), key);
}

void SaveScope::touch(const QString &table, const QVariant &key)
{
    m_changes.add(table, key);
}

void SaveScope::commit()
{
    if (m_done)
        throw db::Error(QStringLiteral("Kayıt işlemi zaten bitti"));
    try {
        if (m_finish == Finish::Retaining)
            m_tr.commitRetaining();
        else
            m_tr.commit();
    } catch (...) {
        // undo sets m_done, so the destructor does nothing more after the rethrow.
        undo();
        throw;
    }
    m_done = true;
    // After the commit, so a list that re-reads sees the rows.
    m_notifier.publish(m_changes);
}

void SaveScope::rollback()
{
    if (!m_done)
        undo();
}

void SaveScope::undo() noexcept
{
    m_done = true;
    try {
        // The savepoint is used only while the transaction is still running; otherwise the
        // rollback follows Finish.
        if (!m_savepoint.isEmpty() && m_tr.isActive())
            executeOn(m_tr, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
        else if (m_finish == Finish::Retaining)
            m_tr.rollbackRetaining();
        else
            m_tr.rollback();
    } catch (const db::Error &) {
        // Nothing more can be undone on a lost connection; the error that
        // brought us here is the one the operator sees.
    }
}

} // namespace data
