/*
 * Builds a list page: a criteria row holding the query button, hidden until a panel is set; a
 * command bar with the export and column buttons; and the grid beneath, all in one vertical
 * layout. The grid follows the data module. Number formats are pushed to it now and on every
 * formatsChanged. A committed change set that touches a table given to reReadOn re-reads the list
 * at once, or marks a hidden page stale. showEvent runs the first query or the pending re-read
 * once the data module is connected. Database work goes through runCommand, and layout files pass
 * a Shift check before the virtual read and write hooks.
 */
#include "common/ListPage.h"

#include "common/Command.h"
#include "common/GridExport.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "common/TFrm_Kolon_Ayarla.h"
#include "data/DataModule.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {

namespace {
// A process-wide hook for the modifier state, empty until setModifierQuery installs one; while it
// is set, layoutFilesSkipped asks it instead of the keyboard.
std::function<Qt::KeyboardModifiers()> &modifierQuery()
{
    static std::function<Qt::KeyboardModifiers()> q;
    return q;
}

QPushButton *makeButton(const QString &iconName, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(GridIcons::themed(iconName, QIcon()), caption, parent);
    // Without auto-default, the button does not become the one Enter presses when the page sits
    // inside a dialog.
    b->setAutoDefault(false);
    return b;
}
} // namespace

ListPage::ListPage(data::TFrm_DataModule &dm, const QString &layoutKey, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_layoutKey(layoutKey)
{
    // The row starts with only a stretch and the query button; setCriteriaPanel puts the panel at
    // index 0, left of the stretch, and shows the row.
    m_criteriaRow = new QWidget(this);
    m_criteriaLayout = new QHBoxLayout(m_criteriaRow);
    m_criteriaLayout->setContentsMargins(0, 0, 0, 0);
    m_query = makeButton(QStringLiteral("system-search"), QStringLiteral("Sorgula"), m_criteriaRow);
    m_query->setObjectName(QStringLiteral("Btn_Sorgula"));
    m_criteriaLayout->addStretch(1);
    m_criteriaLayout->addWidget(m_query);
    m_criteriaRow->hide();

    m_excel = makeButton(QStringLiteral("x-office-spreadsheet"), QStringLiteral("Excel'e Aktar"), this);
    m_columns = makeButton(QStringLiteral("view-visible"), QStringLiteral("Kolon Gizle"), this);
    m_grid = new ListGrid(this);

    m_bar = new QHBoxLayout;
    m_bar->addWidget(m_excel);
    m_bar->addWidget(m_columns);
    m_bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_criteriaRow);
    layout->addLayout(m_bar);
    layout->addWidget(m_grid, 1);

    // Applied once here and again on each formatsChanged, so the grid always uses the data
    // module's current money and quantity decimal formats.
    applyFormats();
    connect(&dm, &data::TFrm_DataModule::formatsChanged, this, &ListPage::applyFormats);
    connect(&dm.changes(), &data::ChangeNotifier::committed, this, &ListPage::onCommitted);
    connect(m_query, &QPushButton::clicked, this, &ListPage::onSorgula);
    connect(m_excel, &QPushButton::clicked, this, &ListPage::onExcelAktar);
    connect(m_columns, &QPushButton::clicked, this, &ListPage::onKolonGizle);
    connect(m_grid, &ListGrid::editRequested, this, &ListPage::editRequested);
}

ListPage::~ListPage() = default;

void ListPage::applyFormats()
{
    m_grid->setNumberFormats(m_dm.para_ondalik_format, m_dm.miktar_ondalik_format);
}

void ListPage::setCriteriaPanel(QWidget *panel)
{
    // The old panel leaves the layout first, and deleteLater lets it finish any event it is in
    // before it is destroyed.
    if (m_criteria) {
        m_criteriaLayout->removeWidget(m_criteria);
        m_criteria->deleteLater();
    }
    m_criteria = panel;
    if (panel) {
        panel->setParent(m_criteriaRow);
        m_criteriaLayout->insertWidget(0, panel, 1);
    }
    // A null panel hides the whole row, query button included.
    m_criteriaRow->setVisible(panel != nullptr);
}

QPushButton *ListPage::addCommand(const QString &iconName, const QString &caption)
{
    QPushButton *b = makeButton(iconName, caption, this);
    // Each new button goes just before the export button, so buttons keep the order they were
    // added in: adding A then B gives A, B, Excel, Kolon Gizle.
    m_bar->insertWidget(m_bar->indexOf(m_excel), b);
    return b;
}

// --- reading

