#pragma once
#include "db/SqlText.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace db {

class Connection;
class Transaction;

// What a result column is, as the database describes it.
struct Column {
    enum class Kind { Integer, Decimal, Double, Text, Date, Time, Timestamp, TextBlob, BinaryBlob, Boolean, Other };
    QString name;      // alias, upper case as the catalogue holds it
    QString field;     // underlying column name, empty for expressions
    QString relation;  // underlying table, empty for expressions
    Kind kind = Kind::Other;
    int scale = 0;     // decimal places of a Decimal column
    int length = 0;    // characters for text columns
};

// Values travel as QVariant: an invalid QVariant is NULL; qint64/int,
// db::Decimal, double, QString, QDate, QTime, QDateTime, QByteArray (binary
// blob) and bool. Values are always bound, never written into the text.
class Query {
public:
    Query(Connection &conn, Transaction &tr);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // namedParams false sends the text as it is (PSQL bodies use :VARIABLE).
    void prepare(const QString &sql, bool namedParams = true);
    bool isPrepared() const;
    const QString &sql() const { return m_sql; }
    const QStringList &paramNames() const { return m_paramNames; }
    bool hasParam(const QString &name) const;
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams();

    // Executes the prepared statement; a select opens its cursor.
    void execute();
    void execute(const QString &sql) { prepare(sql); execute(); }
    bool isSelect() const;
    bool next();
    void close();
    bool isOpen() const;

    int columnCount() const;
    const QVector<Column> &columns() const;
    int columnIndex(const QString &name) const; // case-insensitive, -1 when missing
    QVariant value(int i) const;
    QVariant value(const QString &name) const;
    const QVector<QVariant> &row() const { return m_row; }
    qint64 rowsAffected() const { return m_affected; }

    Transaction &transaction() const { return *m_tr; }
    void setTransaction(Transaction &tr);

    // Convenience: the first column of the first row, or NULL.
    static QVariant scalar(Connection &conn, Transaction &tr, const QString &sql,
                           const QHash<QString, QVariant> &params = {});
    // Convenience: one statement in a transaction of its own, committed.
    static void executeCommitted(Connection &conn, const QString &sql, const QHash<QString, QVariant> &params = {});

private:
    void decodeRow();
    struct Impl;
    std::unique_ptr<Impl> d;
    Connection *m_conn;
    Transaction *m_tr;
    QString m_sql;
    QStringList m_paramNames;
    QHash<QString, QVariant> m_params;
    QVector<QVariant> m_row;
    qint64 m_affected = 0;
};

} // namespace db
