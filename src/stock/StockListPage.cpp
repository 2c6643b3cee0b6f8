/*
 * Builds the products tab as a group tree beside a vertical splitter holding the product grid and
 * the movement tabs. Both lists come from the data module's group and product datasets, and the
 * products are linked to the current group through PR_ID. The tree and the group dataset follow
 * each other through onTreeCurrentChanged and showDatasetGroup, with m_syncingTree stopping the
 * echo. A reported commit only sets stale flags. reReadStale reopens what the commit touched, at
 * once when the page is visible, otherwise when it next shows.
 */
#include "stock/StockListPage.h"

#include "common/Command.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "common/GroupTableModel.h"
#include "stock/MovementTabs.h"
#include "stock/TFrm_Stok_Kart.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace stock {

using common::GridColumn;

namespace {
// The icon is built on first use and reused for every row of the name column.
QIcon productIcon()
{
    static const QIcon icon = common::GridIcons::themed(QStringLiteral("package-x-generic"),
                                                        common::GridIcons::dot(QColor(0x2d, 0x7b, 0xe5)));
    return icon;
}

// Covers both an invalid QVariant and a valid one holding null, so each caller needs only one
// test.
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}
} // namespace

QList<GridColumn> StockListPage::columns()
{
    // Only the name column carries the product icon. The notes column is kept out of filtering and
    // keyboard focus.
    return {
        GridColumn::text(QStringLiteral("Ürün Adı"), QStringLiteral("STOK_ADI"), 240)
            .withDecoration([](const db::Dataset &, int) { return productIcon(); }),
        GridColumn::text(QStringLiteral("Ürün Kodu"), QStringLiteral("STOK_KODU"), 100),
        GridColumn::text(QStringLiteral("Birim"), QStringLiteral("BIRIM"), 70),
        GridColumn::notes(QStringLiteral("Notlar"), QStringLiteral("NOTLAR"), 50).notFilterable().notFocusable(),
        GridColumn::quantity(QStringLiteral("Mevcut"), QStringLiteral("DOLU"), 80),
    };
}

QString StockListPage::groupedSelect()
{
    // Filters on stok_GRUP_ID through the :PR_ID parameter, which the master link set in the
    // constructor fills from the focused group.
    return data::stockLevelSelect() + QStringLiteral("WHERE stok_GRUP_ID=:PR_ID ORDER BY ID");
}

QString StockListPage::flatSelect()
{
    // Uses the same base statement with no group filter and no parameter, so it can open without a
    // master.
    return data::stockLevelSelect() + QStringLiteral("ORDER BY ID");
}

