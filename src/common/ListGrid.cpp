#include "common/ListGrid.h"

#include "common/Prompt.h"
#include "data/DataModule.h"
#include "db/Dataset.h"
#include "db/Error.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace common {

namespace {

constexpr int kGroupIndent = 16;

GridModel::RowKind kindOf(const QModelIndex &index)
{
    return static_cast<GridModel::RowKind>(index.data(GridModel::RowKindRole).toInt());
}

QString bandName(GridColumn::Band b)
{
    switch (b) {
    case GridColumn::Band::Left:
        return QStringLiteral("Left");
    case GridColumn::Band::Right:
        return QStringLiteral("Right");
    case GridColumn::Band::Middle:
        break;
    }
    return QStringLiteral("Middle");
}

bool usesChoiceFilter(GridColumn::Kind k)
{
    return k == GridColumn::Kind::Map || k == GridColumn::Kind::Flag || k == GridColumn::Kind::Check;
}

// Check boxes and note markers sit in the middle of their cells.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every band must have the same row height, whatever its cells hold, or
    // the rows of the bands would drift apart.
    static int rowHeight(const QWidget *view)
    {
        return std::max(view->fontMetrics().height() + 6, 20);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(rowHeight(option.widget ? option.widget : qobject_cast<QWidget *>(parent())));
        return s;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant check = index.data(Qt::CheckStateRole);
        const int align = index.data(Qt::TextAlignmentRole).toInt();
        if (!check.isValid() && !(align & Qt::AlignHCenter)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        const QIcon icon = opt.icon;
        opt.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration);
        opt.text.clear();
        opt.icon = QIcon();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        if (check.isValid()) {
            QStyleOptionViewItem box(opt);
            const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &box, w),
                             style->pixelMetric(QStyle::PM_IndicatorHeight, &box, w));
            box.rect = QRect(QPoint(0, 0), size);
            box.rect.moveCenter(option.rect.center());
            box.state = box.state & ~QStyle::State_HasFocus;
            box.state |= check.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, w);
        } else if (!icon.isNull()) {
            QRect r(QPoint(0, 0), opt.decorationSize);
            r.moveCenter(option.rect.center());
            icon.paint(painter, r);
        }
    }
};

} // namespace

// ---------------------------------------------------------------- header

// A header with the filter row under the captions. The filter cells are
// editors on the header's viewport, kept over their sections.
class FilterHeader : public QHeaderView {
public:
    FilterHeader(ListGrid *grid, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setHighlightSections(false);
        setStretchLastSection(false);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setMinimumSectionSize(16);
        connect(this, &QHeaderView::sectionResized, this, [this] { positionEditors(); });
        connect(this, &QHeaderView::sectionMoved, this, [this] { positionEditors(); });
        connect(this, &QHeaderView::geometriesChanged, this, [this] { positionEditors(); });
    }

    int captionHeight() const { return std::max(23, fontMetrics().height() + 8); }
    int filterHeight() const { return fontMetrics().height() + 8; }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(captionHeight() + filterHeight());
        return s;
    }

    void setEditor(int logical, QWidget *editor)
    {
        editor->setParent(viewport());
        m_editors.insert(logical, editor);
        positionEditors();
    }
    QWidget *editor(int logical) const { return m_editors.value(logical); }

    void positionEditors()
    {
        for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
            QWidget *e = it.value();
            const int logical = it.key();
            if (logical >= count() || isSectionHidden(logical)) {
                e->hide();
                continue;
            }
            e->setGeometry(sectionViewportPosition(logical) + 1, captionHeight() + 1, sectionSize(logical) - 2, filterHeight() - 2);
            e->show();
        }
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        QRect caption = rect;
        caption.setHeight(captionHeight());
        QHeaderView::paintSection(painter, caption, logical);
        const QRect filter(rect.left(), captionHeight(), rect.width(), rect.height() - captionHeight());
        painter->save();
        painter->fillRect(filter, palette().base());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(filter.topRight(), filter.bottomRight());
        painter->drawLine(filter.bottomLeft(), filter.bottomRight());
        painter->restore();
    }

    void updateGeometries() override
    {
        QHeaderView::updateGeometries();
        positionEditors();
    }

    // The filter row is not part of the captions: no sorting or moving there.
    void mousePressEvent(QMouseEvent *e) override
    {
        if (inFilterRow(e))
            return e->accept();
        QHeaderView::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (inFilterRow(e) && !m_pressed)
            return e->accept();
        m_pressed = false;
        QHeaderView::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (inFilterRow(e))
            return e->accept();
        QHeaderView::mouseDoubleClickEvent(e);
    }

