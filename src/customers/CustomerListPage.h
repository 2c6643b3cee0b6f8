#pragma once
// The "Cariler" tab: the customer groups as a tree on the left, the
// customers of the chosen group with their balances in the list grid, three
// sub-tabs for the chosen customer below it, and the customer commands:
// add, edit and delete, search, notes, e-mail, the group editor, the import,
// the tree toggle and the "Sipariş Vermeyenler" filters.
#include "common/GridColumn.h"
#include "common/ListPage.h"
#include "common/PagePanel.h"
#include "common/WindowRegistry.h"
#include "customers/CustomerQuery.h"

#include <QPointer>

#include <QStringList>

class QAction;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace common { class Navigator; }

namespace customers {

class CustomerListPage : public common::ListPage {
    Q_OBJECT
public:
    CustomerListPage(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent = nullptr);

    static QString layoutFileKey() { return QStringLiteral("GrdRehber"); }
    static QList<common::GridColumn> columns();

    // Rebuilds the list's select text for the filter and reads it: the
    // chosen group's customers while the tree is shown, else every customer.
    void ReloadCustomerList(CustomerListFilter filter);
    CustomerListFilter listFilter() const { return m_filter; }

    // "Tümünü Göster" / "Gruplandır": hides or shows the tree; hidden, the
    // list holds every customer. Any dormancy filter is dropped.
    void toggleTree();
    bool isTreeShown() const { return m_treeShown; }

    QTreeWidget *groupTree() const { return m_tree; }
    // The group under the tree cursor, -1 when none.
    qint64 currentGroup() const;
    // Puts the tree cursor on a group; the list follows.
    void selectGroup(qint64 id);
    QTabWidget *subTabs() const { return m_subTabs; }
    // The sub-tabs' contents: the panels other libraries registered for
    // the page, each on the sub-tab of its caption, told the focused customer.
    void addPanels(const QList<common::PanelEntry> &panels, const common::PageContext &context);
    common::PagePanel *panel(int subTab) const { return m_panels.value(subTab); }
    QPushButton *command(const QString &caption) const;
    QMenu *operationsMenu() const { return m_operations; }
    QMenu *dormantMenu() const { return m_dormant; }
    QAction *treeToggleAction() const { return m_toggleTree; }

    void pageShown() override;

public slots:
    void onCariEkle();
    void onDuzenle();
    void onKayitSil();
    void onKayitAra();
    void onNotlar();
    void onEPostaGonder();
    void onGrupDuzenle();
    void onExceldenAktar();

protected:
    void query() override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands();
    void buildBody();
    // Reads the groups again; the cursor stays on its group when it is
    // still there. True when the cursor moved to another group.
    bool readGroups();
    void openList();
    void onTreeCursorMoved(QTreeWidgetItem *current);
    void onGroupsCommitted();
    // The chosen customer's id, or nothing with the "not found" notice.
    bool selectedCustomer(qint64 &id, const QString &emptyText, bool warning);
    void goToCustomer(qint64 id);
    void tellPanels();

    common::Navigator &m_nav;
    QTreeWidget *m_tree = nullptr;
    QWidget *m_treePanel = nullptr;
    QSplitter *m_split = nullptr;
    QTabWidget *m_subTabs = nullptr;
    QMenu *m_operations = nullptr;
    QMenu *m_dormant = nullptr;
    QAction *m_toggleTree = nullptr;
    QList<QPushButton *> m_commands;
    QHash<int, QPointer<common::PagePanel>> m_panels;
    int m_shownSubTab = 0;
    CustomerListFilter m_filter = CustomerListFilter::All;
    bool m_treeShown = true;
    qint64 m_group = -1;
    // The list was read since the page was last hidden: showing it by the
    // bar need not read it again at once.
    bool m_readSinceHidden = false;
};

} // namespace customers
