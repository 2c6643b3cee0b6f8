#pragma once
#include "db/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace db {

// Shows a Dataset in a view: one column per select column, raw values in
// Qt::EditRole and Qt::DisplayRole (views format them), on-demand fetching
// passed through, sorting executed by the dataset.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset = nullptr, QObject *parent = nullptr);
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_ds; }

    // Role carrying the column's field name in headerData.
    static constexpr int FieldNameRole = Qt::UserRole + 1;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QPointer<Dataset> m_ds;
    QList<QMetaObject::Connection> m_conns;
    bool m_resetting = false;
};

} // namespace db
