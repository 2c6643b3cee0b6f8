#pragma once
// The order tab's list: every order, newest first, in the list grid, with
// its "Excel'e Aktar" and "Kolon Gizle" commands. It reads the list again
// when a save changes orders, their lines, collections or customers.
#include "common/GridColumn.h"
#include "common/ListPage.h"

#include <QStringList>

namespace orders {

class OrderListPage : public common::ListPage {
    Q_OBJECT
public:
    explicit OrderListPage(data::TFrm_DataModule &dm, QWidget *parent = nullptr);

    // The layout file of the order grid.
    static QString layoutFileKey() { return QStringLiteral("GrdCagri"); }
    // The grid's columns and bands.
    static QList<common::GridColumn> columns();
    // The order query's select text, one piece per line, without criteria.
    static QStringList selectLines();

protected:
    // Until the criteria panel exists, every order.
    void query() override;
};

} // namespace orders