private:
    bool inFilterRow(QMouseEvent *e)
    {
        const bool filterRow = e->position().y() >= captionHeight();
        if (e->type() == QEvent::MouseButtonPress)
            m_pressed = !filterRow;
        return filterRow;
    }

    ListGrid *m_grid;
    QHash<int, QWidget *> m_editors;
    bool m_pressed = false;
};

// ---------------------------------------------------------------- band view

class BandView : public QTreeView {
public:
    BandView(ListGrid *grid, GridColumn::Band band) : QTreeView(grid), m_grid(grid), m_band(band)
    {
        setHeader(new FilterHeader(grid, this));
        setUniformRowHeights(true);
        setRootIsDecorated(false);
        setIndentation(0);
        setItemsExpandable(false);
        setExpandsOnDoubleClick(false);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setAlternatingRowColors(true);
        setAllColumnsShowFocus(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setFrameShape(QFrame::NoFrame);
        setTextElideMode(Qt::ElideRight);
        setItemDelegate(new GridDelegate(this));
        setSortingEnabled(false);
        // Even rows on the tool-tip colour.
        QPalette p = palette();
        p.setColor(QPalette::AlternateBase, p.color(QPalette::ToolTipBase));
        setPalette(p);
    }

    FilterHeader *filterHeader() const { return static_cast<FilterHeader *>(header()); }
    GridColumn::Band band() const { return m_band; }
    int contentWidth() const
    {
        int w = 0;
        for (int i = 0; i < header()->count(); ++i)
            if (!header()->isSectionHidden(i))
                w += header()->sectionSize(i);
        return w;
    }
    bool hasVisibleColumns() const { return contentWidth() > 0; }
    // Lays the rows out and sets the scroll range now rather than later.
    void layoutNow()
    {
        executeDelayedItemsLayout();
        updateGeometries();
    }

    // Views share the cursor; a column another band shows must not scroll
    // this one sideways.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override
    {
        if (!index.isValid())
            return;
        if (!header()->isSectionHidden(index.column())) {
            QTreeView::scrollTo(index, hint);
            return;
        }
        const int h = horizontalScrollBar()->value();
        int col = -1;
        for (int v = 0; v < header()->count() && col < 0; ++v)
            if (!header()->isSectionHidden(header()->logicalIndex(v)))
                col = header()->logicalIndex(v);
        if (col < 0)
            col = index.column();
        QTreeView::scrollTo(index.siblingAtColumn(col), hint);
        horizontalScrollBar()->setValue(h);
    }

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (kindOf(index) != GridModel::RowKind::Group) {
            QTreeView::drawRow(painter, option, index);
            return;
        }
        const QRect r(0, option.rect.y(), viewport()->width(), option.rect.height());
        const bool selected = selectionModel() && selectionModel()->isSelected(index);
        painter->save();
        painter->fillRect(r, selected ? palette().highlight() : palette().button());
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        if (m_grid->captionView() == this) {
            const int level = index.data(GridModel::GroupLevelRole).toInt();
            QStyleOption branch;
            branch.initFrom(this);
            branch.rect = QRect(4 + level * kGroupIndent, r.y(), 12, r.height());
            branch.state = QStyle::State_Children | QStyle::State_Item | QStyle::State_Enabled;
            if (isExpanded(index))
                branch.state |= QStyle::State_Open;
            style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);
            QFont f = font();
            f.setBold(true);
            painter->setFont(f);
            painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
            const QRect text = r.adjusted(4 + level * kGroupIndent + 16, 0, -4, 0);
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                              painter->fontMetrics().elidedText(index.data(GridModel::GroupCaptionRole).toString(), Qt::ElideRight, text.width()));
        }
        painter->restore();
    }

    void keyPressEvent(QKeyEvent *e) override
    {
        const QModelIndex cur = currentIndex();
        const bool group = cur.isValid() && kindOf(cur) == GridModel::RowKind::Group;
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (group)
                m_grid->toggleGroup(cur);
            else if (cur.isValid())
                m_grid->requestEdit(cur);
            return e->accept();
        case Qt::Key_Left:
        case Qt::Key_Minus:
            if (group && isExpanded(cur)) {
                m_grid->toggleGroup(cur);
                return e->accept();
            }
            break;
        case Qt::Key_Right:
        case Qt::Key_Plus:
            if (group && !isExpanded(cur)) {
                m_grid->toggleGroup(cur);
                return e->accept();
            }
            break;
        default:
            break;
        }
        QTreeView::keyPressEvent(e);
    }

    void mousePressEvent(QMouseEvent *e) override
    {
        const QModelIndex idx = indexAt(e->position().toPoint());
        if (idx.isValid() && e->button() == Qt::LeftButton) {
            if (kindOf(idx) == GridModel::RowKind::Group && m_grid->captionView() == this) {
                const int level = idx.data(GridModel::GroupLevelRole).toInt();
                const int x = static_cast<int>(e->position().x());
                if (x >= level * kGroupIndent && x < level * kGroupIndent + 20) {
                    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                    m_grid->toggleGroup(idx);
                    setFocus(Qt::MouseFocusReason);
                    return e->accept();
                }
            }
            const QList<GridColumn> &cols = m_grid->columns();
            if (idx.column() < cols.size() && !cols[idx.column()].focusable) {
                // The row takes the cursor; the column keeps the one it had.
                int col = m_grid->m_focusColumn >= 0 ? m_grid->m_focusColumn : idx.column();
                selectionModel()->setCurrentIndex(idx.siblingAtColumn(col),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                setFocus(Qt::MouseFocusReason);
                return e->accept();
            }
        }
        QTreeView::mousePressEvent(e);
    }

    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        const QModelIndex idx = indexAt(e->position().toPoint());
        if (!idx.isValid() || e->button() != Qt::LeftButton) {
            QTreeView::mouseDoubleClickEvent(e);
            return;
        }
        if (kindOf(idx) == GridModel::RowKind::Group)
            m_grid->toggleGroup(idx);
        else if (kindOf(idx) == GridModel::RowKind::Data)
            m_grid->requestEdit(idx);
        e->accept();
    }

