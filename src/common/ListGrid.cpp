// The list grid's bands, filter row, sorting and cursor; columns, grouping
// and the layout file are in ListGridLayout.cpp.
#include "common/ListGrid.h"

#include "common/BandView.h"
#include "common/Command.h"
#include "common/FilterHeader.h"
#include "common/FooterBar.h"
#include "common/GridLayoutState.h"
#include "common/Prompt.h"
#include "common/WaitCursor.h"
#include "db/Dataset.h"
#include "db/Error.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

namespace common {

namespace {

// Filter cells of columns that are not text (numbers, dates) take this much.
constexpr int kOtherFilterLength = 100;

// Compares filter term lists in order: column names ignoring case (by upper case), texts exactly.
// applyFilter uses it to skip a query when nothing changed.
bool sameTerms(const QVector<db::Dataset::FilterTerm> &a, const QVector<db::Dataset::FilterTerm> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].column.toUpper() != b[i].column.toUpper() || a[i].text != b[i].text)
            return false;
    return true;
}

} // namespace

QString ListGrid::filterHint()
{
    return FilterHeader::hint();
}

ListGrid::ListGrid(QWidget *parent) : QWidget(parent), m_model(new GridModel(this))
{
    m_selection = new QItemSelectionModel(m_model, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->hide();

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const GridColumn::Band bands[3] = {GridColumn::Band::Left, GridColumn::Band::Middle, GridColumn::Band::Right};
    // Three bands (left, middle, right) share one model and one selection model, so the current
    // row is the same in all of them. Each band has a footer bar below it in the same grid column.
    for (int b = 0; b < 3; ++b) {
        BandView *v = new BandView(this, bands[b]);
        v->setModel(m_model);
        v->setSelectionModel(m_selection);
        m_views[b] = v;
        m_footers[b] = new FooterBar(this, v);
        m_footers[b]->hide();
        layout->addWidget(v, 0, b);
        layout->addWidget(m_footers[b], 1, b);
        // Scrolling any band vertically moves the other bands through syncVertical.
        connect(v->verticalScrollBar(), &QScrollBar::valueChanged, this, &ListGrid::syncVertical);
        connect(v->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
            // The outer bar always copies the middle view's range, whichever band's range changed.
            QScrollBar *master = m_views[1]->verticalScrollBar();
            m_vbar->setRange(master->minimum(), master->maximum());
            m_vbar->setPageStep(master->pageStep());
            m_vbar->setSingleStep(1);
            syncVertical(master->value());
        });
        connect(v->header(), &QHeaderView::sectionResized, this, [this, v](int logical, int, int size) {
            // A width is remembered only for visible sections with a positive size, so hiding a
            // column (size 0) keeps its last width in m_widths.
            if (size > 0 && !v->header()->isSectionHidden(logical) && logical < m_widths.size())
                m_widths[logical] = size;
            updateBandWidths();
        });
        connect(v->header(), &QHeaderView::sectionClicked, this, [this, v](int logical) { onHeaderClicked(v, logical); });
        v->installEventFilter(this);
    }
    // The outer vertical bar stands right of all bands, and the horizontal bar only under the
    // middle band, which is the one that stretches.
    layout->addWidget(m_vbar, 0, 3);
    layout->addWidget(m_hbar, 2, 1);
    layout->setColumnStretch(1, 1);
    setFocusProxy(m_views[1]);

    connect(m_vbar, &QScrollBar::valueChanged, this, &ListGrid::syncVertical);
    // More rows when the list is scrolled to its end or does not fill the view.
    QScrollBar *mv = m_views[1]->verticalScrollBar();
    // Queued so the check runs after the bar and layout have settled, not inside the signal;
    // fetchIfNeeded compares the bar's value to its maximum.
    connect(mv, &QScrollBar::valueChanged, this, &ListGrid::fetchIfNeeded, Qt::QueuedConnection);
    connect(mv, &QScrollBar::rangeChanged, this, &ListGrid::fetchIfNeeded, Qt::QueuedConnection);
    QScrollBar *mh = m_views[1]->horizontalScrollBar();
    connect(mh, &QScrollBar::rangeChanged, this, [this, mh](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(mh->pageStep());
        m_hbar->setSingleStep(mh->singleStep());
        m_hbar->setVisible(max > min);
    });
    // The two bars follow each other both ways. QScrollBar::setValue emits valueChanged only on a
    // real change, so the link stops after one round.
    connect(mh, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, mh, &QScrollBar::setValue);
    // Filter editors of the middle band move with its horizontal scroll.
    connect(mh, &QScrollBar::valueChanged, this, [this] { m_views[1]->filterHeader()->positionEditors(); });

    connect(m_selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &cur) { onCurrentChanged(cur); });
    connect(m_model, &GridModel::rebuilt, this, &ListGrid::onModelRebuilt);
    connect(m_model, &GridModel::footerChanged, this, &ListGrid::updateFooters);
    // The model reads the rest of the rows inside a reset, where it cannot
    // let a failure through; it reports it here instead.
    connect(m_model, &GridModel::fetchFailed, this, [this](const QString &message) { Prompt::instance().error(this, message); });

    // Each keystroke restarts the single-shot timer, so typing "abc" quickly runs one query, 150
    // ms after the last key.
    m_filterTimer.setSingleShot(true);
    m_filterTimer.setInterval(150);
    connect(&m_filterTimer, &QTimer::timeout, this, &ListGrid::applyFilter);
}

