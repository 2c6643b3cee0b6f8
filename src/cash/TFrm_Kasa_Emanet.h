#pragma once
// "Emanet Kasa İşlemler": money handed from one till to another ("Emanet
// Ver") or taken back ("Emanet Geri Al"), a pair of cash rows in a
// transaction of the window's own: the main row seen from the source till
// and its counter row seen from the target till (ANA_HESAP_ID = the main
// row's key), written together in one commit. Opened on the counter row,
// it edits the main row. A counter row removed meanwhile is made again on
// "Kaydet" (the operator is told); no other row is ever written.
#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <memory>

class QLineEdit;

namespace common {
class LookupCombo;
class NumberBox;
} // namespace common
namespace db { class Dataset; }
namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data

namespace cash {

class TFrm_Kasa_Emanet : public QDialog {
    Q_OBJECT
public:
    enum class Result { Saved, Cancelled, NotFound, AlreadyOpen };

    // A new transfer of the type (8 "Emanet Ver", 9 "Emanet Geri Al").
    static Result openNew(data::TFrm_DataModule &dm, int type, QWidget *parent);
    // The transfer of a row of either side.
    static Result openRow(data::TFrm_DataModule &dm, qint64 rowId, QWidget *parent);
    static TFrm_Kasa_Emanet *current() { return s_open.data(); }

    // rowId -1: a new transfer of the type; otherwise a row of the pair.
    // Throws db::Error when the row cannot be read or made.
    TFrm_Kasa_Emanet(data::TFrm_DataModule &dm, qint64 rowId, int type, QWidget *parent = nullptr);
    ~TFrm_Kasa_Emanet() override;

    bool found() const { return m_found; }
    bool isNew() const { return m_new; }
    QVariant mainId() const { return m_id; }

    QLineEdit *dateBox() const { return m_date; }
    QLineEdit *timeBox() const { return m_time; }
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

    void reject() override { onIptal(); }

public slots:
    void onKaydet();
    void onIptal();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    bool postFields();
    // The counter row written from the main row; true when it had to be made again.
    bool writeCounter();

    static QPointer<TFrm_Kasa_Emanet> s_open;

    data::TFrm_DataModule &m_dm;
    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_ds = nullptr;
    db::Dataset *m_counter = nullptr;
    db::Dataset *m_places = nullptr;
    db::Dataset *m_paymentRows = nullptr;
    QVariant m_id;
    bool m_found = false;
    bool m_new = false;

    QLineEdit *m_date = nullptr;
    QLineEdit *m_time = nullptr;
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