private:
    ListGrid *m_grid;
    GridColumn::Band m_band;
};

// ---------------------------------------------------------------- footer

class FooterBar : public QWidget {
public:
    FooterBar(ListGrid *grid, BandView *view) : QWidget(grid), m_grid(grid), m_view(view)
    {
        setFixedHeight(fontMetrics().height() + 10);
        QHeaderView *h = view->header();
        connect(h, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(h, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(rect().topLeft(), rect().topRight());
        QHeaderView *h = m_view->header();
        GridModel *m = m_grid->model();
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (h->isSectionHidden(logical))
                continue;
            const QString text = m->footerText(logical);
            const QRect cell(h->sectionViewportPosition(logical), 2, h->sectionSize(logical), height() - 4);
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(cell.topRight(), cell.bottomRight());
            if (text.isEmpty())
                continue;
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    ListGrid *m_grid;
    BandView *m_view;
};

// ---------------------------------------------------------------- grid

QString ListGrid::filterHint()
{
    return QStringLiteral("Arama ve filtreleme  için tıklayınız ...");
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
    for (int b = 0; b < 3; ++b) {
        BandView *v = new BandView(this, bands[b]);
        v->setModel(m_model);
        v->setSelectionModel(m_selection);
        m_views[b] = v;
        m_footers[b] = new FooterBar(this, v);
        m_footers[b]->hide();
        layout->addWidget(v, 0, b);
        layout->addWidget(m_footers[b], 1, b);
        connect(v->verticalScrollBar(), &QScrollBar::valueChanged, this, &ListGrid::syncVertical);
        connect(v->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
            QScrollBar *master = m_views[1]->verticalScrollBar();
            m_vbar->setRange(master->minimum(), master->maximum());
            m_vbar->setPageStep(master->pageStep());
            m_vbar->setSingleStep(1);
            syncVertical(master->value());
        });
        connect(v->header(), &QHeaderView::sectionResized, this, [this, v](int logical, int, int size) {
            if (size > 0 && !v->header()->isSectionHidden(logical) && logical < m_widths.size())
                m_widths[logical] = size;
            updateBandWidths();
        });
        connect(v->header(), &QHeaderView::sectionClicked, this, [this, v](int logical) { onHeaderClicked(v, logical); });
        v->installEventFilter(this);
    }
    layout->addWidget(m_vbar, 0, 3);
    layout->addWidget(m_hbar, 2, 1);
    layout->setColumnStretch(1, 1);
    setFocusProxy(m_views[1]);

    connect(m_vbar, &QScrollBar::valueChanged, this, &ListGrid::syncVertical);
    // More rows when the list is scrolled to its end or does not fill the view.
    QScrollBar *mv = m_views[1]->verticalScrollBar();
    connect(mv, &QScrollBar::valueChanged, this, &ListGrid::fetchIfNeeded, Qt::QueuedConnection);
    connect(mv, &QScrollBar::rangeChanged, this, &ListGrid::fetchIfNeeded, Qt::QueuedConnection);
    QScrollBar *mh = m_views[1]->horizontalScrollBar();
    connect(mh, &QScrollBar::rangeChanged, this, [this, mh](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(mh->pageStep());
        m_hbar->setSingleStep(mh->singleStep());
        m_hbar->setVisible(max > min);
    });
    connect(mh, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, mh, &QScrollBar::setValue);
    connect(mh, &QScrollBar::valueChanged, this, [this] { m_views[1]->filterHeader()->positionEditors(); });

    connect(m_selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &cur) { onCurrentChanged(cur); });
    connect(m_model, &GridModel::rebuilt, this, &ListGrid::onModelRebuilt);
    connect(m_model, &GridModel::footerChanged, this, &ListGrid::updateFooters);
    connect(m_model, &GridModel::fetchFailed, this, [this](const QString &message) { Prompt::instance().error(this, message); });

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
    m_filters.clear();
    m_collapsed.clear();
    m_model->setGrouping({});
    m_model->setColumns(columns);
    m_visible.resize(columns.size());
    m_widths.resize(columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        m_visible[c] = columns[c].visible;
        m_widths[c] = columns[c].width;
    }
    m_focusColumn = -1;
    for (int c = 0; c < columns.size() && m_focusColumn < 0; ++c)
        if (columns[c].focusable && columns[c].visible)
            m_focusColumn = c;

    for (BandView *v : m_views) {
        FilterHeader *h = v->filterHeader();
        for (int c = 0; c < columns.size(); ++c) {
            h->resizeSection(c, columns[c].width);
            if (v != viewFor(columns[c].band) || !columns[c].filterable || h->editor(c))
                continue;
            QWidget *editor = nullptr;
            if (usesChoiceFilter(columns[c].kind)) {
                auto *combo = new QComboBox;
                combo->setFrame(false);
                combo->setPlaceholderText(filterHint());
                combo->addItem(QString(), QVariant());
                if (columns[c].kind == GridColumn::Kind::Map) {
                    for (const GridColumn::MapEntry &e : columns[c].map)
                        combo->addItem(e.icon, e.label, e.value.toString());
                } else {
                    combo->addItem(QStringLiteral("Evet"), QStringLiteral("True"));
                    combo->addItem(QStringLiteral("Hayır"), QStringLiteral("False"));
                }
                combo->setCurrentIndex(-1);
                connect(combo, &QComboBox::activated, this, [this, c, combo](int i) {
                    const QString value = combo->itemData(i).toString();
                    if (value.isEmpty())
                        combo->setCurrentIndex(-1);
                    m_filters.insert(c, value);
                    applyFilter();
                });
                editor = combo;
            } else {
                auto *edit = new QLineEdit;
                edit->setFrame(false);
                edit->setPlaceholderText(filterHint());
                connect(edit, &QLineEdit::textEdited, this, [this, c](const QString &text) {
                    m_filters.insert(c, text);
                    scheduleFilter();
                });
                editor = edit;
            }
            editor->setObjectName(QStringLiteral("filter_") + columns[c].key());
            editor->setAccessibleName(columns[c].caption);
            editor->installEventFilter(this);
            h->setEditor(c, editor);
        }
    }
    for (BandView *v : m_views)
        applyOrder(v, {});
    applyColumnVisibility();
    applyDefaultSort();
    updateFooters();
}

void ListGrid::setDataset(db::Dataset *ds)
{
    if (m_dsConn)
        disconnect(m_dsConn);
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

void ListGrid::setDataModule(const data::TFrm_DataModule *dm)
{
    if (m_dmConn)
        disconnect(m_dmConn);
    if (!dm)
        return;
    setNumberFormats(dm->para_ondalik_format, dm->miktar_ondalik_format);
    m_dmConn = connect(dm, &data::TFrm_DataModule::formatsChanged, this, [this, dm] {
        setNumberFormats(dm->para_ondalik_format, dm->miktar_ondalik_format);
    });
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

void ListGrid::applyFilter()
{
    m_filterTimer.stop();
    db::Dataset *ds = dataset();
    if (!ds)
        return;
    QVector<db::Dataset::FilterTerm> terms;
    for (int c = 0; c < columns().size(); ++c) {
        const QString text = m_filters.value(c);
        if (text.isEmpty() || columns()[c].field.isEmpty())
            continue;
        const QString term = filterTermText(c, text);
        if (!term.isEmpty())
            terms.append({columns()[c].field.toUpper(), term});
    }
    const QVector<db::Dataset::FilterTerm> &now = ds->filter();
    bool same = now.size() == terms.size();
    for (int i = 0; same && i < terms.size(); ++i)
        same = now[i].column.toUpper() == terms[i].column && now[i].text == terms[i].text;
    if (same)
        return;
    // A search the database must walk far for can take a moment on a big
    // list: the operator sees that it is working.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ds->setFilter(terms);
    } catch (const db::Error &e) {
        QApplication::restoreOverrideCursor();
        Prompt::instance().error(this, e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
}

void ListGrid::setFilterEditorText(int column, const QString &text)
{
    QWidget *e = viewFor(columns().at(column).band)->filterHeader()->editor(column);
    if (auto *edit = qobject_cast<QLineEdit *>(e)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(e)) {
        const int i = text.isEmpty() ? -1 : combo->findData(text);
        combo->setCurrentIndex(i);
    }
}

void ListGrid::clearFilter()
{
    m_filterTimer.stop();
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
    QString value = text;
    const GridColumn &col = columns()[c];
    if (usesChoiceFilter(col.kind) && !text.isEmpty()) {
        // A label or a stored value may be given.
        if (col.kind == GridColumn::Kind::Map) {
            for (const GridColumn::MapEntry &e : col.map)
                if (e.label.compare(text, Qt::CaseInsensitive) == 0)
                    value = e.value.toString();
        } else if (text.compare(QLatin1String("Evet"), Qt::CaseInsensitive) == 0) {
            value = QStringLiteral("True");
        } else if (text.compare(QStringLiteral("Hayır"), Qt::CaseInsensitive) == 0) {
            value = QStringLiteral("False");
        }
    }
    m_filters.insert(c, value);
    setFilterEditorText(c, value);
    applyFilter();
}

QString ListGrid::filterText(const QString &key) const
{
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
        const bool inFilter = w && w->objectName().startsWith(QLatin1String("filter_"));
        if (inFilter) {
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter in the filter row only applies the filter.
                applyPendingFilter();
                return true;
            case Qt::Key_Down:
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
        updateSortIndicators();
        return;
    }
    const Qt::SortOrder order = (m_sortColumn == logical && m_sortOrder == Qt::AscendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortBy(columns()[logical].key(), order);
}

void ListGrid::sortBy(const QString &key, Qt::SortOrder order)
{
    const int c = columnIndex(key);
    if (c < 0 || columns()[c].field.isEmpty())
        return;
    m_sortColumn = c;
    m_sortOrder = order;
    if (db::Dataset *ds = dataset()) {
        try {
            ds->setSort(columns()[c].field, order);
        } catch (const db::Error &e) {
            Prompt::instance().error(this, e.message());
        }
    }
    updateSortIndicators();
}

void ListGrid::updateSortIndicators()
{
    for (int b = 0; b < 3; ++b) {
        QHeaderView *h = m_views[b]->header();
        const bool here = m_sortColumn >= 0 && bandIndex(m_sortColumn) == b && m_visible.value(m_sortColumn);
        QSignalBlocker block(h);
        h->setSortIndicatorShown(here);
        if (here)
            h->setSortIndicator(m_sortColumn, m_sortOrder);
    }
}

// --- grouping

QStringList ListGrid::grouping() const
{
    QStringList keys;
    for (int c : m_model->grouping())
        keys << columns()[c].key();
    return keys;
}

void ListGrid::setGrouping(const QStringList &keys)
{
    QList<int> cols;
    for (const QString &k : keys) {
        const int c = columnIndex(k);
        if (c >= 0 && !columns()[c].field.isEmpty() && !cols.contains(c))
            cols << c;
    }
    const QList<int> before = m_model->grouping();
    if (cols == before)
        return;
    for (int c : before)
        if (!cols.contains(c))
            m_visible[c] = true;
    for (int c : cols)
        m_visible[c] = false;
    m_collapsed.clear();
    applyColumnVisibility();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_model->setGrouping(cols); // reads every row first
    QApplication::restoreOverrideCursor();
    emit groupingChanged();
}

void ListGrid::addGrouping(const QString &key, int level)
{
    QStringList keys = grouping();
    const int c = columnIndex(key);
    if (c < 0 || keys.contains(columns()[c].key()))
        return;
    keys.insert(std::clamp(level, 0, static_cast<int>(keys.size())), columns()[c].key());
    setGrouping(keys);
}

void ListGrid::removeGrouping(const QString &key)
{
    QStringList keys = grouping();
    const int c = columnIndex(key);
    if (c < 0)
        return;
    keys.removeAll(columns()[c].key());
    setGrouping(keys);
}

void ListGrid::clearGrouping()
{
    setGrouping({});
}

void ListGrid::restoreExpansion()
{
    if (!m_model->isGrouped())
        return;
    for (BandView *v : m_views)
        v->expandAll();
    if (m_collapsed.isEmpty())
        return;
    m_model->forEachRow([this](const QModelIndex &i) {
        if (kindOf(i) == GridModel::RowKind::Group && m_collapsed.contains(m_model->groupPath(i)))
            for (BandView *v : m_views)
                v->collapse(i);
    });
}

void ListGrid::expandAll()
{
    m_collapsed.clear();
    for (BandView *v : m_views)
        v->expandAll();
}

void ListGrid::collapseAll()
{
    m_model->forEachRow([this](const QModelIndex &i) {
        if (kindOf(i) == GridModel::RowKind::Group)
            m_collapsed.insert(m_model->groupPath(i));
    });
    for (BandView *v : m_views)
        v->collapseAll();
}

bool ListGrid::isExpanded(const QModelIndex &groupIndex) const
{
    return captionView()->isExpanded(groupIndex.siblingAtColumn(0));
}

void ListGrid::setExpanded(const QModelIndex &groupIndex, bool expanded)
{
    const QModelIndex i = groupIndex.siblingAtColumn(0);
    if (!i.isValid() || kindOf(i) != GridModel::RowKind::Group)
        return;
    const QString path = m_model->groupPath(i);
    if (expanded)
        m_collapsed.remove(path);
    else
        m_collapsed.insert(path);
    for (BandView *v : m_views)
        v->setExpanded(i, expanded);
}

void ListGrid::toggleGroup(const QModelIndex &index)
{
    setExpanded(index, !isExpanded(index));
}

void ListGrid::onModelRebuilt()
{
    restoreExpansion();
    updateFooters();
    if (db::Dataset *ds = dataset())
        onDatasetRowChanged(ds->isActive() ? ds->currentRow() : -1);
}

// --- columns

void ListGrid::applyColumnVisibility()
{
    for (int b = 0; b < 3; ++b) {
        BandView *v = m_views[b];
        for (int c = 0; c < columns().size(); ++c) {
            const bool hide = bandIndex(c) != b || !m_visible.value(c);
            if (v->isColumnHidden(c) != hide) {
                v->setColumnHidden(c, hide);
                if (!hide && v->header()->sectionSize(c) <= 0)
                    v->header()->resizeSection(c, m_widths.value(c, 80));
            }
        }
        v->filterHeader()->positionEditors();
    }
    updateBandWidths();
    updateSortIndicators();
}

void ListGrid::updateBandWidths()
{
    for (int b : {0, 2}) {
        BandView *v = m_views[b];
        const int w = v->contentWidth();
        v->setVisible(w > 0);
        if (w > 0)
            v->setFixedWidth(w + 2 * v->frameWidth());
    }
    updateFooters();
}

void ListGrid::updateFooters()
{
    const bool show = m_model->hasFooter();
    for (int b = 0; b < 3; ++b) {
        m_footers[b]->setVisible(show && m_views[b]->isVisibleTo(this));
        if (b != 1 && show)
            m_footers[b]->setFixedWidth(m_views[b]->width());
        m_footers[b]->update();
    }
}

void ListGrid::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= columns().size() || m_visible[column] == visible)
        return;
    m_visible[column] = visible;
    applyColumnVisibility();
    emit columnVisibilityChanged(column, visible);
}

bool ListGrid::isColumnVisible(int column) const
{
    return m_visible.value(column, false);
}

void ListGrid::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= columns().size() || width <= 0)
        return;
    m_widths[column] = width;
    viewFor(columns()[column].band)->header()->resizeSection(column, width);
    updateBandWidths();
}

int ListGrid::columnWidth(int column) const
{
    return m_widths.value(column, 0);
}

QStringList ListGrid::columnOrder() const
{
    QStringList keys;
    for (int b = 0; b < 3; ++b) {
        QHeaderView *h = m_views[b]->header();
        for (int v = 0; v < h->count(); ++v) {
            const int logical = h->logicalIndex(v);
            if (logical >= 0 && logical < columns().size() && bandIndex(logical) == b)
                keys << columns()[logical].key();
        }
    }
    return keys;
}

QStringList ListGrid::shownColumns() const
{
    QStringList keys;
    for (const QString &k : columnOrder())
        if (m_visible.value(columnIndex(k)))
            keys << k;
    return keys;
}

void ListGrid::applyOrder(BandView *view, const QStringList &order)
{
    // Sections named in the order first, in that order; then the others in
    // their designed order.
    QList<int> wanted;
    for (const QString &k : order) {
        const int c = columnIndex(k);
        if (c >= 0 && !wanted.contains(c))
            wanted << c;
    }
    for (int c = 0; c < columns().size(); ++c)
        if (!wanted.contains(c))
            wanted << c;
    QHeaderView *h = view->header();
    QSignalBlocker block(h);
    for (int v = 0; v < wanted.size() && v < h->count(); ++v) {
        const int from = h->visualIndex(wanted[v]);
        if (from != v)
            h->moveSection(from, v);
    }
    view->filterHeader()->positionEditors();
}

void ListGrid::moveColumn(const QString &key, int position)
{
    const int c = columnIndex(key);
    if (c < 0)
        return;
    const int b = bandIndex(c);
    QStringList band;
    for (const QString &k : columnOrder())
        if (bandIndex(columnIndex(k)) == b)
            band << k;
    band.removeAll(columns()[c].key());
    band.insert(std::clamp(position, 0, static_cast<int>(band.size())), columns()[c].key());
    applyOrder(m_views[b], band);
    m_views[b]->viewport()->update();
    m_footers[b]->update();
}

// --- layout file

bool ListGrid::storeLayout(const QString &file) const
{
    const QFileInfo fi(file);
    QDir().mkpath(fi.absolutePath());
    QSettings s(file, QSettings::IniFormat);
    s.clear();
    s.beginGroup(QStringLiteral("Layout"));
    s.setValue(QStringLiteral("Version"), 1);
    s.setValue(QStringLiteral("Grouping"), grouping());
    s.endGroup();
    const QStringList order = columnOrder();
    s.beginWriteArray(QStringLiteral("Columns"), static_cast<int>(order.size()));
    for (int i = 0; i < order.size(); ++i) {
        const int c = columnIndex(order[i]);
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("Key"), order[i]);
        s.setValue(QStringLiteral("Band"), bandName(columns()[c].band));
        s.setValue(QStringLiteral("Width"), m_widths.value(c));
        s.setValue(QStringLiteral("Visible"), m_visible.value(c));
    }
    s.endArray();
    s.sync();
    return s.status() == QSettings::NoError;
}