bool ListPage::onSorgula()
{
    // Only a run that went through marks the page queried and clears stale; after a failure, the
    // next show with an inactive dataset tries the query again.
    const bool ok = runCommand(this, [this] { query(); });
    if (ok) {
        m_queried = true;
        m_stale = false;
    }
    return ok;
}

void ListPage::query()
{
    if (db::Dataset *ds = m_grid->dataset())
        ds->open();
}

void ListPage::reReadOn(const QStringList &tables)
{
    m_reReadTables = tables;
}

void ListPage::onCommitted(const data::ChangeSet &changes)
{
    if (!changes.touchesAny(m_reReadTables))
        return;
    // A visible page re-reads now; a hidden one only remembers, and showEvent re-reads when it
    // next appears.
    if (isVisible())
        reRead();
    else
        m_stale = true;
}

void ListPage::reRead()
{
    runCommand(this, [this] { reReadNow(); });
}

void ListPage::reReadNow()
{
    db::Dataset *ds = m_grid->dataset();
    // Stale is cleared before the checks, so a missing or closed dataset does not ask for a
    // re-read on every show.
    m_stale = false;
    if (!ds || !ds->isActive())
        return;
    const int row = ds->currentRow();
    const QString keyField = ds->keyField();
    // The key is taken only when a row was current and the dataset has its key field; otherwise
    // the reopen runs with no row to find.
    const QVariant key = row >= 0 && ds->hasField(keyField) ? ds->keyValue() : QVariant();
    ds->reopen();
    // Nothing more is needed when no row was current, no usable key was held, or the reopened
    // dataset already stands on the same key.
    if (row < 0 || !key.isValid() || key.isNull() || ds->keyValue() == key)
        return;
    // An on-demand list reads again only its first page: read up to a page
    // past where the cursor stood, and look for the row there, never further.
    if (row >= ds->rowCount())
        ds->fetchUpTo(row + 1 + std::max(ds->pageSize(), 1));
    // The scan covers only rows already loaded. When the key is gone, the cursor keeps its index,
    // clamped to the list: row 7 in a list now 5 rows long becomes row 4.
    for (int r = 0; r < ds->rowCount(); ++r) {
        if (ds->value(r, keyField) == key) {
            m_grid->goToRow(r);
            return;
        }
    }
    // The row is gone (deleted): the cursor stays where it was.
    if (ds->rowCount() > 0)
        m_grid->goToRow(std::min(row, ds->rowCount() - 1));
}

void ListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Nothing is read while the data module has no connection; the page waits for a later show.
    if (!m_dm.isConnected())
        return;
    db::Dataset *ds = m_grid->dataset();
    // A page that has never queried reads itself on show; after that, a show only re-reads when a
    // commit arrived while it was hidden.
    if (!m_queried && ds && !ds->isActive())
        onSorgula();
    else if (m_stale)
        reRead();
}

// --- commands

void ListPage::onExcelAktar()
{
    // Exporting a paged list reads it to the end.
    runCommand(this, [this] { runExportDialog(this, *m_grid, lastExportName()); });
}

void ListPage::onKolonGizle()
{
    // The column dialog works on the grid itself and opens over the page's top-level window.
    TFrm_Kolon_Ayarla::run(m_grid, window());
}

// --- layout and the main window's calls

void ListPage::setModifierQuery(std::function<Qt::KeyboardModifiers()> query)
{
    modifierQuery() = std::move(query);
}

bool ListPage::layoutFilesSkipped()
{
    // Shift held at this moment skips layout files.
    const Qt::KeyboardModifiers mods = modifierQuery() ? modifierQuery()() : QGuiApplication::queryKeyboardModifiers();
    return mods.testFlag(Qt::ShiftModifier);
}

bool ListPage::restoreLayout(const QString &file)
{
    // A page without a layout key keeps no file, and Shift skips both reading and writing; both
    // cases return false without touching the grid.
    if (m_layoutKey.isEmpty() || layoutFilesSkipped())
        return false;
    return readLayout(file);
}

bool ListPage::storeLayout(const QString &file)
{
    if (m_layoutKey.isEmpty() || layoutFilesSkipped())
        return false;
    return writeLayout(file);
}

bool ListPage::readLayout(const QString &file)
{
    return m_grid->restoreLayout(file);
}

bool ListPage::writeLayout(const QString &file)
{
    return m_grid->storeLayout(file);
}

void ListPage::pageShown()
{
    // A paged list lifts its filter in the database.
    runCommand(this, [this] { m_grid->clearFilter(); });
}

// Clears the filter through the command runner, as pageShown does.
void ListPage::pageClosing()
{
    runCommand(this, [this] { m_grid->clearFilter(); });
}

} // namespace common
