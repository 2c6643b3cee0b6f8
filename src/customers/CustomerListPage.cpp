/*
 * The customer list page has a group tree on the left and, on the right, the customer grid above a
 * tab strip of per-customer panels, under a bar of buttons and menus. openList rebuilds the list's
 * SQL from two pieces of state, whether the tree is shown and the dormancy filter, and binds the
 * tree's current group as PR_ID. readGroups refills the tree and reports whether the selected
 * group changed, so callers read the list again only when they need to. Commits that touch
 * customer groups go through onGroupsCommitted; commits that touch customers, orders, order lines,
 * cash rows or regions read the list again through reReadOn. Panels from other libraries replace
 * placeholder tabs and are told the current customer's id when the list cursor moves or the list
 * is reset.
 */
#include "customers/CustomerListPage.h"

#include "customers/CustomerMail.h"

#include "common/Command.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "common/Shell.h"
#include "customers/GroupTree.h"
#include "data/DataModule.h"
#include "data/SaveScope.h"
#include "db/Query.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace customers {

using common::GridColumn;
using Band = GridColumn::Band;

namespace {
const QString kNotFound = QStringLiteral("Kayıt Bulunumadı !");

// Binds id to :p1 and reports only whether at least one row came back.
bool anyRow(data::TFrm_DataModule &dm, const QString &sql, qint64 id)
{
    db::Query q(dm.IBDatabase, dm.IBTransaction);
    q.prepare(sql);
    q.setParam(QStringLiteral("p1"), id);
    q.execute();
    return q.next();
}
} // namespace

QList<GridColumn> CustomerListPage::columns()
{
    // One icon is captured by the decoration, so every name row shows the same icon.
    const QIcon person = common::GridIcons::themed(QStringLiteral("avatar-default"),
                                                   common::GridIcons::dot(QColor(0x2d, 0x7b, 0xe5)));
    return {
        GridColumn::text(QStringLiteral("Adı/Ünvanı"), QStringLiteral("CARI_ADI"), 191)
            .inBand(Band::Left)
            .withDecoration([person](const db::Dataset &, int) { return person; }),
        GridColumn::text(QStringLiteral("Müşteri Kodu"), QStringLiteral("CARI_KODU"), 73),
        GridColumn::text(QStringLiteral("Telefon"), QStringLiteral("TELEFON_1"), 80),
        GridColumn::text(QStringLiteral("Adres"), QStringLiteral("ACIK_ADRES"), 204),
        GridColumn::text(QStringLiteral("Bölge"), QStringLiteral("BOLGE"), 150),
        GridColumn::money(QStringLiteral("Borçu"), QStringLiteral("BORC"), 75),
        GridColumn::money(QStringLiteral("Alacağı"), QStringLiteral("ALACAK"), 75),
        GridColumn::notes(QStringLiteral("Notlar"), QStringLiteral("NOTLAR"), 35).notFilterable().notFocusable(),
        GridColumn::integer(QStringLiteral("Son Sipariş Gün"), QStringLiteral("SON_SIPARIS_GUN"), 80)
            .withUnit(QStringLiteral("Gün"))
            .aligned(Qt::AlignLeft),
        GridColumn::date(QStringLiteral("Son Sipariş"), QStringLiteral("SON_SIPARIS_TARIH"), 65).inBand(Band::Right),
        GridColumn::money(QStringLiteral("Bakiye"), QStringLiteral("BAKIYE"), 75).inBand(Band::Right),
    };
}

CustomerListPage::CustomerListPage(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent)
    : common::ListPage(dm, layoutFileKey(), parent), m_nav(navigator)
{
    setObjectName(QStringLiteral("CustomerListPage"));
    common::ListGrid *g = grid();
    g->setObjectName(QStringLiteral("cxGrid1"));
    g->setColumns(columns());
    // The page's tree holds the group cursor and sets the list's group
    // itself: a list re-read follows one decision, not the group dataset's
    // every move.
    dm.Tbl_Cari_Liste->setMaster(nullptr, {}, {});
    // The initial SQL is for the grouped, unfiltered list; openList replaces it before every later
    // read.
    dm.Tbl_Cari_Liste->setSelectSql(customerListLines(true, CustomerListFilter::All).join(QString()));
    g->setDataset(dm.Tbl_Cari_Liste);
    // Balances follow orders, their lines (through the order total) and
    // cash rows; the region name follows the regions.
    reReadOn({QStringLiteral("CARI"), QStringLiteral("SIPARIS"), QStringLiteral("SIPARIS_STOK"), QStringLiteral("KASA"),
              QStringLiteral("BOLGE")});
    // Group changes are handled on their own because they may move the tree's cursor as well as
    // the list.
    connect(&dm.changes(), &data::ChangeNotifier::committed, this, [this](const data::ChangeSet &changes) {
        if (changes.touches(QStringLiteral("CARI_GRUP")))
            onGroupsCommitted();
    });
    buildCommands();
    buildBody();
    // The command bar is wider than a small screen: there the buttons at
    // the right edge go out of sight rather than the main window growing.
    setMinimumSize(320, 240);
    connect(this, &common::ListPage::editRequested, this, &CustomerListPage::onDuzenle);
}

