#pragma once
// A transfer or a filling: two movement rows of one kind, the main row the
// operator edits and its counter row (ANA_HESAP_ID = the main row's key),
// kept in step with it on "Kaydet", both in one commit of the window's own
// transaction. A new pair is posted when the window is made, so "İptal"
// leaves neither row. A pair whose counter row was deleted gets it back on
// "Kaydet", and the operator is told so; no other row is ever written.
#include "stock/StockDialog.h"

#include <QVariant>
#include <memory>

class QLabel;

namespace common {
class LookupCombo;
class NumberBox;
} // namespace common
namespace db { class Dataset; }

namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data

namespace stock {

class PairWindow : public StockDialog {
    Q_OBJECT
public:
    ~PairWindow() override;

    // Whether the main row was there (and is a main row of this kind).
    bool found() const { return m_found; }
    bool isNew() const { return m_new; }
    QVariant mainId() const { return m_mainId; }
    // The counter row's key; invalid while it is missing.
    QVariant counterId() const;
    bool counterMissing() const;
    db::Dataset *mainRow() const { return m_main; }

    common::LookupCombo *product() const { return m_product; }

    static QString counterRecreatedText();
    static QString mainMissingText();

public slots:
    void onKaydet();
    void onIptal();

protected:
    // mainId -1: a new pair of the kind (4 transfer, 5 filling).
    PairWindow(data::TFrm_DataModule &dm, int kind, qint64 mainId, QWidget *parent);
    void cancel() override { onIptal(); }

    // --- for the two windows
    // The boxes into the main row (which is in edit); false when a box
    // refused its text.
    virtual bool storeFields() = 0;
    // The counter row's copies of the main row's values.
    virtual void copyToCounter(db::Dataset &counter) = 0;
    // The "En Fazla" figures of the chosen product.
    virtual void showLimits() = 0;
    // Product, "Dolu", "Boş" or the quantity changed: the main row is
    // posted and read back, and the figures follow the product.
    void followChange();
    // A figure of the chosen product from the window's product list, as
    // read when the window opened ("" when the product never moved).
    QString limit(const QString &field) const;
    // A quantity box showing a field of the main row.
    common::NumberBox *quantityBox(const QString &objectName);
    // Title, size and first field, once the fields are in.
    void finishPair(const QString &objectName, const QString &caption, QWidget *first);

    data::TFrm_DataModule &m_dm;
    db::Dataset *m_main = nullptr;
    db::Dataset *m_places = nullptr;
    common::LookupCombo *m_product = nullptr;

private:
    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_counter = nullptr;
    db::Dataset *m_products = nullptr;
    int m_kind;
    QVariant m_mainId;
    bool m_found = false;
    bool m_new = false;
};

} // namespace stock
