#pragma once
// "Stok Dolum": empty containers filled at a place. The main row uses up
// the empties, its counter row books as many full units in.
#include "stock/PairWindow.h"

namespace stock {

class TFrm_Stok_Dolum : public PairWindow {
    Q_OBJECT
public:
    // mainId -1: a new filling.
    TFrm_Stok_Dolum(data::TFrm_DataModule &dm, qint64 mainId, QWidget *parent = nullptr);

    common::LookupCombo *place() const { return m_place; }
    common::NumberBox *quantity() const { return m_quantity; }
    // The "En Fazla" figure: the product's empties.
    QLabel *limitLabel() const { return m_limit; }

protected:
    bool storeFields() override;
    void copyToCounter(db::Dataset &counter) override;
    void showLimits() override;

private:
    common::LookupCombo *m_place = nullptr;
    common::NumberBox *m_quantity = nullptr;
    QLabel *m_limit = nullptr;
};

} // namespace stock