QPushButton *CustomerListPage::command(const QString &caption) const
{
    for (QPushButton *b : m_commands)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void CustomerListPage::buildCommands()
{
    // Every button goes into m_commands so that command() can find it by caption; a button added
    // with no slot only opens its menu.
    auto add = [this](const char *icon, const QString &caption, void (CustomerListPage::*slot)()) {
        QPushButton *b = addCommand(QLatin1String(icon), caption);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        m_commands << b;
        return b;
    };
    add("list-add", QStringLiteral("Cari (Müşteri) Ekle"), &CustomerListPage::onCariEkle);
    add("document-edit", QStringLiteral("Düzenle"), &CustomerListPage::onDuzenle);
    add("edit-delete", QStringLiteral("Kayıt Sil"), &CustomerListPage::onKayitSil);
    add("edit-find", QStringLiteral("Kayıt Ara"), &CustomerListPage::onKayitAra);
    add("text-x-generic", QStringLiteral("Notlar"), &CustomerListPage::onNotlar);
    add("mail-message-new", QStringLiteral("E-Posta Gönder"), &CustomerListPage::onEPostaGonder);

    QPushButton *ops = add("preferences-system", QStringLiteral("İşlemler"), nullptr);
    m_operations = new QMenu(ops);
    m_operations->addAction(QStringLiteral("Grup Düzenle"), this, &CustomerListPage::onGrupDuzenle);
    m_operations->addAction(QStringLiteral("Excel'den Aktar"), this, &CustomerListPage::onExceldenAktar);
    m_operations->addSeparator();
    // The caption names what the action will do next: "Tümünü Göster" while the tree is shown,
    // "Gruplandır" while it is hidden.
    m_toggleTree = m_operations->addAction(QStringLiteral("Tümünü Göster"), this, &CustomerListPage::toggleTree);
    ops->setMenu(m_operations);

    QPushButton *dormant = add("appointment-missed", QStringLiteral("Sipariş Vermeyenler"), nullptr);
    m_dormant = new QMenu(dormant);
    const struct {
        const char *caption;
        CustomerListFilter filter;
    } filters[] = {{"Son 30 gündür", CustomerListFilter::Dormant30},
                   {"Son 60 gündür", CustomerListFilter::Dormant60},
                   {"Son 90 gündür", CustomerListFilter::Dormant90},
                   {"Hiç Vermeyenler", CustomerListFilter::NeverOrdered},
                   {"Tümü", CustomerListFilter::All}};
    for (const auto &f : filters) {
        // Copied into a local so that each lambda captures its own filter by value.
        const CustomerListFilter filter = f.filter;
        m_dormant->addAction(QString::fromUtf8(f.caption), this, [this, filter] { ReloadCustomerList(filter); });
    }
    dormant->setMenu(m_dormant);

    // "Excel'e Aktar" (and "Kolon Gizle") at the right edge.
    QHBoxLayout *bar = commandBar();
    // Removes the last spacer, counting from the right, and puts a stretch just before the Excel
    // button, so the Excel button and anything after it sit at the right edge.
    for (int i = bar->count() - 1; i >= 0; --i) {
        if (bar->itemAt(i)->spacerItem()) {
            delete bar->takeAt(i);
            break;
        }
    }
    bar->insertStretch(bar->indexOf(excelButton()), 1);
}

void CustomerListPage::buildBody()
{
    // The grid is taken out of the page's vertical layout so it can be put into the splitter
    // below.
    auto *lay = qobject_cast<QVBoxLayout *>(layout());
    lay->removeWidget(grid());

    m_treePanel = new QWidget(this);
    m_treePanel->setObjectName(QStringLiteral("TreePanel"));
    auto *treeLay = new QVBoxLayout(m_treePanel);
    treeLay->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(m_treePanel);
    m_tree->setObjectName(QStringLiteral("cxDBTreeList1"));
    m_tree->setColumnCount(1);
    m_tree->setHeaderLabels({QStringLiteral(" Gruplar")});
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setUniformRowHeights(true);
    // Lets eventFilter catch Enter in the tree.
    m_tree->installEventFilter(this);
    treeLay->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) { onTreeCursorMoved(current); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { onGrupDuzenle(); });

    m_subTabs = new QTabWidget(this);
    m_subTabs->setObjectName(QStringLiteral("cxPageControl1"));
    // Filled with the customer's ledger and orders.
    for (const QString &caption : {QStringLiteral("Cari Hareketler"), QStringLiteral("Sipariş Hareketleri"), QStringLiteral("Siparişler")})
        m_subTabs->addTab(new QWidget(m_subTabs), caption);

    // The grid gets three parts of the height and the tabs one part, and neither can be collapsed
    // to nothing.
    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(grid());
    right->addWidget(m_subTabs);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    right->setChildrenCollapsible(false);
    right->setSizes({450, 150});

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("cxSplitter1"));
    m_split->addWidget(m_treePanel);
    m_split->addWidget(right);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({200, 800});
    lay->addWidget(m_split, 1);
}

