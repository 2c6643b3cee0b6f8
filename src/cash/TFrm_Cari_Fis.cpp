/*
 * Opens customer notes through the cash voucher window. Both entry points check TFrm_Kasa_Fis's
 * s_open, which that window's constructor sets, so a note and a cash voucher are never open
 * together.
 */
#include "cash/TFrm_Cari_Fis.h"

namespace cash {

// Origin 4 and the note's value (8 or 9) go into ISLEM_YERI and HAREKET_TIPI of a new row, and
// true hides the money boxes.
TFrm_Cari_Fis::TFrm_Cari_Fis(data::TFrm_DataModule &dm, common::Navigator &navigator, qint64 id, Note note,
                             qint64 customerId, QWidget *parent)
    : TFrm_Kasa_Fis(dm, navigator, id, NewRow{4, static_cast<int>(note), customerId}, true, parent)
{
}

TFrm_Kasa_Fis::Result TFrm_Cari_Fis::openNew(data::TFrm_DataModule &dm, common::Navigator &navigator, Note note,
                                             qint64 customerId, QWidget *parent)
{
    if (s_open)
        return Result::AlreadyOpen;
    TFrm_Cari_Fis w(dm, navigator, -1, note, customerId, parent);
    return w.run();
}

TFrm_Kasa_Fis::Result TFrm_Cari_Fis::openRow(data::TFrm_DataModule &dm, common::Navigator &navigator, qint64 id,
                                             QWidget *parent)
{
    if (s_open)
        return Result::AlreadyOpen;
    // Note::Debit and -1 only shape a new row, so for an existing id they go unread.
    TFrm_Cari_Fis w(dm, navigator, id, Note::Debit, -1, parent);
    return w.run();
}

} // namespace cash
