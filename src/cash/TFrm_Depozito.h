#pragma once
// "Zimmet(Depozito) İşlemleri": one deposit row (empty containers taken
// from or given to a customer, SIPARIS_STOK of kind 6) changed in a
// transaction of the window's own. No command makes such rows; the stock
// tab's movement list opens the ones a firm already has. "Kaydet" asks for
// the product, then taken or given, then the number, and commits; a text
// that does not read as a date, time or number is refused in its box.
#include "cash/VoucherDialog.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;

namespace common {
class LookupCombo;
class NumberBox;
} // namespace common

namespace cash {

class TFrm_Depozito : public VoucherDialog {
    Q_OBJECT
public:
    // The deposit row, shown modally; at most one at a time.
    static Result open(data::TFrm_DataModule &dm, qint64 id, QWidget *parent);
    static TFrm_Depozito *current() { return s_open.data(); }

    // Throws db::Error when the row cannot be read.
    TFrm_Depozito(data::TFrm_DataModule &dm, qint64 id, QWidget *parent = nullptr);

    QLabel *customerName() const { return m_customer; }
    common::LookupCombo *productBox() const { return m_product; }
    QComboBox *directionBox() const { return m_direction; }
    common::NumberBox *quantityBox() const { return m_quantity; }

    static QString productMissingText() { return QStringLiteral("Ürün Seçiniz !"); }
    static QString directionMissingText() { return QStringLiteral("Alınan/Verilen Durumunu Seçiniz !"); }
    static QString quantityMissingText() { return QStringLiteral("Miktar Girişi Yapınız !"); }

    void onKaydet() override;

private:
    void build();
    // The typed fields into the row, posted; false when a box refused its
    // text (then nothing is posted).
    bool postFields();

    static QPointer<TFrm_Depozito> s_open;

    db::Dataset *m_products = nullptr;

    QLabel *m_customer = nullptr;
    common::LookupCombo *m_product = nullptr;
    QComboBox *m_direction = nullptr;
    common::NumberBox *m_quantity = nullptr;
};

} // namespace cash