void CustomerListPage::addPanels(const QList<common::PanelEntry> &panels, const common::PageContext &context)
{
    for (const common::PanelEntry &entry : panels) {
        // Looks for a tab with the entry's caption, searching from the last tab back; with no
        // match tab ends at -1 and the factory is never called.
        int tab = m_subTabs->count() - 1;
        while (tab >= 0 && m_subTabs->tabText(tab) != entry.caption)
            --tab;
        // No tab, no factory, or a factory that returns null: the placeholder stays and the entry
        // is skipped.
        common::PagePanel *panel = tab >= 0 && entry.create ? entry.create(context, m_subTabs) : nullptr;
        if (!panel)
            continue;
        // Signals are blocked so the remove and insert pair emits no tab change while the swap is
        // half done.
        const QSignalBlocker quiet(m_subTabs);
        QWidget *placeholder = m_subTabs->widget(tab);
        m_subTabs->removeTab(tab);
        m_subTabs->insertTab(tab, panel, entry.caption);
        // removeTab does not delete the widget, so the placeholder is deleted here after it leaves
        // the tab.
        delete placeholder;
        m_panels.insert(tab, panel);
    }
    // With no panel installed, no tab tracking and no list connections are made.
    if (m_panels.isEmpty())
        return;
    m_subTabs->setCurrentIndex(m_shownSubTab);
    // The panel being left is told first; the new panel is then told inside runCommand, after
    // m_shownSubTab has moved.
    connect(m_subTabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (common::PagePanel *left = panel(m_shownSubTab))
            left->panelLeft();
        m_shownSubTab = tab;
        if (common::PagePanel *shown = panel(tab))
            common::runCommand(this, [shown] { shown->panelShown(); });
    });
    db::Dataset *list = dataModule().Tbl_Cari_Liste;
    // Both cursor moves and a reset of the whole list reach tellPanels.
    connect(list, &db::Dataset::currentRowChanged, this, &CustomerListPage::tellPanels);
    connect(list, &db::Dataset::reset, this, &CustomerListPage::tellPanels);
}

void CustomerListPage::tellPanels()
{
    // A list being read again passes through closed: the panels wait for its rows.
    db::Dataset *list = dataModule().Tbl_Cari_Liste;
    if (!list->isActive())
        return;
    // With no current row the panels get -1.
    const qint64 id = list->currentRow() >= 0 ? list->value(QStringLiteral("ID")).toLongLong() : -1;
    for (common::PagePanel *p : std::as_const(m_panels))
        if (p)
            common::runCommand(this, [&] { p->setSubject(id); });
}

// --- reading

qint64 CustomerListPage::currentGroup() const
{
    // -1 while the tree is hidden, so no group is passed to new customers or to the group editor.
    return m_treeShown ? m_group : -1;
}

