#pragma once
// "Kayıt Bilgileri": one product in a transaction of the window's own.
// A new product is inserted and posted when the window is made (so it has
// its key and "İptal", a rollback, leaves none); "Tamam" stores what the
// fields show and commits, once a group is chosen. The group and unit
// editors opened from here ("Ekle") work in transactions of their own and
// never commit or undo the product.
#include "stock/StockDialog.h"

#include <QVariant>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace common {
class LookupCombo;
class Navigator;
class NumberBox;
} // namespace common
namespace db { class Dataset; }

namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data

namespace stock {

class PictureBox;

class TFrm_Stok_Kart : public StockDialog {
    Q_OBJECT
public:
    // id -1: a new product in the group (-1: none chosen yet). Throws
    // db::Error when the product cannot be read or made.
    TFrm_Stok_Kart(data::TFrm_DataModule &dm, common::Navigator *navigator, qint64 id, qint64 groupId,
                   QWidget *parent = nullptr);
    ~TFrm_Stok_Kart() override;

    // Opens the card modally; the product's key once saved, invalid when
    // left with "İptal". An existing product that is gone is told as
    // "Kayıt Bulunumadı !".
    static QVariant open(data::TFrm_DataModule &dm, common::Navigator *navigator, qint64 id, qint64 groupId,
                         QWidget *parent);

    bool isNew() const { return m_new; }
    bool found() const { return m_found; }
    QVariant productId() const { return m_id; }
    db::Dataset *dataset() const { return m_ds; }

    QTabWidget *pages() const { return m_pages; }
    common::LookupCombo *group() const { return m_group; }
    QLineEdit *name() const { return m_name; }
    QLineEdit *code() const { return m_code; }
    // FIYAT_1 .. FIYAT_6
    common::NumberBox *price(int tier) const { return m_prices.value(tier - 1); }
    common::NumberBox *vatRate() const { return m_vat; }
    QCheckBox *vatIncluded() const { return m_vatIncluded; }
    common::LookupCombo *unit() const { return m_unit; }
    QPlainTextEdit *notes() const { return m_notes; }
    PictureBox *picture() const { return m_picture; }

    static QString regionPriceNote();

public slots:
    void onTamam();
    void onIptal();
    // "Ekle" beside the group and the unit.
    void onGrupEkle();
    void onBirimEkle();

protected:
    void cancel() override { onIptal(); }

private:
    void build();
    void load();
    void readGroups();
    void readUnits();
    // The fields into the row; false when a number box refused its text.
    bool store();

    data::TFrm_DataModule &m_dm;
    common::Navigator *m_navigator;
    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_ds = nullptr;
    db::Dataset *m_groups = nullptr;
    db::Dataset *m_units = nullptr;
    QVariant m_id;
    bool m_new = false;
    bool m_found = false;

    QTabWidget *m_pages = nullptr;
    common::LookupCombo *m_group = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_code = nullptr;
    QList<common::NumberBox *> m_prices;
    common::NumberBox *m_vat = nullptr;
    QCheckBox *m_vatIncluded = nullptr;
    common::LookupCombo *m_unit = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    PictureBox *m_picture = nullptr;
};

} // namespace stock
