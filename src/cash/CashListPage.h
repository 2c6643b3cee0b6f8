#pragma once
// The cash tab ("Kasa"): criteria over the money rows, the rows in the list
// grid with income and expense sums, and the commands that record, open and
// delete them. An order collection is opened on its order and removed only
// through it.
#include "cash/CashQuery.h"
#include "common/GridColumn.h"
#include "common/ListPage.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;

namespace db { class Dataset; }
namespace common {
class LookupCombo;
class Navigator;
} // namespace common

namespace cash {

class CashListPage : public common::ListPage {
    Q_OBJECT
public:
    CashListPage(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent = nullptr);
    ~CashListPage() override;

    static QString layoutFileKey() { return QStringLiteral("GrdKasa"); }
    static QList<common::GridColumn> columns();

    db::Dataset *result() const { return m_result; }

    // --- the criteria as typed; dates that do not read are refused by
    // criteria() with the cursor back in their box.
    QLineEdit *documentBox() const { return m_document; }
    common::LookupCombo *placeBox() const { return m_place; }
    QLineEdit *fromBox() const { return m_from; }
    QLineEdit *toBox() const { return m_to; }
    QLineEdit *customerBox() const { return m_customer; }
    QComboBox *directionBox() const { return m_direction; }
    common::LookupCombo *personnelBox() const { return m_personnel; }
    common::LookupCombo *paymentBox() const { return m_payment; }
    QToolButton *typeButton() const { return m_types; }
    void setTypeTicked(int type, bool ticked);
    // The ticked types as the filter text (" " for none, " 1,3").
    QString typeFilter() const;
    std::optional<CashCriteria> criteria();

    // Each time the tab is entered: lists read, today in both dates, no
    // type ticked, and the query run.
    void pageShown() override;
    // The tab left: the filter row and every criterion emptied.
    void pageLeft();

    static QString notFoundText() { return QStringLiteral("Kayıt bulunamadı !"); }
    static QString nothingToDeleteText() { return QStringLiteral("Silinecek kayıt bulunumadı !"); }
    static QString orderRowText() { return QStringLiteral("Sipariş İşlemi Silme Yapılamaz !"); }
    static QString goneText() { return QStringLiteral("Kayıt Bulunumadı !"); }
    static QString badDateText() { return QStringLiteral("Geçerli bir tarih giriniz (gg.aa.yyyy) !"); }

public slots:
    void onKayitEkle();
    void onEmanetVer();
    void onEmanetGeriAl();
    void onDuzenle();
    void onKayitSil();
    void onKayitAra();

protected:
    void query() override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildCriteria();
    void readLookups();
    void clearCriteria();
    // The footer's figure of a field from one aggregate over the rows.
    QVariant total(const QString &field);

    common::Navigator &m_navigator;
    db::Dataset *m_result = nullptr;
    db::Dataset *m_places = nullptr;
    db::Dataset *m_personnelRows = nullptr;
    db::Dataset *m_paymentRows = nullptr;
    QLineEdit *m_document = nullptr;
    common::LookupCombo *m_place = nullptr;
    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_customer = nullptr;
    QComboBox *m_direction = nullptr;
    common::LookupCombo *m_personnel = nullptr;
    common::LookupCombo *m_payment = nullptr;
    QToolButton *m_types = nullptr;
    QMenu *m_typeMenu = nullptr;
    std::optional<CashStatement> m_totalsStatement;
    std::optional<QHash<QString, QVariant>> m_totals;
};

// A typed date ("gg.aa.yyyy"): an invalid QDate for an empty box, nullopt
// for a text that does not read.
std::optional<QDate> readDate(const QString &text);
// A typed time ("ss:dd"), the same way.
std::optional<QTime> readTime(const QString &text);

} // namespace cash