StockListPage::StockListPage(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent)
    : common::ListPage(dm, layoutFileKey(), parent), m_navigator(navigator)
{
    setObjectName(QStringLiteral("StockListPage"));
    common::ListGrid *g = grid();
    g->setObjectName(QStringLiteral("grdStok"));
    g->setColumns(columns());
    // The page starts in the grouped view: grouped statement and group list as master.
    dm.Tbl_Stok_Liste->setSelectSql(groupedSelect());
    dm.Tbl_Stok_Liste->setMaster(dm.Tbl_Stok_Grup_Liste, QStringLiteral("PR_ID"), QStringLiteral("PR_ID"));
    g->setDataset(dm.Tbl_Stok_Liste);
    // The page reads its three lists again itself after a save (see
    // onCommittedHere): the list page's own re-read would read the
    // movements of every product the cursor passes on the way.
    reReadOn({});

    // --- commands
    auto command = [this](const char *name, const QString &icon, const QString &caption, void (StockListPage::*slot)()) {
        QPushButton *b = addCommand(icon, caption);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    command("Btn_Grup_Duzenle", QStringLiteral("folder-new"), QStringLiteral("Grup Düzenle"), &StockListPage::onGrupDuzenle);
    command("Btn_Urun_Ekle", QStringLiteral("list-add"), QStringLiteral("Ürün Ekle"), &StockListPage::onUrunEkle);
    command("Btn_Duzenle", QStringLiteral("document-edit"), QStringLiteral("Düzenle"), &StockListPage::onDuzenle);
    command("Btn_Kayit_Sil", QStringLiteral("edit-delete"), QStringLiteral("Kayıt Sil"), &StockListPage::onKayitSil);
    command("Btn_Kayit_Ara", QStringLiteral("edit-find"), QStringLiteral("Kayıt Ara"), &StockListPage::onKayitAra);
    command("Btn_Notlar", QStringLiteral("view-pim-notes"), QStringLiteral("Notlar"), &StockListPage::onNotlar);
    QPushButton *operations = addCommand(QStringLiteral("run-build"), QStringLiteral("İşlemler"));
    operations->setObjectName(QStringLiteral("Btn_Islemler"));
    // The menu is parented to the operations button, and setMenu below attaches it to that button.
    m_menu = new QMenu(operations);
    m_menu->setObjectName(QStringLiteral("Pm_Islemler"));
    connect(m_menu->addAction(QStringLiteral("Excel'den Aktar")), &QAction::triggered, this, &StockListPage::onExceldenAktar);
    m_menu->addSeparator();
    // Kept as a member because onTumunuGoster relabels it when switching between the two views.
    m_showAll = m_menu->addAction(QStringLiteral("Tümünü Göster"));
    connect(m_showAll, &QAction::triggered, this, &StockListPage::onTumunuGoster);
    operations->setMenu(m_menu);
    // "Excel'e Aktar" and "Kolon Gizle" at the right end of the bar.
    commandBar()->insertStretch(commandBar()->indexOf(excelButton()), 1);
    // editRequested from the list page runs the same path as the "Düzenle" button.
    connect(this, &common::ListPage::editRequested, this, &StockListPage::onDuzenle);

    // --- the group tree beside the products
    m_treeModel = new common::GroupTableModel(dm.Tbl_Stok_Grup_Liste, {}, this);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("TreeGrup"));
    m_tree->setModel(m_treeModel);
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->header()->setStretchLastSection(true);
    // The filter turns Return and Enter in the tree into "Grup Düzenle"; see eventFilter.
    m_tree->installEventFilter(this);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onTreeCurrentChanged(current); });
    connect(m_tree, &QTreeView::doubleClicked, this, &StockListPage::onGrupDuzenle);
    // A model reset clears the tree's current index, so the tree is expanded and its current item
    // put back on the dataset's current row.
    connect(m_treeModel, &QAbstractItemModel::modelReset, this, [this] {
        m_tree->expandAll();
        showDatasetGroup();
    });
    // Cursor moves made on the group dataset itself are mirrored into the tree.
    connect(dm.Tbl_Stok_Grup_Liste, &db::Dataset::currentRowChanged, this, &StockListPage::showDatasetGroup);

    // The base page put the grid into a vertical layout. It is taken out there and re-added inside
    // the splitters.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->removeWidget(g);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("SplitGrup"));
    m_movements = new MovementTabs(dm, navigator, this);
    // The grid sits above the movements at a 3:2 ratio. The tree starts at 175 pixels, and only
    // the right side grows with the window.
    auto *right = new QSplitter(Qt::Vertical, m_split);
    right->setObjectName(QStringLiteral("SplitHareket"));
    right->addWidget(g);
    right->addWidget(m_movements);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    m_split->addWidget(m_tree);
    m_split->addWidget(right);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({175, 800});
    layout->addWidget(m_split, 1);

    // Each commit reported by the data module's notifier marks lists stale; see onCommittedHere.
    connect(&dm.changes(), &data::ChangeNotifier::committed, this, &StockListPage::onCommittedHere);
}

StockListPage::~StockListPage()
{
    // The tree lets go of the group list before its model goes.
    m_tree->setModel(nullptr);
}

// --- the lists

void StockListPage::query()
{
    // After the reopen, the movements are brought up fresh: by switching to that tab, or by
    // reloadShown when it is already current.
    openLists();
    // The movements of the product now focused, on the first sub-tab.
    if (m_movements->currentIndex() != MovementTabs::Movements)
        m_movements->setCurrentIndex(MovementTabs::Movements);
    else
        m_movements->reloadShown();
}

