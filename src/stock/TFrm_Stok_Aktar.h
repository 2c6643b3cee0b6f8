#pragma once
// "Stok Aktarım": full units and empties moved from one place to another.
// The main row books them out of "Çıkış Yeri", its counter row into
// "Giriş Yeri", so the product's totals over all places stay as they were.
#include "stock/PairWindow.h"

namespace stock {

class TFrm_Stok_Aktar : public PairWindow {
    Q_OBJECT
public:
    // mainId -1: a new transfer.
    TFrm_Stok_Aktar(data::TFrm_DataModule &dm, qint64 mainId, QWidget *parent = nullptr);

    common::LookupCombo *from() const { return m_from; }
    common::LookupCombo *to() const { return m_to; }
    common::NumberBox *full() const { return m_full; }
    common::NumberBox *empties() const { return m_empties; }
    // The "En Fazla" figures beside "Dolu :" and "Boş :".
    QLabel *fullLimit() const { return m_fullLimit; }
    QLabel *emptiesLimit() const { return m_emptiesLimit; }

protected:
    bool storeFields() override;
    void copyToCounter(db::Dataset &counter) override;
    void showLimits() override;

private:
    common::LookupCombo *m_from = nullptr;
    common::LookupCombo *m_to = nullptr;
    common::NumberBox *m_full = nullptr;
    common::NumberBox *m_empties = nullptr;
    QLabel *m_fullLimit = nullptr;
    QLabel *m_emptiesLimit = nullptr;
};

} // namespace stock
