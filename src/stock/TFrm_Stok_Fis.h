#pragma once
// "Stok İşlemler": a stock voucher raising or lowering a product's stock
// at a place, in a transaction of the window's own. A new voucher is
// posted when the window is made, so "İptal" (a rollback) leaves none;
// "Kaydet" asks for the place first, then the product, and commits.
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

class TFrm_Stok_Fis : public StockDialog {
    Q_OBJECT
public:
    // The kind of the movement row (ISLEM_YERI).
    enum class Direction { Increase = 2, Decrease = 3 };

    // id -1: a new voucher in the direction; otherwise the voucher row,
    // whose own kind decides the direction. Throws db::Error when the row
    // cannot be read or made.
    TFrm_Stok_Fis(data::TFrm_DataModule &dm, qint64 id, Direction direction, QWidget *parent = nullptr);
    ~TFrm_Stok_Fis() override;

    bool found() const { return m_found; }
    QVariant voucherId() const { return m_id; }
    Direction direction() const { return m_direction; }
    db::Dataset *dataset() const { return m_ds; }

    QLabel *heading() const { return m_heading; }
    QLabel *explanation() const { return m_explanation; }
    common::LookupCombo *place() const { return m_place; }
    common::LookupCombo *product() const { return m_product; }
    common::NumberBox *quantity() const { return m_quantity; }

    static QString placeMissingText();
    static QString productMissingText();

public slots:
    void onKaydet();
    void onIptal();

protected:
    void cancel() override { onIptal(); }

private:
    void build();
    // The fields into the row, posted and read back; false when the
    // quantity box refused its text.
    bool postFields();

    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_ds = nullptr;
    db::Dataset *m_places = nullptr;
    db::Dataset *m_products = nullptr;
    QVariant m_id;
    Direction m_direction;
    bool m_found = false;

    QLabel *m_heading = nullptr;
    QLabel *m_explanation = nullptr;
    common::LookupCombo *m_place = nullptr;
    common::LookupCombo *m_product = nullptr;
    common::NumberBox *m_quantity = nullptr;
};

} // namespace stock
