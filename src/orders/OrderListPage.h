#pragma once
// The order tab's list: every order, newest first, in the list grid, with
// its "Excel'e Aktar" and "Kolon Gizle" commands.
#include "common/GridColumn.h"

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace common { class ListGrid; }
namespace data { class TFrm_DataModule; }

namespace orders {

class OrderListPage : public QWidget {
    Q_OBJECT
public:
    explicit OrderListPage(data::TFrm_DataModule &dm, QWidget *parent = nullptr);

    common::ListGrid *grid() const { return m_grid; }
    QPushButton *excelButton() const { return m_excel; }
    QPushButton *columnsButton() const { return m_columns; }

    // The grid's columns and bands.
    static QList<common::GridColumn> columns();
    // The order query's select text, one piece per line, without criteria.
    static QStringList selectLines();

    // "Sorgula": reads the orders into the list.
    void onSorgula();
    // "Excel'e Aktar"
    void onExcelAktar();
    // "Kolon Gizle"
    void onKolonGizle();

signals:
    // Enter or a double click on an order.
    void editRequested();

protected:
    void showEvent(QShowEvent *e) override;

private:
    data::TFrm_DataModule &m_dm;
    common::ListGrid *m_grid;
    QPushButton *m_excel;
    QPushButton *m_columns;
    bool m_queried = false;
};

} // namespace orders