void StockListPage::openLists()
{
    data::TFrm_DataModule &dm = dataModule();
    db::Dataset *groups = dm.Tbl_Stok_Grup_Liste;
    db::Dataset *products = dm.Tbl_Stok_Liste;
    // Each list read once, the cursors kept: the lists below follow again
    // only when the one above stands where it will stay.
    m_movements->detach();
    if (!m_flat) {
        // Cutting the master link while the groups reopen stops the products from being reread per
        // group row. Relinking afterwards reads them once, for the group that stays current.
        products->setMaster(nullptr, {}, {});
        groups->isActive() ? groups->reopen() : groups->open();
        products->setMaster(groups, QStringLiteral("PR_ID"), QStringLiteral("PR_ID"));
    }
    // In the flat view the products have no master and are the only list reopened.
    products->isActive() ? products->reopen() : products->open();
    m_movements->attach();
    // A full read covers every pending save, so all three flags are cleared.
    m_groupsStale = m_productsStale = m_movesStale = false;
}

void StockListPage::reReadStale()
{
    db::Dataset *products = dataModule().Tbl_Stok_Liste;
    // Groups are reread only in the grouped view and only when already open. A stale group list
    // also forces the products, which hang on it. Example: a save touching only STOK_GRUP in the
    // grouped view, with both lists open, gives groups and list true, so openLists runs once.
    const bool groups = m_groupsStale && !m_flat && dataModule().Tbl_Stok_Grup_Liste->isActive();
    const bool list = (m_productsStale || groups) && products->isActive();
    const bool moves = m_movesStale;
    if (groups || list) {
        // The focused product is compared across the reopen. If the cursor landed on a different
        // product, or the movements are themselves stale, the movement tab is reread.
        const qint64 before = focusedProduct();
        openLists();
        if (focusedProduct() != before || moves)
            m_movements->reReadShown();
    } else if (moves) {
        m_movements->reReadShown();
    }
    // The flags are cleared even when no list was open, so the same save does not trigger a second
    // reread.
    m_groupsStale = m_productsStale = m_movesStale = false;
}

void StockListPage::onCommittedHere(const data::ChangeSet &changes)
{
    // The flags only accumulate through |=, so several saves while the page is hidden lead to a
    // single reread.
    m_groupsStale |= changes.touches(QStringLiteral("STOK_GRUP"));
    // "Mevcut" follows every movement; names, units and notes the products.
    m_productsStale |= changes.touchesAny({QStringLiteral("STOK"), QStringLiteral("SIPARIS_STOK")});
    // The movements show their orders' customers and their places.
    m_movesStale |= changes.touchesAny({QStringLiteral("SIPARIS_STOK"), QStringLiteral("SIPARIS"), QStringLiteral("CARI"),
                                        QStringLiteral("TESLIM_YERI")});
    // A visible page rereads at once. A hidden one keeps the flags until showEvent.
    if (isVisible())
        common::runCommand(this, [this] { reReadStale(); });
}

void StockListPage::showEvent(QShowEvent *event)
{
    common::ListPage::showEvent(event);
    // The page rereads only with a live connection. Without one the flags stay set for a later
    // showing.
    if (dataModule().isConnected() && (m_groupsStale || m_productsStale || m_movesStale))
        common::runCommand(this, [this] { reReadStale(); });
}

void StockListPage::pageShown()
{
    // After the base handling, focus goes to the tree only when onSorgula returns true and the
    // view is grouped, since the tree is hidden in the flat view.
    common::ListPage::pageShown();
    // The tab shows what the other workstations wrote meanwhile.
    if (onSorgula() && !m_flat)
        m_tree->setFocus();
}

