/*
 * Sets up the product import window for the Products import kind over the stock group table, with
 * its two instruction lines. open() runs one instance modally for a chosen group.
 */
#include "stock/TFrm_Stok_Excel.h"

#include "data/DataModule.h"

namespace stock {

TFrm_Stok_Excel::TFrm_Stok_Excel(data::TFrm_DataModule &dm, QWidget *parent)
    : common::ImportWindow(dm, data::ImportKind::Products, *dm.Tbl_Stok_Grup,
                           {QStringLiteral("Aktarım yapılacak ürün grubunu seçiniz."),
                            QStringLiteral("Aktarım yapılacak alanların excel'deki kolon numaralarını giriniz.")},
                           parent)
{
    setObjectName(QStringLiteral("TFrm_Stok_Excel"));
}

QVariant TFrm_Stok_Excel::open(data::TFrm_DataModule &dm, qint64 groupId, QWidget *parent)
{
    // The window lives on the stack and is destroyed as soon as run returns its result.
    TFrm_Stok_Excel w(dm, parent);
    return w.run(groupId);
}

} // namespace stock
