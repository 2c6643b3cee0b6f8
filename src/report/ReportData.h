#pragma once
// The rows a report is filled from: named datasets read once before the
// report is made (Fr_Firma, Rp1 to Rp4, and Fr_Rapor, Fr_Rapor_Ust,
// Fr_Rapor_Alt, which no command fills and which give no rows).
#include "data/CellFormatter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Dataset;
class Connection;
class Transaction;
class Query;
} // namespace db

namespace report {

struct DataSet {
    QString name;
    QStringList fields; // upper case
    QList<QVector<QVariant>> rows;

    int fieldIndex(const QString &field) const; // case-insensitive, -1 when missing
    QVariant value(int row, const QString &field) const;
    // Reads every row of an executed select.
    void readAll(db::Query &q);
    // Every row a dataset has read (the caller fetches what it needs).
    static DataSet fromDataset(const db::Dataset &ds, const QString &name);
};

struct ReportData {
    // Every name a template may use, in the order the designer lists them.
    static QStringList knownNames();

    QHash<QString, DataSet> sets;
    // The cell formatter of the firm: money and quantity formats.
    data::CellFormatter formatter;

    const DataSet *find(const QString &name) const; // case-insensitive
    void set(DataSet ds);
    // Adds the unbound names with no rows, keeping what is already there.
    void addUnbound();
};

// --- reading the datasets --------------------------------------------------

// The order printout: Rp1 (the order with the customer's code, name,
// picture and notes, and the courier's name), Rp2 (lines with product name
// and unit), Rp3 (collections with payment type and place), Rp4 (the
// customer's phone, notes and balance; no row without a customer). Read in
// the transaction given, so an order card's unsaved lines are printed.
// Returns false when there is no order with that id.
bool readOrder(db::Connection &c, db::Transaction &tr, qint64 orderId, ReportData &out);
// The id of the order with that number (the newest one when several), -1
// when none.
qint64 orderIdByNumber(db::Connection &c, db::Transaction &tr, const QString &number);

// The day-end lines (Rp1) of the orders dated from..to, both included.
void readDayEnd(db::Connection &c, db::Transaction &tr, const QDate &from, const QDate &to, ReportData &out);
// The select text of the day-end lines: the orders of the period are
// found on the date index first and their lines joined to them; the rows
// are those of the form that starts from every line (dayEndSelectByLines).
QString dayEndSelect();
QString dayEndSelectByLines();

// Fr_Firma from a registry's FIRMA_TANIM row, one row or none.
DataSet firmFromRecord(const QVariantMap &record);
DataSet firmFromRegistry(db::Connection &registry, db::Transaction &tr, const QString &firmCode);

} // namespace report
