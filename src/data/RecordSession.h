#pragma once
// A record window's own transaction on the data module's connection, with
// the window's own copies of the shared datasets it edits. Two record
// windows open at once each hold one, so a failed save or a cancel in one
// never undoes rows the other has posted.
#include <QList>
#include <QObject>
#include <memory>

namespace db {
class Dataset;
class Transaction;
} // namespace db

namespace data {

class TFrm_DataModule;

class RecordSession : public QObject {
    Q_OBJECT
public:
    explicit RecordSession(TFrm_DataModule &dm, QObject *parent = nullptr);
    // Closes the datasets and rolls back whatever was not committed.
    ~RecordSession() override;

    TFrm_DataModule &dataModule() const { return m_dm; }
    db::Transaction &transaction() const { return *m_tr; }

    // The window's copy of a shared dataset definition (select text, update
    // table, key, generator, written columns) on this session's transaction.
    // It follows no master: the window sets its parameters itself.
    db::Dataset *copy(const db::Dataset &shared);
    // An empty dataset on this session's transaction, for statements of the
    // window's own.
    db::Dataset *create();
    const QList<db::Dataset *> &datasets() const { return m_datasets; }

    // "İptal": everything since the last commit is undone and the datasets
    // are closed.
    void cancel();

private:
    void closeAll();
    void dropForDisconnect();

    TFrm_DataModule &m_dm;
    std::unique_ptr<db::Transaction> m_tr;
    QList<db::Dataset *> m_datasets;
};

} // namespace data