void CustomerListPage::query()
{
    // The groups are read first because openList binds m_group.
    if (m_treeShown)
        readGroups();
    openList();
}

bool CustomerListPage::readGroups()
{
    db::Dataset *groups = dataModule().Tbl_Cari_Grup_Liste;
    groups->close();
    groups->open();
    fillGroupTree(m_tree, customers::readGroups(*groups));
    // Blocked so that setting the current item does not run onTreeCursorMoved and read the list a
    // second time; the caller decides on that.
    const QSignalBlocker quiet(m_tree);
    QTreeWidgetItem *item = findGroupItem(m_tree, m_group);
    // When the remembered group is gone, the first top-level item is used.
    if (!item)
        item = m_tree->topLevelItem(0);
    m_tree->setCurrentItem(item);
    const qint64 before = m_group;
    m_group = groupIdOf(item);
    // For example, if group 7 was deleted and the first item is group 1, m_group becomes 1 and the
    // result is true.
    return m_group != before;
}

void CustomerListPage::openList()
{
    db::Dataset *ds = dataModule().Tbl_Cari_Liste;
    ds->close();
    ds->clearSql();
    for (const QString &line : customerListLines(m_treeShown, m_filter))
        ds->addSql(line);
    if (m_treeShown)
        ds->setParam(QStringLiteral("PR_ID"), m_group >= 0 ? QVariant(m_group) : QVariant());
    ds->open();
    // Marks the list as read since the page was hidden, so pageShown does not read it again.
    m_readSinceHidden = true;
}

void CustomerListPage::ReloadCustomerList(CustomerListFilter filter)
{
    m_filter = filter;
    onSorgula();
}

void CustomerListPage::toggleTree()
{
    m_treeShown = !m_treeShown;
    m_treePanel->setVisible(m_treeShown);
    m_toggleTree->setText(m_treeShown ? QStringLiteral("Tümünü Göster") : QStringLiteral("Gruplandır"));
    // Both showing and hiding the tree drop any dormancy filter.
    m_filter = CustomerListFilter::All;
    if (!m_treeShown) {
        // Once hidden, the group dataset is closed and the tree emptied until it is shown again.
        dataModule().Tbl_Cari_Grup_Liste->close();
        m_tree->clear();
    }
    onSorgula();
}

void CustomerListPage::selectGroup(qint64 id)
{
    if (QTreeWidgetItem *item = findGroupItem(m_tree, id))
        m_tree->setCurrentItem(item);
}

void CustomerListPage::onTreeCursorMoved(QTreeWidgetItem *current)
{
    const qint64 id = groupIdOf(current);
    // A cleared tree or the same group as before reads nothing.
    if (!current || id == m_group)
        return;
    m_group = id;
    common::runCommand(this, [this] { openList(); });
}

void CustomerListPage::onGroupsCommitted()
{
    // Nothing to refresh while the tree is hidden or before the first query.
    if (!m_treeShown || !hasQueried())
        return;
    common::runCommand(this, [this] {
        // The list is read again only when the group under the cursor changed.
        if (readGroups())
            openList();
    });
}

void CustomerListPage::pageShown()
{
    common::ListPage::pageShown();
    // Every time the page is shown, the first sub-tab comes back.
    m_subTabs->setCurrentIndex(0);
    // Skipped before the first query and when the list was already read since the page was last
    // hidden.
    if (!hasQueried() || m_readSinceHidden)
        return;
    // Groups and customers another workstation added meanwhile.
    common::runCommand(this, [this] {
        if (m_treeShown && readGroups())
            openList(); // the group under the cursor is gone
        else
            reRead();
    });
    m_readSinceHidden = true;
}

void CustomerListPage::hideEvent(QHideEvent *event)
{
    common::ListPage::hideEvent(event);
    // Clearing the flag makes the next pageShown read again.
    m_readSinceHidden = false;
}

bool CustomerListPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter in the tree opens the group editor and is consumed, so nothing else acts on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            onGrupDuzenle();
            return true;
        }
    }
    return common::ListPage::eventFilter(watched, event);
}

// --- commands

bool CustomerListPage::selectedCustomer(qint64 &id, const QString &emptyText, bool warning)
{
    db::Dataset *ds = grid()->dataset();
    // No dataset, a closed one, or no current row shows emptyText; warning chooses between the
    // warning and information boxes.
    if (!ds || !ds->isActive() || ds->currentRow() < 0) {
        if (warning)
            common::Prompt::instance().warning(this, emptyText);
        else
            common::Prompt::instance().info(this, emptyText);
        return false;
    }
    // The id comes from the dataset's key value, not from the ID column.
    id = ds->keyValue().toLongLong();
    return true;
}

