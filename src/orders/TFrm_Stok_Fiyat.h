#pragma once
// The six prices of the product of the order card's focused line; "<<Fiyat
// Seç" copies the focused one into the line's unit price. The window stays
// open until "Kapat", so the operator may pick again.
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace data { class TFrm_DataModule; }
namespace db { class Dataset; }

namespace orders {

class TFrm_Siparis_Kart;

class TFrm_Stok_Fiyat : public QDialog {
    Q_OBJECT
public:
    TFrm_Stok_Fiyat(data::TFrm_DataModule &dm, TFrm_Siparis_Kart &card, qint64 stokId);
    ~TFrm_Stok_Fiyat() override;

    QLabel *lblStokAdi;
    QTableWidget *grdFiyat;
    QPushButton *btnFiyatSec, *btnKapat;

    // Copies the price of the focused row (1..6) into the line.
    void onFiyatSec();

private:
    TFrm_Siparis_Kart &m_card;
    db::Dataset *m_stok;
};

} // namespace orders
