#pragma once
// The products tab ("Stoklar"): the tree of product groups on the left,
// the products of the focused group with their stock on hand ("Mevcut",
// read from the stock summary) on the right, and below them the movements
// and order lines of the focused product. A group lists only its own
// products, not those of its subgroups; "Tümünü Göster" switches to a flat
// list of every product and back.
#include "common/GridColumn.h"
#include "common/ListPage.h"

class QAction;
class QMenu;
class QSplitter;
class QTreeView;

namespace common {
class GroupTableModel;
class Navigator;
} // namespace common

namespace stock {

class MovementTabs;

class StockListPage : public common::ListPage {
    Q_OBJECT
public:
    StockListPage(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent = nullptr);
    ~StockListPage() override;

    static QString layoutFileKey() { return QStringLiteral("GrdStok"); }
    static QList<common::GridColumn> columns();
    // The product list's statement in the grouped and in the flat view.
    static QString groupedSelect();
    static QString flatSelect();

    QTreeView *groupTree() const { return m_tree; }
    common::GroupTableModel *groupModel() const { return m_treeModel; }
    MovementTabs *movements() const { return m_movements; }
    QMenu *operations() const { return m_menu; }
    QAction *showAllAction() const { return m_showAll; }
    bool isFlat() const { return m_flat; }
    // The focused group and product; -1 for none.
    qint64 focusedGroup() const;
    qint64 focusedProduct() const;
    // Puts the cursor on a group or a listed product; false when not there.
    bool focusGroup(qint64 id);
    bool focusProduct(qint64 id);

    void pageShown() override;

public slots:
    void onGrupDuzenle();
    void onUrunEkle();
    void onDuzenle();
    void onKayitSil();
    void onKayitAra();
    void onNotlar();
    void onExceldenAktar();
    void onTumunuGoster();

protected:
    void query() override;
    bool readLayout(const QString &file) override;
    bool writeLayout(const QString &file) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openLists();
    // After a save: what it changed read again, each list once.
    void reReadStale();
    void onCommittedHere(const data::ChangeSet &changes);
    void onTreeCurrentChanged(const QModelIndex &current);
    void showDatasetGroup();
    void openProductCard(qint64 id);

    common::Navigator &m_navigator;
    QSplitter *m_split = nullptr;
    QTreeView *m_tree = nullptr;
    common::GroupTableModel *m_treeModel = nullptr;
    MovementTabs *m_movements = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_showAll = nullptr;
    bool m_flat = false;
    bool m_syncingTree = false;
    // What a save changed while the page was hidden, read when it shows.
    bool m_groupsStale = false;
    bool m_productsStale = false;
    bool m_movesStale = false;
};

} // namespace stock