void StockListPage::onTreeCurrentChanged(const QModelIndex &current)
{
    // Ignored while showDatasetGroup is setting the tree, which would otherwise feed the change
    // back into the dataset.
    if (m_syncingTree)
        return;
    const int row = m_treeModel->datasetRow(current);
    db::Dataset *groups = dataModule().Tbl_Stok_Grup_Liste;
    // A negative row (an index with no dataset row) and the row already current cause no move, so
    // the products are not reread needlessly.
    if (row < 0 || groups->currentRow() == row)
        return;
    // The flag stays up during the move because the dataset's currentRowChanged calls
    // showDatasetGroup, which must then leave the tree as the user set it.
    m_syncingTree = true;
    common::runCommand(this, [&] { groups->setCurrentRow(row); });
    m_syncingTree = false;
}

void StockListPage::showDatasetGroup()
{
    if (m_syncingTree)
        return;
    m_syncingTree = true;
    // Maps the dataset's current row to a tree index. A row missing from the tree clears the
    // current item instead of leaving an old one marked.
    const QModelIndex index = m_treeModel->indexOfRow(dataModule().Tbl_Stok_Grup_Liste->currentRow());
    if (index.isValid())
        m_tree->setCurrentIndex(index);
    else
        m_tree->selectionModel()->clearCurrentIndex();
    m_syncingTree = false;
}

bool StockListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both Return and keypad Enter open the group editor. The event is consumed, so the tree
        // does not also handle the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onGrupDuzenle();
            return true;
        }
    }
    return common::ListPage::eventFilter(watched, event);
}

qint64 StockListPage::focusedGroup() const
{
    db::Dataset *groups = dataModule().Tbl_Stok_Grup_Liste;
    // Also returns -1 in the flat view, where the group list is closed and no group applies.
    if (m_flat || !groups->isActive() || groups->currentRow() < 0)
        return -1;
    return groups->value(QStringLiteral("PR_ID")).toLongLong();
}

qint64 StockListPage::focusedProduct() const
{
    db::Dataset *products = dataModule().Tbl_Stok_Liste;
    if (!products->isActive() || products->currentRow() < 0)
        return -1;
    return products->value(QStringLiteral("ID")).toLongLong();
}

bool StockListPage::focusGroup(qint64 id)
{
    bool found = false;
    // The locate result is carried out of the wrapped lambda through found. The same pattern is
    // used in focusProduct.
    common::runCommand(this, [&] { found = dataModule().Tbl_Stok_Grup_Liste->locate(QStringLiteral("PR_ID"), id); });
    return found;
}

bool StockListPage::focusProduct(qint64 id)
{
    bool found = false;
    common::runCommand(this, [&] { found = dataModule().Tbl_Stok_Liste->locate(QStringLiteral("ID"), id); });
    return found;
}

// --- commands

void StockListPage::onGrupDuzenle()
{
    // The group editor receives the focused group, -1 for none. In the flat view a returned group
    // is not located, because the group list is closed there.
    const QVariant chosen = m_navigator.open(common::nav::StockGroups, {{QStringLiteral("groupId"), focusedGroup()}}, window());
    if (!isNull(chosen) && !m_flat)
        focusGroup(chosen.toLongLong());
}

void StockListPage::openProductCard(qint64 id)
{
    QVariant saved;
    common::runCommand(this, [&] {
        // A new product (id -1) is given the focused group to start in. An existing one passes -1
        // instead. Example: adding while group 7 is focused passes id -1 and group 7, and editing
        // product 12 passes 12 and -1.
        saved = TFrm_Stok_Kart::open(dataModule(), &m_navigator, id, id < 0 ? focusedGroup() : -1, window());
    });
    // The list has read the save already; the cursor goes to the product
    // when the list shows it.
    if (!isNull(saved))
        focusProduct(saved.toLongLong());
}

void StockListPage::onUrunEkle()
{
    openProductCard(-1);
}

void StockListPage::onDuzenle()
{
    const qint64 id = focusedProduct();
    if (id < 0) {
        common::Prompt::instance().info(window(), QStringLiteral("Kayıt Bulunumadı !"));
        return;
    }
    openProductCard(id);
}