ListGrid::~ListGrid() = default;

BandView *ListGrid::viewFor(GridColumn::Band band) const
{
    switch (band) {
    case GridColumn::Band::Left:
        return m_views[0];
    case GridColumn::Band::Right:
        return m_views[2];
    case GridColumn::Band::Middle:
        break;
    }
    return m_views[1];
}

int ListGrid::bandIndex(int column) const
{
    switch (columns().at(column).band) {
    case GridColumn::Band::Left:
        return 0;
    case GridColumn::Band::Right:
        return 2;
    case GridColumn::Band::Middle:
        break;
    }
    return 1;
}

BandView *ListGrid::captionView() const
{
    if (m_views[1]->hasVisibleColumns())
        return m_views[1];
    if (m_views[0]->hasVisibleColumns())
        return m_views[0];
    return m_views[2];
}

QTreeView *ListGrid::viewOf(const QString &key) const
{
    const int c = columnIndex(key);
    return c < 0 ? nullptr : m_views[bandIndex(c)];
}

QTreeView *ListGrid::middleView() const
{
    return m_views[1];
}

void ListGrid::setColumns(const QList<GridColumn> &columns)
{
    m_designed = columns;
    // Filters, collapsed and opened groups, and grouping all refer to column indices of the old
    // list. Grouping is cleared before the model gets the new columns.
    m_filters.clear();
    m_collapsed.clear();
    m_opened.clear();
    m_model->setGrouping({});
    m_model->setColumns(columns);
    m_visible.resize(columns.size());
    m_widths.resize(columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        m_visible[c] = columns[c].visible;
        m_widths[c] = columns[c].width;
    }
    m_focusColumn = -1;
    // The first visible, focusable column takes the cursor. With none, m_focusColumn stays -1 and
    // onDatasetRowChanged uses column 0.
    for (int c = 0; c < columns.size() && m_focusColumn < 0; ++c)
        if (columns[c].focusable && columns[c].visible)
            m_focusColumn = c;

    for (BandView *v : m_views)
        for (int c = 0; c < columns.size(); ++c)
            v->filterHeader()->resizeSection(c, columns[c].width);
    createFilterEditors();
    for (BandView *v : m_views)
        applyOrder(v, {});
    applyColumnVisibility();
    applyDefaultSort();
    updateFooters();
}

void ListGrid::createFilterEditors()
{
    const QList<GridColumn> &cols = columns();
    for (int c = 0; c < cols.size(); ++c) {
        FilterHeader *h = viewFor(cols[c].band)->filterHeader();
        // An editor is made once per column; calling this again adds only the missing ones.
        if (!cols[c].filterable || h->editor(c))
            continue;
        QWidget *editor = h->addEditor(c, cols[c]);
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            connect(combo, &QComboBox::activated, this, [this, c, combo](int i) {
                const QString value = combo->itemData(i).toString();
                // An item whose data is empty means "no filter": the combo is shown blank and
                // filterTerms skips the empty text. Combo choices apply at once; line edits go
                // through the timer.
                if (value.isEmpty())
                    combo->setCurrentIndex(-1);
                m_filters.insert(c, value);
                applyFilter();
            });
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            connect(edit, &QLineEdit::textEdited, this, [this, c](const QString &text) {
                m_filters.insert(c, text);
                scheduleFilter();
            });
        }
        editor->installEventFilter(this);
    }
    updateFilterLimits();
}

