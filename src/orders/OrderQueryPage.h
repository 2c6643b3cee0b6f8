#pragma once
// What the two order tabs have in common: the criteria panel on the shared
// record, "Sorgula" building the select with every criterion bound,
// "Sipariş Ekle", "Düzenle" (also Enter or a double click) and "Kayıt Ara",
// and each showing of the tab starting on today's date.
#include "common/ListPage.h"
#include "orders/OrderCriteria.h"

namespace common {
class Navigator;
}

namespace db {
class Dataset;
}

namespace orders {

class CriteriaPanel;

class OrderQueryPage : public common::ListPage {
    Q_OBJECT
public:
    OrderQueryPage(data::TFrm_DataModule &dm, common::Navigator *nav, const QString &layoutKey, db::Dataset *ds,
                   QWidget *parent = nullptr);

    OrderCriteria &criteria() const { return m_criteria; }
    CriteriaPanel *criteriaEditors() const { return m_panel; }
    common::Navigator *navigator() const { return m_nav; }
    QPushButton *newOrderButton() const { return m_newOrder; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *searchButton() const { return m_search; }

    // Each showing from the bar: the filter row emptied, the dates set to
    // today, the list read.
    void pageShown() override;

    // The whole select for the criteria, one piece per line; the
    // parameters it names are what conditions() gives.
    QStringList statement() const;
    OrderConditions conditions() const;

public slots:
    void onSiparisEkle();
    void onDuzenle();
    void onKayitAra();

protected:
    // The select without criteria, the criteria's columns, the ORDER BY line.
    virtual QStringList selectLines() const = 0;
    virtual CriteriaColumns criteriaColumns() const = 0;
    virtual QString orderByLine() const = 0;
    // The order a row stands for.
    virtual QString orderIdField() const = 0;

    void query() override;
    void showEvent(QShowEvent *event) override;
    // With no row: "Kayıt Bulunumadı !", and false.
    bool hasRow();
    // Called last by a page's constructor, once its commands are there.
    void letCommandsShrink();
    static QString notFoundText() { return QStringLiteral("Kayıt Bulunumadı !"); }

private:
    OrderCriteria &m_criteria;
    common::Navigator *m_nav;
    CriteriaPanel *m_panel;
    QPushButton *m_newOrder;
    QPushButton *m_edit;
    QPushButton *m_search;
    bool m_firstShow = true;
    bool m_shownQuery = false;
};

} // namespace orders