void CustomerListPage::goToCustomer(qint64 id)
{
    db::Dataset *ds = grid()->dataset();
    if (!ds || !ds->isActive())
        return;
    // A linear search; when the id is not in the list, the cursor stays where it was.
    for (int r = 0; r < ds->rowCount(); ++r) {
        if (ds->value(r, QStringLiteral("ID")).toLongLong() == id) {
            grid()->goToRow(r);
            return;
        }
    }
}

void CustomerListPage::onCariEkle()
{
    // A dormancy filter would hide the new customer.
    m_filter = CustomerListFilter::All;
    // If the query fails, no card is opened.
    if (!onSorgula())
        return;
    // An id of -1 asks for a new customer; the group is preset only while a group is selected.
    QVariantMap args{{QStringLiteral("id"), -1}};
    if (currentGroup() >= 0)
        args.insert(QStringLiteral("groupId"), currentGroup());
    const QVariant saved = m_nav.open(common::nav::CustomerCard, args, this);
    // An invalid result means nothing was saved, so the cursor is not moved.
    if (saved.isValid())
        common::runCommand(this, [&] { goToCustomer(saved.toLongLong()); });
}

void CustomerListPage::onDuzenle()
{
    qint64 id = -1;
    if (!selectedCustomer(id, kNotFound, false))
        return;
    m_nav.openCustomerCard(id, this);
}

void CustomerListPage::onKayitSil()
{
    qint64 id = -1;
    if (!selectedCustomer(id, kNotFound, false))
        return;
    common::Prompt &prompt = common::Prompt::instance();
    if (!prompt.confirmDelete(this, QStringLiteral("Bu kaydı silmek istiyor musunuz ?")))
        return;
    common::runCommand(this, [&] {
        data::TFrm_DataModule &dm = dataModule();
        // Cash rows and stock movements keep their customer: such a
        // customer stays. Order headers alone do not count.
        const bool used = anyRow(dm, QStringLiteral("select cari_id from kasa where cari_id=:p1"), id)
                          || anyRow(dm, QStringLiteral("select cari_id from siparis_stok where cari_id=:p1"), id);
        if (used) {
            prompt.info(this, QStringLiteral("İşlem gören kayıt silinemez !"));
            return;
        }
        // Deleted meanwhile on another workstation: nothing is deleted, and
        // the commit's change notice reads the list again.
        data::SaveScope save(dm.IBTransaction, dm.changes());
        // Removes the current row of Tbl_Cari_Liste, the grid's dataset, which is the row that
        // selectedCustomer read the id from.
        save.remove(*dm.Tbl_Cari_Liste);
        save.commit();
    });
}

void CustomerListPage::onKayitAra()
{
    // Deferred through runCommand, like the page's other commands.
    common::runCommand(this, [this] { grid()->focusFilter(QStringLiteral("CARI_ADI")); });
}

void CustomerListPage::onNotlar()
{
    qint64 id = -1;
    if (!selectedCustomer(id, QStringLiteral("Kayıt bulunamadı !"), true))
        return;
    m_nav.open(common::nav::Notes, {{QStringLiteral("kind"), 1}, {QStringLiteral("id"), id}}, this);
}

void CustomerListPage::onEPostaGonder()
{
    db::Dataset *ds = grid()->dataset();
    const bool onRow = ds && ds->isActive() && ds->currentRow() >= 0;
    // With no current row, an invalid address and an empty name are passed on.
    sendCustomerMail(this, onRow ? ds->value(QStringLiteral("EMAIL")) : QVariant(),
                     onRow ? ds->value(QStringLiteral("CARI_ADI")).toString() : QString());
}

void CustomerListPage::onGrupDuzenle()
{
    QVariantMap args;
    // The group editor opens on the selected group only while the tree is shown.
    if (currentGroup() >= 0)
        args.insert(QStringLiteral("groupId"), currentGroup());
    m_nav.open(common::nav::CustomerGroups, args, this);
}

void CustomerListPage::onExceldenAktar()
{
    m_nav.open(common::nav::CustomerImport, {}, this);
}

} // namespace customers