// Gives the maximum length of a column's filter cell. A Text field of length 20 gives 20, and a
// longer one is capped at MaxFilterLength. A TextBlob field gets MaxFilterLength, and every other
// case gets 100, including a Text field whose length is 0.
int ListGrid::filterLimit(int column) const
{
    if (column < 0 || column >= columns().size())
        return 0;
    const GridColumn &col = columns()[column];
    db::Dataset *ds = dataset();
    const int fi = (ds && !col.field.isEmpty()) ? ds->fieldIndex(col.field) : -1;
    // If the field is not among the dataset's columns, the grid column's own kind decides: Text
    // and Notes get MaxFilterLength, others 100.
    if (fi < 0 || fi >= ds->columns().size())
        return col.kind == GridColumn::Kind::Text || col.kind == GridColumn::Kind::Notes ? GridLayoutState::MaxFilterLength
                                                                                        : kOtherFilterLength;
    const db::Column &dc = ds->columns()[fi];
    if (dc.kind == db::Column::Kind::Text && dc.length > 0)
        return std::min(dc.length, int(GridLayoutState::MaxFilterLength));
    return dc.kind == db::Column::Kind::TextBlob ? GridLayoutState::MaxFilterLength : kOtherFilterLength;
}

void ListGrid::updateFilterLimits()
{
    for (int c = 0; c < columns().size(); ++c) {
        auto *edit = qobject_cast<QLineEdit *>(filterEditor(columns()[c].key()));
        if (!edit)
            continue;
        edit->setMaxLength(filterLimit(c));
        // What the cell cannot hold is not searched for either.
        if (m_filters.contains(c) && m_filters[c].size() > edit->maxLength())
            m_filters[c] = edit->text();
    }
}

void ListGrid::setDataset(db::Dataset *ds)
{
    if (m_dsConn)
        disconnect(m_dsConn);
    // A pending refill belongs to the old dataset.
    m_refill = false;
    applyDefaultSort();
    m_model->setDataset(ds);
    if (ds)
        m_dsConn = connect(ds, &db::Dataset::currentRowChanged, this, &ListGrid::onDatasetRowChanged);
    applyDefaultSort();
    updateSortIndicators();
}

void ListGrid::applyDefaultSort()
{
    db::Dataset *ds = dataset();
    // Acts only while no sort column is chosen; once one is set, later calls return at once.
    // setSort is skipped when the dataset already sorts that way, so the rows are not read again.
    if (!ds || m_sortColumn >= 0)
        return;
    for (int c = 0; c < columns().size(); ++c) {
        if (columns()[c].defaultSort && !columns()[c].field.isEmpty()) {
            m_sortColumn = c;
            m_sortOrder = *columns()[c].defaultSort;
            if (ds->sortColumn() != columns()[c].field.toUpper() || ds->sortOrder() != m_sortOrder)
                ds->setSort(columns()[c].field, m_sortOrder);
            return;
        }
    }
}

void ListGrid::setNumberFormats(const data::NumberFormat &money, const data::NumberFormat &quantity)
{
    m_model->setFormats(money, quantity);
    for (BandView *v : m_views)
        v->viewport()->update();
    updateFooters();
}

void ListGrid::setRowColor(GridModel::RowColor fn)
{
    m_model->setRowColor(std::move(fn));
    for (BandView *v : m_views)
        v->viewport()->update();
}

void ListGrid::setRowColorWhen(const QString &field, const QVariant &value, const QColor &color)
{
    const QString f = field.toUpper();
    const QString wanted = value.toString();
    // The field is upper-cased once. A row whose value reads as the wanted string gets the color;
    // every other row gets an invalid QColor.
    setRowColor([f, wanted, color](const db::Dataset &ds, int row) {
        return ds.value(row, f).toString() == wanted ? color : QColor();
    });
}

// --- filter row

void ListGrid::scheduleFilter()
{
    m_filterTimer.start();
}

void ListGrid::applyPendingFilter()
{
    // Runs only when typing is still waiting on the timer, so Enter on a filter already applied
    // does not query again.
    if (m_filterTimer.isActive()) {
        m_filterTimer.stop();
        applyFilter();
    }
}

