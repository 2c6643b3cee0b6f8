/*
 * Shared base for the order list tabs: the constructor puts the criteria panel on the page, adds
 * three command buttons and wires them, and the subclass supplies the select pieces through the
 * pure virtual hooks. statement() joins those pieces with the lines conditions() derives from the
 * shared criteria record. query() loads that text into the grid's dataset, binds the seven named
 * parameters and opens it. showEvent and pageShown work together through m_shownQuery, so a first
 * show that already read the list is not followed by a second read when the bar reports the page
 * shown.
 */
#include "orders/OrderQueryPage.h"

#include "common/Command.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "db/Dataset.h"
#include "orders/CriteriaPanel.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTimer>

namespace orders {

// m_criteria refers to the record OrderCriteria::of returns for dm, so the panel and every query
// work on that one shared record.
OrderQueryPage::OrderQueryPage(data::TFrm_DataModule &dm, common::Navigator *nav, const QString &layoutKey,
                               db::Dataset *ds, QWidget *parent)
    : common::ListPage(dm, layoutKey, parent), m_criteria(OrderCriteria::of(dm)), m_nav(nav)
{
    m_panel = new CriteriaPanel(m_criteria);
    setCriteriaPanel(m_panel);
    // With ds null the grid's dataset is left as it was.
    if (ds)
        grid()->setDataset(ds);
    m_newOrder = addCommand(QStringLiteral("document-new"), QStringLiteral("Sipariş Ekle"));
    m_newOrder->setObjectName(QStringLiteral("Btn_Siparis_Ekle"));
    m_edit = addCommand(QStringLiteral("document-edit"), QStringLiteral("Düzenle"));
    m_edit->setObjectName(QStringLiteral("Btn_Duzenle"));
    m_search = addCommand(QStringLiteral("edit-find"), QStringLiteral("Kayıt Ara"));
    m_search->setObjectName(QStringLiteral("Btn_Kayit_Ara"));
    connect(m_newOrder, &QPushButton::clicked, this, &OrderQueryPage::onSiparisEkle);
    connect(m_edit, &QPushButton::clicked, this, &OrderQueryPage::onDuzenle);
    connect(m_search, &QPushButton::clicked, this, &OrderQueryPage::onKayitAra);
    // The grid's edit request and the "Düzenle" button reach the same handler, so both go through
    // hasRow's check.
    connect(this, &common::ListPage::editRequested, this, &OrderQueryPage::onDuzenle);
}

// The panel must already sit in a layout of its parent widget, because its parentWidget() is
// dereferenced here.
void OrderQueryPage::letCommandsShrink()
{
    // Criteria and commands are wider than a small screen: they give way
    // (clipped) rather than widen the main window past the screen.
    m_panel->setMinimumWidth(40);
    // ... and take the row's room before the blank beside "Sorgula" does.
    if (auto *row = qobject_cast<QBoxLayout *>(m_panel->parentWidget()->layout()))
        row->setStretchFactor(m_panel, 100);
    // Every QPushButton under the page may shrink to 24 pixels, not only the three added here.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setMinimumWidth(24);
}

OrderConditions OrderQueryPage::conditions() const
{
    // The result carries the condition lines, the parameter values and the backwards-range flag
    // that statement() and query() read.
    return orderConditions(m_criteria, criteriaColumns());
}

QStringList OrderQueryPage::statement() const
{
    // Pieces in this order: the subclass select, the condition lines, the optional "and 1=0 ",
    // then the ORDER BY line.
    QStringList lines = selectLines();
    const OrderConditions c = conditions();
    lines << c.lines;
    // Nothing can match a backwards range; the database need not look.
    if (c.backwardsRange)
        lines << QStringLiteral("and 1=0 ");
    lines << orderByLine();
    return lines;
}

void OrderQueryPage::query()
{
    // The dataset is closed and its SQL cleared before the new text goes in, so no earlier
    // statement survives a new query.
    db::Dataset *ds = grid()->dataset();
    const OrderConditions c = conditions();
    ds->close();
    ds->clearSql();
    for (const QString &line : statement())
        ds->addSql(line);
    // All seven names are set on each query, taking whatever c.params.value gives for a name the
    // criteria leave out, so no value from an earlier query stays bound.
    for (const QString &name : {QStringLiteral("FTARIH"), QStringLiteral("ETARIH"), QStringLiteral("FSAAT"), QStringLiteral("ESAAT"),
                                QStringLiteral("DURUM"), QStringLiteral("KAYNAK"), QStringLiteral("CARI")})
        ds->setParam(name, c.params.value(name));
    ds->open();
    // The notice comes after open(), so the list already shows its empty result when the operator
    // reads it.
    if (c.backwardsRange)
        common::Prompt::instance().info(this, backwardsRangeText());
}

void OrderQueryPage::showEvent(QShowEvent *event)
{
    // The list starts on today's orders, never on every order there is.
    const bool queried = hasQueried();
    // Only the first show with nothing read yet resets the dates; later shows through this path
    // leave the criteria as they are.
    if (m_firstShow && !queried)
        m_criteria.setToday();
    m_firstShow = false;
    common::ListPage::showEvent(event);
    // queried goes from false to true only when the base showEvent read the list itself, and that
    // read is marked for the pageShown call that follows.
    if (!queried && hasQueried()) {
        // The bar tells the page it is shown right after: not read twice.
        m_shownQuery = true;
        // The zero-delay timer clears the mark on the next pass of the event loop, so a pageShown
        // that does not come straight after this show still reads the list.
        QTimer::singleShot(0, this, [this] { m_shownQuery = false; });
    }
}

void OrderQueryPage::pageShown()
{
    m_criteria.setToday();
    // std::exchange reads and clears the mark in one step: right after showEvent's read only the
    // base handler runs, with no second query.
    if (std::exchange(m_shownQuery, false))
        return common::ListPage::pageShown();
    // Otherwise the dataset is closed and the grid filter emptied before onSorgula reads the list
    // afresh.
    common::runCommand(this, [this] {
        grid()->dataset()->close();
        grid()->clearFilter(); // nothing read: the list is closed
    });
    onSorgula();
}

bool OrderQueryPage::hasRow()
{
    db::Dataset *ds = grid()->dataset();
    // A row counts only if the grid has a dataset that is open and has a current row.
    if (ds && ds->isActive() && ds->currentRow() >= 0)
        return true;
    common::Prompt::instance().info(this, notFoundText());
    return false;
}

void OrderQueryPage::onSiparisEkle()
{
    // Without a navigator the command does nothing.
    if (m_nav)
        m_nav->open(common::nav::NewOrder, {{QStringLiteral("customerId"), -1}}, this);
}

void OrderQueryPage::onDuzenle()
{
    if (!hasRow() || !m_nav)
        return;
    // The order id comes from the current row, in the field the subclass names.
    const qint64 id = grid()->dataset()->value(orderIdField()).toLongLong();
    m_nav->open(common::nav::OrderCard, {{QStringLiteral("id"), id}}, this);
}

void OrderQueryPage::onKayitAra()
{
    // The grid's filter row gets focus on the CARI_KODU column.
    common::runCommand(this, [this] { grid()->focusFilter(QStringLiteral("CARI_KODU")); });
}

} // namespace orders
