/*
 * Adapts a Dataset to a Qt table model. Row and column counts and cell values come straight from
 * the dataset. Each structural signal the dataset emits is forwarded as the matching begin/end
 * pair of model notifications. Sorting and fetching more rows are passed back to the dataset,
 * whose reset and append signals then update the views. While no dataset is set, every query
 * returns an empty answer.
 */
#include "db/DatasetModel.h"

namespace db {

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent)
{
    setDataset(dataset);
}

void DatasetModel::setDataset(Dataset *ds)
{
    // The reset brackets the swap so views drop cached indexes. The old connections are cut first
    // so the previous dataset's signals no longer reach this model.
    beginResetModel();
    for (auto &c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_ds = ds;
    if (ds) {
        m_conns << connect(ds, &Dataset::aboutToReset, this, [this] {
            // m_resetting pairs the dataset's reset signals: a second aboutToReset before reset
            // opens no nested reset, and a reset with no aboutToReset before it ends nothing.
            if (!m_resetting) {
                m_resetting = true;
                beginResetModel();
            }
        });
        m_conns << connect(ds, &Dataset::reset, this, [this] {
            if (m_resetting) {
                m_resetting = false;
                endResetModel();
            }
        });
        // The range is inclusive, as beginInsertRows expects: three rows appended at position 10
        // arrive as 10 and 12.
        m_conns << connect(ds, &Dataset::rowsAboutToBeAppended, this, [this](int a, int b) { beginInsertRows({}, a, b); });
        m_conns << connect(ds, &Dataset::rowsAppended, this, [this] { endInsertRows(); });
        m_conns << connect(ds, &Dataset::rowsAboutToBeRemoved, this, [this](int a, int b) { beginRemoveRows({}, a, b); });
        m_conns << connect(ds, &Dataset::rowsRemoved, this, [this] { endRemoveRows(); });
        m_conns << connect(ds, &Dataset::rowChanged, this, [this](int r) {
            // A single notification covers the whole row, from column 0 through the last column.
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
        });
    }
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !m_ds) ? 0 : m_ds->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !m_ds) ? 0 : static_cast<int>(m_ds->columns().size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!m_ds || !index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_ds->value(index.row(), index.column());
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and sections outside the dataset's columns fall back to the base class's
    // default.
    if (!m_ds || orientation != Qt::Horizontal || section < 0 || section >= m_ds->columns().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == FieldNameRole)
        return m_ds->columns()[section].name;
    return {};
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_ds && m_ds->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_ds)
        m_ds->fetchMore();
}

void DatasetModel::sort(int column, Qt::SortOrder order)
{
    // Columns the dataset refuses to sort by are ignored here rather than passed to setSort, which
    // would throw for them.
    if (!m_ds || column < 0 || column >= m_ds->columns().size() || !m_ds->canSortBy(m_ds->columns()[column].name))
        return;
    m_ds->setSort(m_ds->columns()[column].name, order);
}

} // namespace db
