#pragma once
// "Emanet Kasa İşlemler": money handed from one till to another ("Emanet
// Ver") or taken back ("Emanet Geri Al"), a pair of cash rows in a
// transaction of the window's own: the main row seen from the source till
// and its counter row seen from the target till (ANA_HESAP_ID = the main
// row's key), written together in one commit. Opened on the counter row,
// it edits the main row. A counter row removed meanwhile is made again on
// "Kaydet" (the operator is told); no other row is ever written.
#include "cash/VoucherDialog.h"

#include <QPointer>

class QLineEdit;

namespace common {
class LookupCombo;
class NumberBox;
} // namespace common

namespace cash {

class TFrm_Kasa_Emanet : public VoucherDialog {
    Q_OBJECT
public:
    // A new transfer of the type (8 "Emanet Ver", 9 "Emanet Geri Al").
    static Result openNew(data::TFrm_DataModule &dm, int type, QWidget *parent);
    // The transfer of a row of either side.
    static Result openRow(data::TFrm_DataModule &dm, qint64 rowId, QWidget *parent);
    static TFrm_Kasa_Emanet *current() { return s_open.data(); }

    // rowId -1: a new transfer of the type; otherwise a row of the pair.
    // Throws db::Error when the row cannot be read or made.
    TFrm_Kasa_Emanet(data::TFrm_DataModule &dm, qint64 rowId, int type, QWidget *parent = nullptr);

    bool isNew() const { return m_new; }
    QVariant mainId() const { return m_id; }

    QLineEdit *documentBox() const { return m_document; }
    common::LookupCombo *sourceBox() const { return m_source; }
    common::LookupCombo *targetBox() const { return m_target; }
    common::LookupCombo *paymentBox() const { return m_payment; }
    common::NumberBox *amountBox() const { return m_amount; }
    QLineEdit *descriptionBox() const { return m_description; }

    static QString counterMadeAgainText()
    {
        return QStringLiteral("Karşı kasanın kaydı bulunamadı, yeniden oluşturuldu.");
    }

    void onKaydet() override;

private:
    void build();
    bool postFields();
    // The counter row written from the main row; true when it had to be made again.
    bool writeCounter();

    static QPointer<TFrm_Kasa_Emanet> s_open;

    db::Dataset *m_counter = nullptr;
    db::Dataset *m_places = nullptr;
    db::Dataset *m_paymentRows = nullptr;
    bool m_new = false;

    QLineEdit *m_document = nullptr;
    common::LookupCombo *m_source = nullptr;
    common::LookupCombo *m_target = nullptr;
    common::LookupCombo *m_payment = nullptr;
    common::NumberBox *m_amount = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_custom1 = nullptr;
    QLineEdit *m_custom2 = nullptr;
};

} // namespace cash
