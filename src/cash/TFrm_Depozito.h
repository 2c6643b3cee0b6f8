#pragma once
// "Zimmet(Depozito) İşlemleri": one deposit row (empty containers taken
// from or given to a customer, SIPARIS_STOK of kind 6) changed in a
// transaction of the window's own. No command makes such rows; the stock
// tab's movement list opens the ones a firm already has. "Kaydet" asks for
// the product, then taken or given, then the number, and commits; a text
// that does not read as a date, time or number is refused in its box.
#include <QDialog>
#include <QPointer>
#include <QVariant>
#include <memory>

class QComboBox;
class QLabel;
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

class TFrm_Depozito : public QDialog {
    Q_OBJECT
public:
    enum class Result { Saved, Cancelled, NotFound, AlreadyOpen };

    // The deposit row, shown modally; at most one at a time.
    static Result open(data::TFrm_DataModule &dm, qint64 id, QWidget *parent);
    static TFrm_Depozito *current() { return s_open.data(); }

    // Throws db::Error when the row cannot be read.
    TFrm_Depozito(data::TFrm_DataModule &dm, qint64 id, QWidget *parent = nullptr);
    ~TFrm_Depozito() override;

    bool found() const { return m_found; }
    db::Dataset *dataset() const { return m_ds; }

    QLabel *customerName() const { return m_customer; }
    QLineEdit *dateBox() const { return m_date; }
    QLineEdit *timeBox() const { return m_time; }
    common::LookupCombo *productBox() const { return m_product; }
    QComboBox *directionBox() const { return m_direction; }
    common::NumberBox *quantityBox() const { return m_quantity; }

    static QString productMissingText() { return QStringLiteral("Ürün Seçiniz !"); }
    static QString directionMissingText() { return QStringLiteral("Alınan/Verilen Durumunu Seçiniz !"); }
    static QString quantityMissingText() { return QStringLiteral("Miktar Girişi Yapınız !"); }

    void reject() override { onIptal(); }

public slots:
    void onKaydet();
    void onIptal();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    // The typed fields into the row, posted; false when a box refused its
    // text (then nothing is posted).
    bool postFields();

    static QPointer<TFrm_Depozito> s_open;

    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_ds = nullptr;
    db::Dataset *m_products = nullptr;
    QVariant m_id;
    bool m_found = false;

    QLabel *m_customer = nullptr;
    QLineEdit *m_date = nullptr;
    QLineEdit *m_time = nullptr;
    common::LookupCombo *m_product = nullptr;
    QComboBox *m_direction = nullptr;
    common::NumberBox *m_quantity = nullptr;
};

} // namespace cash
