#pragma once
// "Kasa İşlemler": one cash row, recorded or changed in a transaction of
// the window's own. A new row is posted when the window is made (so it has
// its key and "İptal", a rollback, leaves none); the movement type decides
// income or expense and which of the customer and personnel boxes apply;
// "Kaydet" commits. Amount, date and type may stay empty; a text that
// does not read as a date, time or amount is refused in its box.
#include "cash/VoucherDialog.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class LookupCombo;
class Navigator;
class NumberBox;
} // namespace common

namespace cash {

class TFrm_Kasa_Fis : public VoucherDialog {
    Q_OBJECT
public:
    // id -1: a new cash row (ISLEM_YERI 1, with the customer and the
    // movement type when given); otherwise the row. Shown modally; at most
    // one voucher (or note) at a time.
    static Result open(data::TFrm_DataModule &dm, common::Navigator &navigator, qint64 id, QWidget *parent,
                       qint64 customerId = -1, int type = 0);
    static TFrm_Kasa_Fis *current() { return s_open.data(); }

    // Throws db::Error when the row cannot be read or made.
    TFrm_Kasa_Fis(data::TFrm_DataModule &dm, common::Navigator &navigator, qint64 id, QWidget *parent = nullptr);

    QVariant rowId() const { return m_id; }

    QLineEdit *documentBox() const { return m_document; }
    common::LookupCombo *placeBox() const { return m_place; }
    QComboBox *typeBox() const { return m_type; }
    common::LookupCombo *paymentBox() const { return m_payment; }
    QLabel *customerName() const { return m_customerName; }
    QPushButton *customerButton() const { return m_customerPick; }
    common::LookupCombo *personnelBox() const { return m_personnel; }
    common::NumberBox *amountBox() const { return m_amount; }
    QLineEdit *descriptionBox() const { return m_description; }
    QLineEdit *custom1Box() const { return m_custom1; }
    QLineEdit *custom2Box() const { return m_custom2; }

    // The movement type chosen (0: none): the row's direction set and posted.
    void chooseType(int type);
    void setCustomer(const QVariant &id);

    void onKaydet() override;

protected:
    // What a new row starts with, posted before the window shows.
    struct NewRow {
        int origin = 1; // ISLEM_YERI
        int type = 0;   // HAREKET_TIPI, 0 for none
        qint64 customerId = -1;
    };
    // note: a debit or credit note, which has no place, type, payment type
    // or person (TFrm_Cari_Fis).
    TFrm_Kasa_Fis(data::TFrm_DataModule &dm, common::Navigator &navigator, qint64 id, const NewRow &fresh, bool note,
                  QWidget *parent);
    static QPointer<TFrm_Kasa_Fis> s_open;

private:
    void build();
    void showRow();
    void enableBoxes();
    // The typed fields into the row, posted and read back; false when a box
    // refused its text (then nothing is posted).
    bool postFields();

    common::Navigator &m_navigator;
    db::Dataset *m_places = nullptr;
    db::Dataset *m_paymentRows = nullptr;
    db::Dataset *m_personnelRows = nullptr;
    QVariant m_customer;
    bool m_note = false;

    QLineEdit *m_document = nullptr;
    common::LookupCombo *m_place = nullptr;
    QComboBox *m_type = nullptr;
    common::LookupCombo *m_payment = nullptr;
    QLabel *m_customerName = nullptr;
    QPushButton *m_customerPick = nullptr;
    common::LookupCombo *m_personnel = nullptr;
    common::NumberBox *m_amount = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_custom1 = nullptr;
    QLineEdit *m_custom2 = nullptr;
};

} // namespace cash
