#pragma once
// The one save path of record windows:
//
//     data::SaveScope save(session);   // or (transaction, dm.changes())
//     save.post(*card);                // posts and notes table and key
//     save.commit();                   // commit, then one change signal
//
// Leaving the scope without commit() (an exception from any step) undoes
// the scope's work and publishes nothing; the exception goes on to the
// command runner, which shows it.
#include "data/ChangeNotifier.h"

#include <QString>
#include <QVariant>

namespace db {
class Dataset;
class Transaction;
} // namespace db

namespace data {

class RecordSession;

class SaveScope {
public:
    // Retaining: the window keeps working in its transaction after the save
    // (commit and rollback retaining). Close: the transaction ends.
    enum class Finish { Retaining, Close };
    // What an error undoes. RollBack: the whole transaction, for a window
    // that writes everything inside the scope (a voucher). UndoScope: only
    // what the scope wrote (a savepoint), for a window that posts as it goes
    // and must keep its earlier rows when the save fails (an order card).
    enum class OnError { RollBack, UndoScope };

    SaveScope(db::Transaction &tr, ChangeNotifier &notifier, Finish finish = Finish::Retaining,
              OnError onError = OnError::RollBack);
    explicit SaveScope(RecordSession &session, Finish finish = Finish::Retaining, OnError onError = OnError::RollBack);
    ~SaveScope();
    SaveScope(const SaveScope &) = delete;
    SaveScope &operator=(const SaveScope &) = delete;

    // Posts a pending edit or insert of a dataset on this transaction and
    // notes its table and key (nothing when the dataset is not editing).
    void post(db::Dataset &ds);
    // Deletes the dataset's current row and notes it.
    void remove(db::Dataset &ds);
    // Rows written by a statement of the window's own; a null key stands
    // for rows of the table that cannot be listed.
    void touch(const QString &table, const QVariant &key = QVariant());

    // Commits and then publishes the changes once. A failed commit counts as
    // an error: undone, nothing published, the exception goes on.
    void commit();
    // Undoes the scope's work now (as leaving without commit does).
    void rollback();

    const ChangeSet &changes() const { return m_changes; }
    bool isOpen() const { return !m_done; }

private:
    void undo() noexcept;

    db::Transaction &m_tr;
    ChangeNotifier &m_notifier;
    Finish m_finish;
    OnError m_onError;
    QString m_savepoint;
    ChangeSet m_changes;
    bool m_done = false;
};

} // namespace data