QString ListGrid::filterTermText(int column, const QString &typed) const
{
    const GridColumn &c = columns().at(column);
    if (c.kind == GridColumn::Kind::Money || c.kind == GridColumn::Kind::Quantity) {
        // Typed as shown ("1.234,5"); the data holds no thousands separator.
        QString t = typed.trimmed();
        t.remove(u'.');
        return t;
    }
    return typed;
}

QVector<db::Dataset::FilterTerm> ListGrid::filterTerms() const
{
    QVector<db::Dataset::FilterTerm> terms;
    for (int c = 0; c < columns().size(); ++c) {
        const QString text = m_filters.value(c);
        if (text.isEmpty() || columns()[c].field.isEmpty())
            continue;
        const QString term = filterTermText(c, text);
        // A term left empty, such as a money filter of dots only, is dropped.
        if (!term.isEmpty())
            terms.append({columns()[c].field.toUpper(), term});
    }
    return terms;
}

void ListGrid::applyFilter()
{
    m_filterTimer.stop();
    db::Dataset *ds = dataset();
    if (!ds)
        return;
    const QVector<db::Dataset::FilterTerm> terms = filterTerms();
    // After a failed filter closed the list, any filter (and clearing it)
    // reads the list again.
    const bool refill = m_refill && !ds->isActive();
    if (!refill && sameTerms(ds->filter(), terms))
        return;
    const QVector<db::Dataset::FilterTerm> before = ds->filter();
    const bool wasOpen = ds->isActive() || refill;
    // The current row is kept so restoreRows can put the cursor back; it is 0 for a closed list.
    const int row = ds->isActive() ? ds->currentRow() : 0;
    const bool ok = runCommand(this, [&] {
        // A search the database must walk far for can take a moment on a
        // big list: the operator sees that it is working.
        WaitCursor busy;
        ds->setFilter(terms);
        if (refill)
            ds->open();
    });
    if (ok) {
        m_refill = false;
        return;
    }
    // The list shows what it showed before the keystroke; the cell keeps
    // what was typed.
    if (wasOpen && (!ds->isActive() || !sameTerms(ds->filter(), before)))
        m_refill = !restoreRows(before, row);
}

bool ListGrid::restoreRows(const QVector<db::Dataset::FilterTerm> &terms, int row)
{
    db::Dataset *ds = dataset();
    try {
        WaitCursor busy;
        ds->setFilter(terms);
        if (!ds->isActive())
            ds->open();
        if (ds->rowCount() > 0)
            ds->setCurrentRow(std::clamp(row, 0, ds->rowCount() - 1));
        return true;
    } catch (const db::Error &) {
        // The cause was just shown; a second box would only repeat it. The
        // next filter or clearing the filter tries again.
        return false;
    }
}

void ListGrid::setFilterEditorText(int column, const QString &text)
{
    viewFor(columns().at(column).band)->filterHeader()->setEditorText(column, text);
}

void ListGrid::clearFilter()
{
    m_filterTimer.stop();
    // The keys are taken before clearing so that each editor that held text can be emptied.
    // applyFilter queries only if the dataset still has terms.
    const QList<int> cols = m_filters.keys();
    m_filters.clear();
    for (int c : cols)
        setFilterEditorText(c, QString());
    applyFilter();
}

void ListGrid::setFilterText(const QString &key, const QString &text)
{
    const int c = columnIndex(key);
    if (c < 0)
        return;
    // The text is searched for as given; the cell shows what it can hold.
    const QString value = choiceValue(c, text);
    m_filters.insert(c, value);
    setFilterEditorText(c, value);
    applyFilter();
}

