/*
 * Shows a db::Dataset as an editable table. EditGridModel maps dataset records to table rows,
 * formats cells by column kind and writes edits through m_writer. EditGridDelegate picks an editor
 * widget for each kind, and EditGrid is the view. In two-row mode each record takes two rows: a
 * bold title row spanning all columns, then the field row. The dataset's reset, append, remove and
 * change signals become the model's matching signals, and EditGrid keeps its current cell and the
 * dataset's current row in step, guarded by m_syncing.
 */
#include "orders/EditGrid.h"

#include "db/Dataset.h"
#include "db/Values.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

namespace orders {

using Kind = EditColumn::Kind;

EditGridModel::EditGridModel(db::Dataset *ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    connectDataset();
}

db::Dataset *EditGridModel::dataset() const
{
    return m_ds.data();
}

void EditGridModel::connectDataset()
{
    db::Dataset *ds = m_ds;
    // In two-row mode record r takes rows 2r and 2r + 1, so appending records 3 to 4 inserts rows
    // 6 to 9.
    connect(ds, &db::Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(ds, &db::Dataset::reset, this, [this] { endResetModel(); });
    connect(ds, &db::Dataset::rowsAboutToBeAppended, this, [this](int a, int b) {
        beginInsertRows({}, twoRows() ? a * 2 : a, twoRows() ? b * 2 + 1 : b);
    });
    connect(ds, &db::Dataset::rowsAppended, this, [this] { endInsertRows(); });
    connect(ds, &db::Dataset::rowsAboutToBeRemoved, this, [this](int a, int b) {
        beginRemoveRows({}, twoRows() ? a * 2 : a, twoRows() ? b * 2 + 1 : b);
    });
    connect(ds, &db::Dataset::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(ds, &db::Dataset::rowChanged, this, [this](int r) {
        const int first = twoRows() ? r * 2 : r;
        // A changed record is repainted from its first row to its field row across all columns,
        // which in two-row mode covers the title too.
        emit dataChanged(index(first, 0), index(fieldRowOf(r), columnCount() - 1));
    });
}

void EditGridModel::setColumns(const QList<EditColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int EditGridModel::columnOf(const QString &field) const
{
    // Field names match without regard to case; the result is -1 when no column has the field.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void EditGridModel::setTitle(std::function<QString(int)> title)
{
    beginResetModel();
    m_title = std::move(title);
    endResetModel();
}

void EditGridModel::setFormats(const data::NumberFormat &money, const data::NumberFormat &quantity)
{
    m_format.setFormats(money, quantity);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void EditGridModel::setLookup(const QString &field, const QList<data::ValueLabel> &labels)
{
    const int c = columnOf(field);
    // An unknown field is ignored; new labels repaint only that column.
    if (c < 0)
        return;
    m_columns[c].lookup = labels;
    if (rowCount() > 0)
        emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

int EditGridModel::rowCount(const QModelIndex &parent) const
{
    // Without a dataset the table is empty.
    if (parent.isValid() || !m_ds)
        return 0;
    return twoRows() ? m_ds->rowCount() * 2 : m_ds->rowCount();
}

int EditGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QString EditGridModel::displayText(int record, int column) const
{
    const EditColumn &col = m_columns.at(column);
    // Fixed columns show their set text whatever the record holds.
    if (col.kind == Kind::Fixed)
        return col.fixedText;
    const QVariant v = m_ds->value(record, col.field);
    using F = data::CellFormatter::Kind;
    switch (col.kind) {
    case Kind::Money:
        // A column with its own count of decimals (0 or more) formats money with that count and
        // keeps the grid's quantity format. A negative count falls back to the grid's money
        // format.
        if (col.decimals >= 0)
            return data::CellFormatter(data::NumberFormat(col.decimals), m_format.quantity()).text(F::Money, v);
        return m_format.text(F::Money, v);
    case Kind::Quantity:
        return m_format.text(F::Quantity, v);
    case Kind::Date:
        return m_format.text(F::Date, v);
    case Kind::Time:
        return m_format.text(F::Time, v);
    case Kind::Lookup: {
        const int i = data::CellFormatter::labelIndex(col.lookup, v);
        // A value with no label shows blank.
        return i >= 0 ? col.lookup[i].label : QString();
    }
    default:
        return m_format.text(F::Text, v);
    }
}

QVariant EditGridModel::data(const QModelIndex &index, int role) const
{
    if (!m_ds || !index.isValid() || index.column() >= m_columns.size())
        return {};
    const int record = recordOf(index.row());
    const EditColumn &col = m_columns[index.column()];
    if (isTitleRow(index.row())) {
        // Title rows show m_title(record) in column 0 only, which the view spans over the row.
        // They are bold and have no edit value.
        if (role == Qt::DisplayRole)
            return index.column() == 0 ? m_title(record) : QVariant();
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return displayText(record, index.column());
    case Qt::EditRole:
        // EditRole gives the stored value, not the formatted text; the date, time and list editors
        // start from it.
        return col.kind == Kind::Fixed ? QVariant(col.fixedText) : m_ds->value(record, col.field);
    case Qt::FontRole:
        if (col.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (col.kind == Kind::Money || col.kind == Kind::Quantity)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (col.kind == Kind::Fixed)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant EditGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags EditGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only on a field row of an editable column, and only once a writer is set.
    if (!isTitleRow(index.row()) && m_columns[index.column()].editable && m_writer)
        f |= Qt::ItemIsEditable;
    return f;
}

std::optional<QVariant> EditGridModel::readTyped(int column, const QString &text) const
{
    const EditColumn &col = m_columns.at(column);
    const QString t = text.trimmed();
    switch (col.kind) {
    case Kind::Money:
    case Kind::Quantity: {
        // An empty or all-space number is stored as null; text the format can't parse gives no
        // value.
        if (t.isEmpty())
            return QVariant();
        const data::NumberFormat &f = col.kind == Kind::Money ? m_format.money() : m_format.quantity();
        if (auto d = f.parse(t))
            return QVariant::fromValue(*d);
        return std::nullopt;
    }
    case Kind::Text:
        // Text keeps its spaces, but all-space text is stored as null.
        return t.isEmpty() ? QVariant() : QVariant(text);
    default:
        return std::nullopt;
    }
}

bool EditGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const EditColumn &col = m_columns[index.column()];
    QVariant stored;
    switch (col.kind) {
    case Kind::Money:
    case Kind::Quantity:
    case Kind::Text:
        // A value that is already a decimal goes in as it is. Strings are parsed by readTyped, and
        // a failure emits refused with the text and writes nothing.
        if (db::isDecimalValue(value)) {
            stored = value;
        } else if (auto v = readTyped(index.column(), value.toString())) {
            stored = *v;
        } else {
            emit refused(value.toString());
            return false;
        }
        break;
    case Kind::Date:
        // An invalid date or time is stored as null.
        stored = value.toDate().isValid() ? QVariant(value.toDate()) : QVariant();
        break;
    case Kind::Time:
        stored = value.toTime().isValid() ? QVariant(value.toTime()) : QVariant();
        break;
    case Kind::Lookup:
        stored = db::isNullValue(value) ? QVariant() : value;
        break;
    case Kind::Fixed:
        return false;
    }
    // The write goes through m_writer with the record rather than the table row, and its result is
    // returned.
    return m_writer(recordOf(index.row()), col.field, stored);
}

// --- editors -----------------------------------------------------------------

QWidget *EditGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const EditGridModel *>(index.model());
    if (!model)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const EditColumn &col = model->column(index.column());
    switch (col.kind) {
    case Kind::Money:
    case Kind::Quantity: {
        auto *e = new QLineEdit(parent);
        // Digits, the two separators and a sign; whether they make a number
        // is decided when the value is taken.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), e));
        e->setAlignment(Qt::AlignRight);
        return e;
    }
    case Kind::Date: {
        auto *e = new QDateEdit(parent);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        return e;
    }
    case Kind::Time: {
        auto *e = new QTimeEdit(parent);
        e->setDisplayFormat(QStringLiteral("HH:mm"));
        return e;
    }
    case Kind::Lookup: {
        auto *e = new QComboBox(parent);
        e->addItem(QString(), QVariant());
        for (const data::ValueLabel &l : col.lookup)
            e->addItem(l.label, l.value);
        return e;
    }
    case Kind::Text: {
        auto *e = new QLineEdit(parent);
        // A text editor takes the dataset column's length as its limit when that length is above
        // zero.
        const int i = model->dataset()->fieldIndex(col.field);
        if (i >= 0 && model->dataset()->columns()[i].length > 0)
            e->setMaxLength(model->dataset()->columns()[i].length);
        return e;
    }
    case Kind::Fixed:
        break;
    }
    // Fixed columns get no editor.
    return nullptr;
}

void EditGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const EditGridModel *>(index.model());
    if (!model)
        return QStyledItemDelegate::setEditorData(editor, index);
    const QVariant v = index.data(Qt::EditRole);
    if (auto *date = qobject_cast<QDateEdit *>(editor)) {
        const QDate d = data::CellFormatter::dateOf(v);
        // An empty date or time cell opens on today or on the current time.
        date->setDate(d.isValid() ? d : QDate::currentDate());
    } else if (auto *time = qobject_cast<QTimeEdit *>(editor)) {
        const QTime t = data::CellFormatter::timeOf(v);
        time->setTime(t.isValid() ? t : QTime::currentTime());
    } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        int at = 0;
        // The last item whose data equals the value is chosen. A null value, or one no item holds,
        // selects the blank item 0.
        for (int i = 1; i < combo->count(); ++i)
            if (!db::isNullValue(v) && db::compareValues(combo->itemData(i), v) == 0)
                at = i;
        combo->setCurrentIndex(at);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // A line editor starts from the formatted text, trimmed and all selected, so typing
        // replaces it.
        line->setText(model->displayText(model->recordOf(index.row()), index.column()).trimmed());
        line->selectAll();
    }
}

void EditGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (!qobject_cast<EditGridModel *>(model))
        return QStyledItemDelegate::setModelData(editor, model, index);
    QVariant value;
    if (auto *date = qobject_cast<QDateEdit *>(editor))
        value = date->date();
    else if (auto *time = qobject_cast<QTimeEdit *>(editor))
        value = time->time();
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        value = combo->currentData();
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        value = line->text();
    // Nothing changed: nothing to post.
    const QVariant before = index.data(Qt::EditRole);
    // A line editor counts as unchanged when its trimmed text equals the shown text, so a cell
    // left as shown is not parsed and written again. Other editors compare both value and
    // nullness.
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        if (line->text().trimmed() == index.data(Qt::DisplayRole).toString().trimmed())
            return;
    } else if (db::compareValues(value, before) == 0 && db::isNullValue(value) == db::isNullValue(before)) {
        return;
    }
    model->setData(index, value, Qt::EditRole);
}

// --- the view ----------------------------------------------------------------

EditGrid::EditGrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new EditGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid, as in every other field of a record window.
    setTabKeyNavigation(false);
    // Editing starts on any key, on the platform's edit key, or on a click on the already selected
    // cell.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
}

void EditGrid::setGridModel(EditGridModel *model)
{
    m_model = model;
    setModel(model);
    for (int c = 0; c < model->columnCount(); ++c)
        setColumnWidth(c, model->column(c).width);
    // Spans are tied to row numbers in the view, so they are laid out again after every reset,
    // insert and remove.
    connect(model, &QAbstractItemModel::modelReset, this, &EditGrid::applySpans);
    connect(model, &QAbstractItemModel::rowsInserted, this, &EditGrid::applySpans);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &EditGrid::applySpans);
    // The view's current cell moves the dataset's current row, and m_syncing stops the dataset's
    // currentRowChanged from moving the view back.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_syncing || !current.isValid() || !m_model->dataset())
            return;
        m_syncing = true;
        m_model->dataset()->setCurrentRow(m_model->recordOf(current.row()));
        m_syncing = false;
    });
    connect(model->dataset(), &db::Dataset::currentRowChanged, this, &EditGrid::followDataset);
    applySpans();
}