void StockListPage::onKayitSil()
{
    common::runCommand(this, [&] {
        data::TFrm_DataModule &dm = dataModule();
        common::Prompt &prompt = common::Prompt::instance();
        const qint64 id = focusedProduct();
        if (id < 0) {
            prompt.info(window(), QStringLiteral("Kayıt Bulunumadı !"));
            return;
        }
        // The user confirms first; the usage check below runs only for a confirmed delete.
        if (!prompt.confirmDelete(window(), QStringLiteral("Bu kaydı silmek istiyor musunuz ?")))
            return;
        // Any movement at all, deposits, transfers and fillings too.
        const QVariant used = db::Query::scalar(dm.IBDatabase, dm.IBTransaction,
                                                QStringLiteral("select first 1 stok_id from siparis_stok where stok_id=:p1"),
                                                {{QStringLiteral("p1"), id}});
        // A non-null result means at least one siparis_stok row names the product, so the delete
        // is refused.
        if (!isNull(used)) {
            prompt.info(window(), QStringLiteral("İşlem gören kayıt silinemez !"));
            return;
        }
        // remove is given the whole product dataset, so the cursor must still stand on the product
        // checked above. Nothing in between moves it.
        data::SaveScope save(dm.IBTransaction, dm.changes(), data::SaveScope::Finish::Retaining,
                             data::SaveScope::OnError::UndoScope);
        save.remove(*dm.Tbl_Stok_Liste);
        save.commit();
    });
}

void StockListPage::onKayitAra()
{
    // Puts keyboard focus into the filter of the product name column.
    grid()->focusFilter(QStringLiteral("STOK_ADI"));
}

void StockListPage::onNotlar()
{
    const qint64 id = focusedProduct();
    if (id < 0) {
        common::Prompt::instance().warning(window(), QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    m_navigator.open(common::nav::Notes, {{QStringLiteral("kind"), 2}, {QStringLiteral("id"), id}}, window());
    // Both sub-tabs read again, the first one shown.
    m_movements->setCurrentIndex(MovementTabs::Orders);
    // Passing through Orders makes both tabs read again. Setting Movements alone would not change
    // the index when it is already current.
    m_movements->setCurrentIndex(MovementTabs::Movements);
}

void StockListPage::onExceldenAktar()
{
    m_navigator.open(common::nav::ProductImport, {}, window());
}

void StockListPage::onTumunuGoster()
{
    common::runCommand(this, [&] {
        data::TFrm_DataModule &dm = dataModule();
        db::Dataset *products = dm.Tbl_Stok_Liste;
        // The products are closed first in both branches, so their statement and master can be
        // swapped while nothing is open.
        products->close();
        if (!m_flat) {
            // The group list is closed and the master removed before the flat statement is set, so
            // the products open with no PR_ID parameter.
            m_flat = true;
            m_tree->hide();
            m_showAll->setText(QStringLiteral("Gruplandır"));
            dm.Tbl_Stok_Grup_Liste->close();
            products->setMaster(nullptr, {}, {});
            products->setSelectSql(flatSelect());
            products->open();
        } else {
            m_flat = false;
            m_tree->show();
            m_showAll->setText(QStringLiteral("Tümünü Göster"));
            // Going back to grouped, the statement and master are set before the groups open. The
            // products then open against the group that becomes current.
            products->setSelectSql(groupedSelect());
            products->setMaster(dm.Tbl_Stok_Grup_Liste, QStringLiteral("PR_ID"), QStringLiteral("PR_ID"));
            dm.Tbl_Stok_Grup_Liste->open();
            products->open();
        }
    });
}

// --- layout

bool StockListPage::readLayout(const QString &file)
{
    // The base grid's result is taken first, so a failure there still lets the movement tabs read
    // theirs. Both results must be true.
    const bool products = common::ListPage::readLayout(file);
    return m_movements->restoreLayouts(file) && products;
}

bool StockListPage::writeLayout(const QString &file)
{
    const bool products = common::ListPage::writeLayout(file);
    // The same order as readLayout: both layouts are always written, and the result is true only
    // if both succeed.
    return m_movements->storeLayouts(file) && products;
}

} // namespace stock
