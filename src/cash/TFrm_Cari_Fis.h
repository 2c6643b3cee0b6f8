#pragma once
// "Cari İşlemler": a customer's debit note ("Borçlandır") or credit note
// ("Alacaklandır"), a cash row of origin 4 that is no money: it moves the
// customer's balance and never shows in the cash book. The cash voucher
// without its till, type, payment type and person boxes.
#include "cash/TFrm_Kasa_Fis.h"

namespace cash {

class TFrm_Cari_Fis : public TFrm_Kasa_Fis {
    Q_OBJECT
public:
    enum class Note { Debit = 8, Credit = 9 };

    // A new note of the customer, shown modally.
    static Result openNew(data::TFrm_DataModule &dm, common::Navigator &navigator, Note note, qint64 customerId,
                          QWidget *parent);
    // An existing note.
    static Result openRow(data::TFrm_DataModule &dm, common::Navigator &navigator, qint64 id, QWidget *parent);

    // id -1: a new note of the kind for the customer. Throws db::Error when
    // the row cannot be read or made.
    TFrm_Cari_Fis(data::TFrm_DataModule &dm, common::Navigator &navigator, qint64 id, Note note, qint64 customerId,
                  QWidget *parent = nullptr);
};

} // namespace cash
