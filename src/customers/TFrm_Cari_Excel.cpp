/*
 * Customer import window. The constructor hands common::ImportWindow the customers import kind,
 * the data module's group table and its two prompt texts. open builds one window on the stack and
 * returns what its run gives for groupId.
 */
#include "customers/TFrm_Cari_Excel.h"

#include "data/DataModule.h"

namespace customers {

TFrm_Cari_Excel::TFrm_Cari_Excel(data::TFrm_DataModule &dm, QWidget *parent)
    : common::ImportWindow(dm, data::ImportKind::Customers, *dm.Tbl_Cari_Grup,
                           {QStringLiteral("Aktarım yapılacak grup seçiniz."),
                            QStringLiteral("Aktarım yapılacak alanların Excel'deki  Kolon numaralarını giriniz :")},
                           parent)
{
    setObjectName(QStringLiteral("TFrm_Cari_Excel"));
}

QVariant TFrm_Cari_Excel::open(data::TFrm_DataModule &dm, qint64 groupId, QWidget *parent)
{
    TFrm_Cari_Excel w(dm, parent);
    return w.run(groupId);
}

} // namespace customers
