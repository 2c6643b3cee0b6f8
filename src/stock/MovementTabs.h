#pragma once
// The two sub-tabs under the product list: "Ürün Hareketleri", every
// movement row of the focused product, with the commands that make and
// edit vouchers, transfers and fillings; and "Sipariş Kayıtları", the same
// rows but deposits, with the orders behind them. Each list reloads when
// its tab is shown and follows the focused product.
#include "common/GridColumn.h"

#include <QTabWidget>

class QPushButton;

namespace common {
class ListGrid;
class Navigator;
} // namespace common

namespace data { class TFrm_DataModule; }

namespace stock {

class MovementTabs : public QTabWidget {
    Q_OBJECT
public:
    MovementTabs(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent = nullptr);

    enum Tab { Movements = 0, Orders = 1 };

    static QList<common::GridColumn> movementColumns();
    static QList<common::GridColumn> orderColumns();
    // The order-line list's statement, one piece per line.
    static QStringList orderLines();

    common::ListGrid *movementGrid() const { return m_moves; }
    common::ListGrid *orderGrid() const { return m_orders; }

    // Clears the shown tab's filter and reads its list again.
    void reloadShown();
    // Reads the shown tab's list again, keeping its row (after a save).
    void reReadShown();
    // While the product list is read again its cursor passes other rows:
    // the two lists stop following it meanwhile, and are read once after.
    void detach();
    void attach();

    // Layout files of the two grids, beside the product list's.
    bool restoreLayouts(const QString &productFile);
    bool storeLayouts(const QString &productFile) const;

public slots:
    // "Ürün Hareketleri"
    void onUrunArttir();
    void onUrunAzalt();
    void onAktarim();
    void onDolum();
    void onHareketDuzenle();
    void onHareketSil();
    void onHareketAra();
    // "Sipariş Kayıtları"
    void onSiparisEkle();
    void onSiparisDuzenle();
    void onSiparisAra();

private:
    QWidget *makeTab(common::ListGrid *grid, const QList<QPushButton *> &commands, const QColor &tint);
    QPushButton *command(const char *name, const QString &icon, const QString &caption, void (MovementTabs::*slot)());
    void applyFormats();
    void newVoucher(int kind);
    void editPair(int kind, qint64 rowId, const QVariant &mainId);

    data::TFrm_DataModule &m_dm;
    common::Navigator &m_navigator;
    common::ListGrid *m_moves = nullptr;
    common::ListGrid *m_orders = nullptr;
    bool m_windowOpen = false;
};

} // namespace stock