void EditGrid::applySpans()
{
    if (!m_model || !m_model->twoRows())
        return;
    clearSpans();
    const int n = m_model->columnCount();
    // Every even row is a title row and spans all columns; with a single column there is nothing
    // to span.
    for (int r = 0; r < m_model->rowCount(); r += 2)
        if (n > 1)
            setSpan(r, 0, 1, n);
}

void EditGrid::followDataset(int record)
{
    if (m_syncing || record < 0)
        return;
    const QModelIndex cur = currentIndex();
    // If the current cell is already in the record, title row included, it stays put. Otherwise
    // the view goes to the record's field row in the same column.
    if (cur.isValid() && m_model->recordOf(cur.row()) == record)
        return;
    m_syncing = true;
    setCurrentIndex(m_model->index(m_model->fieldRowOf(record), cur.isValid() ? cur.column() : 0));
    m_syncing = false;
}

int EditGrid::currentRecord() const
{
    const QModelIndex cur = currentIndex();
    return cur.isValid() ? m_model->recordOf(cur.row()) : -1;
}

void EditGrid::goToRecord(int record, const QString &field)
{
    if (!m_model || record < 0)
        return;
    int column = field.isEmpty() ? -1 : m_model->columnOf(field);
    // Without a field, or with one the grid doesn't show, the first editable column is taken, and
    // column 0 if none is editable.
    for (int c = 0; column < 0 && c < m_model->columnCount(); ++c)
        if (m_model->column(c).editable)
            column = c;
    const QModelIndex at = m_model->index(m_model->fieldRowOf(record), std::max(column, 0));
    setCurrentIndex(at);
    scrollTo(at);
    // In two-row mode the title row above is scrolled in as well, so the whole record shows.
    if (m_model->twoRows())
        scrollTo(m_model->index(at.row() - 1, 0));
}

void EditGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter outside an editor is taken by the view and reported as enterPressed; while editing, it
    // is left to QTableView.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != QAbstractItemView::EditingState) {
        event->accept();
        emit enterPressed();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace orders
