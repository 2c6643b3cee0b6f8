#pragma once
// The order tab's list: the orders the criteria select, newest first, in
// the list grid, with the shared order-tab commands and "Kayıt Sil",
// "Tümünü Sil", "Hesap Bilgisi", "Çağrı Gruplandır" and "Gün Sonu Raporu".
// It reads the list again when a save changes orders, their lines,
// collections or customers.
#include "common/GridColumn.h"
#include "orders/OrderQueryPage.h"

#include <QStringList>

class QMenu;

namespace orders {

class OrderListPage : public OrderQueryPage {
    Q_OBJECT
public:
    explicit OrderListPage(data::TFrm_DataModule &dm, QWidget *parent = nullptr);
    OrderListPage(data::TFrm_DataModule &dm, common::Navigator *nav, QWidget *parent = nullptr);

    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *deleteAllButton() const { return m_deleteAll; }
    QPushButton *accountButton() const { return m_account; }
    QPushButton *groupButton() const { return m_group; }
    QPushButton *dayEndButton() const { return m_dayEnd; }
    // "Çağrı Gruplandır": the entries' columns, in menu order.
    static QStringList groupingEntries();

    // The layout file of the order grid.
    static QString layoutFileKey() { return QStringLiteral("GrdCagri"); }
    // The grid's columns and bands.
    static QList<common::GridColumn> columns();
    // The order query's select text, one piece per line, without criteria
    // and order.
    static QStringList baseSelectLines();

public slots:
    void onKayitSil();
    void onTumunuSil();
    void onHesapBilgisi();
    // An entry of "Çağrı Gruplandır" (a column key), or "" for "Gruplama İptal".
    void onGroupEntry(const QString &key);
    void onGunSonu();

protected:
    QStringList selectLines() const override { return baseSelectLines(); }
    CriteriaColumns criteriaColumns() const override;
    QString orderByLine() const override { return QStringLiteral("      ORDER BY ID DESC "); }
    QString orderIdField() const override { return QStringLiteral("ID"); }

private:
    QPushButton *m_delete, *m_deleteAll, *m_account, *m_group, *m_dayEnd;
    QMenu *m_groupMenu;
};

} // namespace orders