QString ListGrid::choiceValue(int column, const QString &text) const
{
    const GridColumn &col = columns()[column];
    if (!FilterHeader::usesChoice(col.kind) || text.isEmpty())
        return text;
    // A label or a stored value may be given.
    if (col.kind == GridColumn::Kind::Map) {
        // A Map label matches ignoring case. Text that matches no label passes through, so a
        // stored value may be given directly.
        for (const GridColumn::MapEntry &e : col.map)
            if (e.label.compare(text, Qt::CaseInsensitive) == 0)
                return e.value.toString();
    } else if (text.compare(QLatin1String("Evet"), Qt::CaseInsensitive) == 0) {
        // "Evet" and "Hayır" become the stored "True" and "False".
        return QStringLiteral("True");
    } else if (text.compare(QStringLiteral("Hayır"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("False");
    }
    return text;
}

QString ListGrid::filterText(const QString &key) const
{
    // An unknown key gives index -1, for which the hash returns an empty string.
    return m_filters.value(columnIndex(key));
}

QWidget *ListGrid::filterEditor(const QString &key) const
{
    const int c = columnIndex(key);
    if (c < 0)
        return nullptr;
    return viewFor(columns()[c].band)->filterHeader()->editor(c);
}

void ListGrid::focusFilter(const QString &key)
{
    // Every filter is cleared first, so focusing one filter cell drops the filtering on all
    // columns.
    clearFilter();
    const int c = columnIndex(key);
    QWidget *e = filterEditor(key);
    if (!e)
        return;
    BandView *v = viewFor(columns()[c].band);
    if (v == m_views[1] && !v->header()->isSectionHidden(c)) {
        // Bring the column into sight.
        const int x = v->header()->sectionPosition(c);
        QScrollBar *h = v->horizontalScrollBar();
        // Scrolls to the column's left edge when it starts left of the view or ends past its right
        // edge; only the middle band scrolls sideways.
        if (x < h->value() || x + v->header()->sectionSize(c) > h->value() + v->viewport()->width())
            h->setValue(x);
    }
    e->setFocus(Qt::ShortcutFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(e))
        edit->selectAll();
}

bool ListGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        QWidget *w = qobject_cast<QWidget *>(watched);
        // Filter editors are told apart by the object name prefix "filter_"; key presses in the
        // band views fall through to the base class.
        const bool inFilter = w && w->objectName().startsWith(QLatin1String("filter_"));
        if (inFilter) {
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter in the filter row only applies the filter.
                applyPendingFilter();
                return true;
            case Qt::Key_Down:
                // Down leaves only a line edit; in a combo it keeps its usual meaning.
                if (qobject_cast<QLineEdit *>(w)) {
                    applyPendingFilter();
                    m_views[1]->setFocus(Qt::TabFocusReason);
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- sorting

void ListGrid::onHeaderClicked(BandView *view, int logical)
{
    Q_UNUSED(view);
    if (logical < 0 || logical >= columns().size() || !columns()[logical].sortable || columns()[logical].field.isEmpty()) {
        // The indicators are set again from m_sortColumn, so the header goes on showing the
        // current sort and not the column clicked.
        updateSortIndicators();
        return;
    }
    // Clicking the column sorted ascending sorts it descending; any other click, on it or on
    // another column, sorts ascending.
    const Qt::SortOrder order = (m_sortColumn == logical && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortBy(columns()[logical].key(), order);
}

void ListGrid::sortBy(const QString &key, Qt::SortOrder order)
{
    const int c = columnIndex(key);
    if (c < 0 || columns()[c].field.isEmpty())
        return;
    // A notes column of a long list cannot be sorted: the header keeps the
    // order it shows.
    if (db::Dataset *ds = dataset(); ds && ds->isActive() && !ds->canSortBy(columns()[c].field))
        return;
    m_sortColumn = c;
    m_sortOrder = order;
    if (db::Dataset *ds = dataset())
        runCommand(this, [&] {
            // Sorting a long list by text makes the database order every row.
            WaitCursor busy;
            ds->setSort(columns()[c].field, order);
        });
    updateSortIndicators();
}

void ListGrid::updateSortIndicators()
{
    for (int b = 0; b < 3; ++b) {
        QHeaderView *h = m_views[b]->header();
        // Only the band holding the sort column shows an indicator, and only while that column is
        // visible. Blocking signals keeps setting the indicator from firing the header's own
        // signals back into the grid.
        const bool here = m_sortColumn >= 0 && bandIndex(m_sortColumn) == b && m_visible.value(m_sortColumn);
        QSignalBlocker block(h);
        h->setSortIndicatorShown(here);
        if (here)
            h->setSortIndicator(m_sortColumn, m_sortOrder);
    }
}

// --- rows and cursor

int ListGrid::currentRow() const
{
    const int r = m_model->datasetRow(m_selection->currentIndex());
    // When the current index is not a data row, the dataset's own cursor answers; -1 without an
    // open dataset.
    if (r >= 0)
        return r;
    db::Dataset *ds = dataset();
    return (ds && ds->isActive()) ? ds->currentRow() : -1;
}

void ListGrid::goToRow(int row)
{
    db::Dataset *ds = dataset();
    if (!ds || !ds->isActive() || row < 0)
        return;
    runCommand(this, [&] {
        // A page past the row, so that the cursor does not stand on the last
        // row read and scrolling on does not at once ask for more.
        if (row >= ds->rowCount())
            m_model->fetchUpTo(row + 1 + std::max(ds->pageSize(), 1));
        // If fewer rows exist than asked for, the cursor stops on the last one.
        ds->setCurrentRow(std::min(row, ds->rowCount() - 1));
        onDatasetRowChanged(ds->currentRow());
    });
}

void ListGrid::onCurrentChanged(const QModelIndex &current)
{
    // The focus column follows the operator's moves on focusable columns, so a later dataset move
    // keeps the cursor in that column.
    if (current.isValid() && current.column() < columns().size() && columns()[current.column()].focusable)
        m_focusColumn = current.column();
    // m_syncing breaks the loop between the two cursors: onDatasetRowChanged moves the selection,
    // which would call back here, and setCurrentRow would signal back to onDatasetRowChanged.
    if (m_syncing)
        return;
    const int r = m_model->datasetRow(current);
    db::Dataset *ds = dataset();
    if (r < 0 || !ds || ds->currentRow() == r)
        return;
    m_syncing = true;
    runCommand(this, [&] { ds->setCurrentRow(r); });
    m_syncing = false;
}

void ListGrid::onModelRebuilt()
{
    restoreExpansion();
    updateFooters();
    // The dataset's columns are known once it is open.
    updateFilterLimits();
    if (db::Dataset *ds = dataset()) {
        if (ds->isActive())
            m_refill = false;
        // After a rebuild the selection is put back on the dataset's current row; a closed list
        // gives -1, which clears it.
        onDatasetRowChanged(ds->isActive() ? ds->currentRow() : -1);
    }
}

void ListGrid::onDatasetRowChanged(int row)
{
    if (m_syncing)
        return;
    const int col = m_focusColumn >= 0 ? m_focusColumn : 0;
    const QModelIndex idx = m_model->indexOfDatasetRow(row, col);
    if (m_selection->currentIndex() == idx)
        return;
    m_syncing = true;
    if (idx.isValid()) {
        m_selection->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Every band is laid out before the middle one scrolls to the row; syncVertical then
        // carries the new position to the other bands.
        for (BandView *v : m_views)
            v->layoutNow();
        m_views[1]->scrollTo(idx, QAbstractItemView::EnsureVisible);
    } else {
        m_selection->clear();
    }
    m_syncing = false;
}

void ListGrid::requestEdit(const QModelIndex &index)
{
    const int r = m_model->datasetRow(index);
    if (r < 0)
        return;
    // Moving the cursor may read a detail list; what the page does with the
    // request may reach the database too.
    runCommand(this, [&] {
        // The cursor moves only when it is not on the row already, before the page sees the
        // request.
        if (db::Dataset *ds = dataset(); ds && ds->currentRow() != r)
            ds->setCurrentRow(r);
        emit editRequested();
    });
}

void ListGrid::fetchIfNeeded()
{
    // Reads more rows only while some remain, the grid is shown and the middle bar is at its end.
    // A list too short to scroll has value and maximum 0, so it reads too. That read changes the
    // range and queues another check, until the view is full or no rows remain.
    if (!m_model->canFetchMoreRows() || !isVisible())
        return;
    QScrollBar *sb = m_views[1]->verticalScrollBar();
    if (sb->value() < sb->maximum())
        return;
    runCommand(this, [this] { m_model->fetchMoreRows(); });
}

void ListGrid::syncVertical(int value)
{
    // Setting the other bands' values emits valueChanged back into this slot; the flag makes those
    // calls return at once.
    if (m_scrollSync)
        return;
    m_scrollSync = true;
    for (BandView *v : m_views)
        if (v->verticalScrollBar()->value() != value)
            v->verticalScrollBar()->setValue(value);
    // The middle view is the measure: its value may have been clamped.
    m_vbar->setValue(m_views[1]->verticalScrollBar()->value());
    m_scrollSync = false;
}

QString ListGrid::footerText(const QString &key) const
{
    return m_model->footerText(columnIndex(key));
}

} // namespace common
