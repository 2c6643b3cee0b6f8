#pragma once
// The query criteria of the two order tabs: date range, time range, status,
// source and customer name. Both tabs edit one record, kept for the
// program's run, so a value set on one tab is in force on the other. The
// conditions they make bind every value as a parameter.
#include <QDate>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTime>
#include <QVariant>

namespace data {
class TFrm_DataModule;
}

namespace orders {

class OrderCriteria : public QObject {
    Q_OBJECT
public:
    // The record of this data module's run (made on first use).
    static OrderCriteria &of(data::TFrm_DataModule &dm);

    explicit OrderCriteria(QObject *parent = nullptr) : QObject(parent) {}

    // Null (invalid) values and 0 set no condition.
    QDate ftarih, etarih;
    QTime fsaat, esaat;
    int durum = 0;  // 1..4
    int kaynak = 0; // 1..2
    QString cari;

    // Both dates to today (each time a tab is shown).
    void setToday();
    // Tells every editor of the record that a value changed.
    void notify() { emit changed(); }

signals:
    void changed();
};

// Where the criteria apply in a statement.
struct CriteriaColumns {
    QString date, time, status, source, name;
};

// The conditions of the criteria, one line each, with their parameters.
struct OrderConditions {
    QStringList lines;
    QHash<QString, QVariant> params;
    // The date range ends before it starts: no row can match.
    bool backwardsRange = false;
};

// A range with one end empty sets no condition; the time range applies to
// the time of day on every day of the date range and takes the whole last
// minute; the name is matched anywhere, with the Turkish-aware folding of
// the filter row, "%", "_" and "\" literally.
OrderConditions orderConditions(const OrderCriteria &criteria, const CriteriaColumns &columns);

// What the operator reads for a backwards date range.
QString backwardsRangeText();

} // namespace orders