bool ListGrid::restoreLayout(const QString &file)
{
    if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable())
        return false;
    QSettings s(file, QSettings::IniFormat);
    if (s.status() != QSettings::NoError || !s.contains(QStringLiteral("Layout/Version")))
        return false;

    // Read everything first; apply only a layout that makes sense.
    struct Col {
        QString key;
        int width;
        bool visible;
    };
    QList<Col> cols;
    const int n = s.beginReadArray(QStringLiteral("Columns"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        const QString key = s.value(QStringLiteral("Key")).toString();
        if (columnIndex(key) < 0)
            continue; // a column this version no longer has
        bool ok = false;
        const int width = s.value(QStringLiteral("Width")).toInt(&ok);
        cols.append({key, ok && width > 0 ? width : -1, s.value(QStringLiteral("Visible"), true).toBool()});
    }
    s.endArray();
    const QStringList grouping = s.value(QStringLiteral("Layout/Grouping")).toStringList();
    QHash<QString, QString> filters;
    s.beginGroup(QStringLiteral("Filter"));
    for (const QString &k : s.childKeys())
        filters.insert(k, s.value(k).toString());
    s.endGroup();
    QHash<QString, QString> summaries;
    s.beginGroup(QStringLiteral("Summary"));
    for (const QString &k : s.childKeys())
        summaries.insert(k, s.value(k).toString());
    s.endGroup();
    if (cols.isEmpty())
        return false;

    QStringList order;
    for (const Col &c : cols) {
        order << c.key;
        const int i = columnIndex(c.key);
        if (c.width > 0) {
            m_widths[i] = c.width;
            viewFor(columns()[i].band)->header()->resizeSection(i, c.width);
        }
        m_visible[i] = c.visible;
    }
    for (BandView *v : m_views)
        applyOrder(v, order);
    // Grouping hides its columns; the file's visibility has the last word.
    QList<int> groupCols;
    for (const QString &k : grouping)
        if (columnIndex(k) >= 0)
            groupCols << columnIndex(k);
    const QVector<bool> visible = m_visible;
    m_collapsed.clear();
    m_model->setGrouping(groupCols);
    m_visible = visible;
    applyColumnVisibility();
    for (auto it = summaries.cbegin(); it != summaries.cend(); ++it) {
        const int c = columnIndex(it.key());
        if (c < 0)
            continue;
        const QString v = it.value().toLower();
        m_model->setFooterSummary(c, v == QLatin1String("sum") ? GridColumn::Summary::Sum
                                     : v == QLatin1String("count") ? GridColumn::Summary::Count
                                                                    : GridColumn::Summary::None);
    }
    if (!filters.isEmpty()) {
        for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
            const int c = columnIndex(it.key());
            if (c >= 0 && columns()[c].filterable) {
                m_filters.insert(c, it.value());
                setFilterEditorText(c, it.value());
            }
        }
        applyFilter();
    }
    emit groupingChanged();
    updateFooters();
    return true;
}

