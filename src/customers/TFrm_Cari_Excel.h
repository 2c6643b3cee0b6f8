#pragma once
// Customers read from a workbook into one customer group (nav::CustomerImport).
#include "common/ImportWindow.h"

#include <QVariant>

namespace customers {

class TFrm_Cari_Excel : public common::ImportWindow {
    Q_OBJECT
public:
    explicit TFrm_Cari_Excel(data::TFrm_DataModule &dm, QWidget *parent = nullptr);

    // Shows the window modally, the group groupId focused when given.
    // Result: the number of customers imported, invalid when none were.
    static QVariant open(data::TFrm_DataModule &dm, qint64 groupId, QWidget *parent);
};

} // namespace customers
