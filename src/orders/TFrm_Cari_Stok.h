#pragma once
// What the ordering customer has taken before, one row per product with the
// total quantity; "<< Ürün Seç" adds one unit of the focused product to the
// order card as a line of its own, as often as it is pressed.
#include <QDialog>

class QPushButton;

namespace db { class Dataset; }

namespace orders {

class EditGrid;
class TFrm_Siparis_Kart;

class TFrm_Cari_Stok : public QDialog {
    Q_OBJECT
public:
    // history: the data module's report dataset, opened on the customer's
    // products by the card.
    TFrm_Cari_Stok(db::Dataset &history, TFrm_Siparis_Kart &card);
    ~TFrm_Cari_Stok() override;

    EditGrid *grdUrun;
    QPushButton *btnUrunSec, *btnKapat;

    void onUrunSec();

protected:
    void reject() override;

private:
    db::Dataset &m_history;
    TFrm_Siparis_Kart &m_card;
};

} // namespace orders
