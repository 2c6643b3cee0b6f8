#pragma once
// Products read from a workbook into one product group (nav::ProductImport).
#include "common/ImportWindow.h"

#include <QVariant>

namespace stock {

class TFrm_Stok_Excel : public common::ImportWindow {
    Q_OBJECT
public:
    explicit TFrm_Stok_Excel(data::TFrm_DataModule &dm, QWidget *parent = nullptr);

    // Shows the window modally, the group groupId focused when given.
    // Result: the number of products imported, invalid when none were.
    static QVariant open(data::TFrm_DataModule &dm, qint64 groupId, QWidget *parent);
};

} // namespace stock