void ListGrid::resetLayout()
{
    clearFilter();
    for (int c = 0; c < m_designed.size(); ++c) {
        m_visible[c] = m_designed[c].visible;
        m_widths[c] = m_designed[c].width;
        m_model->setFooterSummary(c, m_designed[c].footer);
        viewFor(m_designed[c].band)->header()->resizeSection(c, m_designed[c].width);
    }
    for (BandView *v : m_views)
        applyOrder(v, {});
    const QVector<bool> visible = m_visible;
    m_collapsed.clear();
    m_model->setGrouping({});
    m_visible = visible;
    applyColumnVisibility();
    emit groupingChanged();
}

// --- rows and cursor

int ListGrid::currentRow() const
{
    const int r = m_model->datasetRow(m_selection->currentIndex());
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
    try {
        // A page past the row, so that the cursor does not stand on the last
        // row read and scrolling on does not at once ask for more.
        if (row >= ds->rowCount())
            m_model->fetchUpTo(row + 1 + std::max(ds->pageSize(), 1));
    } catch (const db::Error &e) {
        Prompt::instance().error(this, e.message());
        return;
    }
    ds->setCurrentRow(std::min(row, ds->rowCount() - 1));
    onDatasetRowChanged(ds->currentRow());
}

void ListGrid::onCurrentChanged(const QModelIndex &current)
{
    if (current.isValid() && current.column() < columns().size() && columns()[current.column()].focusable)
        m_focusColumn = current.column();
    if (m_syncing)
        return;
    const int r = m_model->datasetRow(current);
    db::Dataset *ds = dataset();
    if (r < 0 || !ds || ds->currentRow() == r)
        return;
    m_syncing = true;
    try {
        ds->setCurrentRow(r);
    } catch (const db::Error &e) {
        m_syncing = false;
        Prompt::instance().error(this, e.message());
        return;
    }
    m_syncing = false;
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
    if (db::Dataset *ds = dataset(); ds && ds->currentRow() != r)
        ds->setCurrentRow(r);
    emit editRequested();
}

void ListGrid::fetchIfNeeded()
{
    if (!m_model->canFetchMoreRows() || !isVisible())
        return;
    QScrollBar *sb = m_views[1]->verticalScrollBar();
    if (sb->value() < sb->maximum())
        return;
    try {
        m_model->fetchMoreRows();
    } catch (const db::Error &e) {
        Prompt::instance().error(this, e.message());
    }
}

void ListGrid::syncVertical(int value)
{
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
