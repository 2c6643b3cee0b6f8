#pragma once
// The daily-orders tab ("Günlük Sipariş (Ürünler)"): one row per ordered
// product line (place 1) with the line's customer, newest line first, on
// the order tabs' shared criteria, a row count under "#", and "Düzenle"
// opening the line's order.
#include "common/GridColumn.h"
#include "orders/OrderQueryPage.h"

namespace orders {

class DailyOrderPage : public OrderQueryPage {
    Q_OBJECT
public:
    DailyOrderPage(data::TFrm_DataModule &dm, common::Navigator *nav, QWidget *parent = nullptr);

    static QString layoutFileKey() { return QStringLiteral("GrdGSiparis"); }
    static QList<common::GridColumn> columns();
    static QStringList baseSelectLines();

protected:
    QStringList selectLines() const override { return baseSelectLines(); }
    CriteriaColumns criteriaColumns() const override;
    QString orderByLine() const override { return QStringLiteral(" ORDER BY siparis_stok.ID DESC "); }
    QString orderIdField() const override { return QStringLiteral("SIPARIS_ID"); }
    // The filter row is emptied first.
    void query() override;
};

} // namespace orders
