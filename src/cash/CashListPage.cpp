/*
 * Lists cash movements in a paged, read-only grid filtered by a criteria panel, and opens, adds or
 * deletes the records behind it. pageShown reads the three lookup lists, resets the criteria to
 * today and asks for a query. query turns the panel into a CashCriteria, builds the list's SQL and
 * a separate totals statement, then opens the dataset. The footer's income and expense sums come
 * from total(), which runs that totals statement once and caches the result until the dataset
 * resets or the criteria change. The current row's ISLEM_YERI decides which window editing opens
 * and whether deleting is allowed.
 */
#include "cash/CashListPage.h"

#include "common/LookupCombo.h"
#include "cash/TFrm_Kasa_Emanet.h"
#include "cash/TFrm_Kasa_Fis.h"
#include "common/Command.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/Error.h"
#include "common/GridModel.h"
#include "db/Query.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace cash {

using common::GridColumn;
using Band = GridColumn::Band;
using Summary = GridColumn::Summary;

// Returns a null QDate for an empty box, so callers can tell no date from unreadable text, which
// gives nullopt. The text must be a two-digit day, a two-digit month and a four-digit year joined
// by dots, so a one-digit day fails.
std::optional<QDate> readDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// Same contract as readDate, for 24-hour hours and minutes: empty text gives a null QTime, and
// anything else that fails to parse gives nullopt.
std::optional<QTime> readTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QTime();
    const QTime time = QTime::fromString(t, QStringLiteral("HH:mm"));
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QList<GridColumn> CashListPage::columns()
{
    namespace icons = common::GridIcons;
    // Icons for the ISLEM_YERI origin values 1, 2 and 3; the same three values pick the window in
    // onDuzenle, where 2 is an order row.
    const QList<GridColumn::MapEntry> origin{
        {1, QString(), icons::themed(QStringLiteral("wallet-open"), icons::dot(QColor(0x2e, 0x9b, 0x3e)))},
        {2, QString(), icons::themed(QStringLiteral("view-list-details"), icons::dot(QColor(0x2d, 0x7b, 0xe5)))},
        {3, QString(), icons::themed(QStringLiteral("go-jump"), icons::dot(QColor(0xf0, 0xa0, 0x30)))},
    };
    QList<GridColumn::MapEntry> types;
    // Movement types run from 1 to 9, the same range as the nine ticks of the type menu built in
    // buildCriteria.
    for (int t = 1; t <= 9; ++t)
        types.append({t, movementLabel(t), QIcon()});
    const QList<GridColumn::MapEntry> direction{{1, QStringLiteral("Gelir"), QIcon()}, {2, QStringLiteral("Gider"), QIcon()}};
    return {
        GridColumn::mapped(QStringLiteral(" "), QStringLiteral("ISLEM_YERI"), origin, 27).inBand(Band::Left).notFilterable().notSortable(),
        GridColumn::mapped(QStringLiteral("Hareket Tipi"), QStringLiteral("HAREKET_TIPI"), types, 145).inBand(Band::Left),
        GridColumn::text(QStringLiteral("İşlem Yeri"), QStringLiteral("YER_ADI"), 120).inBand(Band::Left),
        GridColumn::date(QStringLiteral("İşlem Tarihi"), QStringLiteral("TARIH"), 85),
        GridColumn::time(QStringLiteral("Saat"), QStringLiteral("SAAT"), 40),
        GridColumn::text(QStringLiteral("Evrak No"), QStringLiteral("EVRAK_NO"), 85),
        GridColumn::text(QStringLiteral("Cari Kodu"), QStringLiteral("CARI_KODU"), 75).notSortable(),
        GridColumn::text(QStringLiteral("Cari Adı/Ünvanı"), QStringLiteral("CARI_ADI"), 200),
        GridColumn::text(QStringLiteral("Personel"), QStringLiteral("PERSONEL"), 175),
        GridColumn::text(QStringLiteral("Açıklama"), QStringLiteral("ACIKLAMA"), 200),
        GridColumn::text(QStringLiteral("Özel Alan 1"), QStringLiteral("OZEL_ALAN_1"), 150),
        GridColumn::text(QStringLiteral("Özel Alan 2"), QStringLiteral("OZEL_ALAN_2"), 150),
        GridColumn::mapped(QStringLiteral("Gelir/Gider"), QStringLiteral("GELIR_GIDER"), direction),
        GridColumn::text(QStringLiteral("Ödeme Tipi"), QStringLiteral("ODEME"), 100),
        GridColumn::money(QStringLiteral("Gelir Tutar"), QStringLiteral("GELIR"), 85).inBand(Band::Right).withFooter(Summary::Sum).withGroupSummary(Summary::Sum),
        GridColumn::money(QStringLiteral("Gider Tutar"), QStringLiteral("GIDER"), 85).inBand(Band::Right).withFooter(Summary::Sum).withGroupSummary(Summary::Sum),
    };
}

CashListPage::CashListPage(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent)
    : common::ListPage(dm, layoutFileKey(), parent), m_navigator(navigator)
{
    setObjectName(QStringLiteral("CashListPage"));
    // One read-only dataset holds the list. The three lookup datasets only fill the combos;
    // readLookups opens them and pageLeft closes them.
    m_result = new db::Dataset(dm.IBDatabase, dm.IBTransaction, this);
    m_result->setObjectName(QStringLiteral("Tbl_Rapor_Kasa"));
    m_result->setReadOnly(true);
    const auto lookup = [&](const QString &sql) {
        auto *ds = new db::Dataset(dm.IBDatabase, dm.IBTransaction, this);
        ds->setSelectSql(sql);
        ds->setReadOnly(true);
        return ds;
    };
    m_places = lookup(QStringLiteral("select id, teslim_yeri from teslim_yeri order by id"));
    m_personnelRows = lookup(QStringLiteral("select id, personel from personel order by personel"));
    m_paymentRows = lookup(QStringLiteral("select id, odeme_tipi from odeme_tipi order by id"));

    // A month is thousands of rows: read a screen at a time, the footer's
    // totals from one aggregate while the filter row is empty.
    m_result->setPageSize(100);
    // Any reset of the list drops the cached footer totals, so the next paint recomputes them from
    // the current statement.
    connect(m_result, &db::Dataset::reset, this, [this] { m_totals.reset(); });
    common::ListGrid *g = grid();
    g->setObjectName(QStringLiteral("grdKasa"));
    g->setColumns(columns());
    g->setDataset(m_result);
    // The first function says whether the footer takes its figures from total(). That holds only
    // after a query has built a totals statement and while the grid's filter row is empty.
    g->model()->setFooterSource({[this] { return m_totalsStatement.has_value() && m_result->filter().isEmpty(); },
                                 [this](const QString &field) { return total(field); }});
    reReadOn({QStringLiteral("KASA"), QStringLiteral("CARI"), QStringLiteral("PERSONEL"), QStringLiteral("TESLIM_YERI"),
              QStringLiteral("ODEME_TIPI")});
    buildCriteria();

    // Each command button gets an object name, and its click runs the given member slot.
    auto command = [this](const char *name, const QString &icon, const QString &caption, void (CashListPage::*slot)()) {
        QPushButton *b = addCommand(icon, caption);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    command("Btn_Kayit_Ekle", QStringLiteral("list-add"), QStringLiteral("Kayıt Ekle"), &CashListPage::onKayitEkle);
    command("Btn_Emanet_Ver", QStringLiteral("go-next"), QStringLiteral("Emanet Ver"), &CashListPage::onEmanetVer);
    command("Btn_Emanet_Geri_Al", QStringLiteral("go-previous"), QStringLiteral("Emanet Geri Al"), &CashListPage::onEmanetGeriAl);
    command("Btn_Duzenle", QStringLiteral("document-edit"), QStringLiteral("Düzenle"), &CashListPage::onDuzenle);
    command("Btn_Kayit_Sil", QStringLiteral("edit-delete"), QStringLiteral("Kayıt Sil"), &CashListPage::onKayitSil);
    command("Btn_Kayit_Ara", QStringLiteral("edit-find"), QStringLiteral("Kayıt Ara"), &CashListPage::onKayitAra);
    // The stretch before the Excel button pushes that button to the far end of the bar, away from
    // the record commands.
    commandBar()->insertStretch(commandBar()->indexOf(excelButton()), 1);
    // An edit request from the list page runs the same handler as the Düzenle button.
    connect(this, &common::ListPage::editRequested, this, &CashListPage::onDuzenle);
}

CashListPage::~CashListPage() = default;

void CashListPage::buildCriteria()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PnlKriter"));
    // Three rows, each holding two label-and-editor pairs, in columns 0–1 and 2–3.
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    m_document = new QLineEdit(panel);
    m_document->setObjectName(QStringLiteral("Ed_Evrak_No"));
    m_document->setMaxLength(50);
    m_place = new common::LookupCombo(panel);
    m_place->setObjectName(QStringLiteral("Cb_Islem_Yeri"));
    m_from = new QLineEdit(panel);
    m_from->setObjectName(QStringLiteral("Ed_FTarih"));
    m_to = new QLineEdit(panel);
    m_to->setObjectName(QStringLiteral("Ed_ETarih"));
    for (QLineEdit *d : {m_from, m_to}) {
        d->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
        d->setMaxLength(10);
    }
    m_customer = new QLineEdit(panel);
    m_customer->setObjectName(QStringLiteral("Ed_Cari"));
    m_customer->setMaxLength(200);
    m_direction = new QComboBox(panel);
    m_direction->setObjectName(QStringLiteral("Cb_Giris_Cikis"));
    m_direction->addItem(QStringLiteral("Tümü"));
    m_direction->addItem(QStringLiteral("Gelir"), 1);
    m_direction->addItem(QStringLiteral("Gider"), 2);
    m_types = new QToolButton(panel);
    m_types->setObjectName(QStringLiteral("Cb_Hareket_Tipi"));
    m_types->setPopupMode(QToolButton::InstantPopup);
    m_typeMenu = new QMenu(m_types);
    // Action t-1 carries type t as its data; setTypeTicked relies on this order to find a type by
    // index.
    for (int t = 1; t <= 9; ++t) {
        QAction *a = m_typeMenu->addAction(movementChoiceLabel(t));
        a->setCheckable(true);
        a->setData(t);
        // Every tick or untick refreshes the button caption. It reads Tümü when the filter text is
        // a single space, and the trimmed filter text otherwise.
        connect(a, &QAction::toggled, this, [this] { m_types->setText(typeFilter() == QStringLiteral(" ") ? QStringLiteral("Tümü") : typeFilter().trimmed()); });
    }
    m_types->setMenu(m_typeMenu);
    m_types->setText(QStringLiteral("Tümü"));
    m_personnel = new common::LookupCombo(panel);
    m_personnel->setObjectName(QStringLiteral("Cb_Personel"));
    m_payment = new common::LookupCombo(panel);
    m_payment->setObjectName(QStringLiteral("Cb_Odeme_Tipi"));

    // Puts two editors on one row, with an optional label between them, such as the slash between
    // the two date boxes.
    auto pair = [panel](QWidget *a, QWidget *b, const QString &between = QString()) {
        auto *w = new QWidget(panel);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        if (!between.isEmpty())
            h->addWidget(new QLabel(between, w));
        h->addWidget(b);
        return w;
    };
    grid->addWidget(new QLabel(QStringLiteral("Evrak No/İşlem Yeri"), panel), 0, 0);
    grid->addWidget(pair(m_document, m_place), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("İşlem Tarihi"), panel), 1, 0);
    grid->addWidget(pair(m_from, m_to, QStringLiteral("/")), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Cari Adı/Ünvanı"), panel), 2, 0);
    grid->addWidget(m_customer, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hareket Tipi"), panel), 0, 2);
    grid->addWidget(pair(m_direction, m_types), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Personel Adı"), panel), 1, 2);
    grid->addWidget(m_personnel, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ödeme Tipi"), panel), 2, 2);
    grid->addWidget(m_payment, 2, 3);
    setCriteriaPanel(panel);
}

void CashListPage::setTypeTicked(int type, bool ticked)
{
    const QList<QAction *> actions = m_typeMenu->actions();
    // Types outside 1 to the number of actions are ignored; type 3 ticks the third action.
    if (type >= 1 && type <= actions.size())
        actions[type - 1]->setChecked(ticked);
}

// Collects the data of the ticked actions in menu order. movementFilterText turns them into the
// text used by both the query and the button caption.
QString CashListPage::typeFilter() const
{
    QList<int> ticked;
    for (QAction *a : m_typeMenu->actions())
        if (a->isChecked())
            ticked << a->data().toInt();
    return movementFilterText(ticked);
}

std::optional<CashCriteria> CashListPage::criteria()
{
    CashCriteria c;
    // The from-date box is checked first. The first unreadable box gets a warning, the focus and
    // its text selected, and no criteria are returned; an empty box passes as a null date.
    for (QLineEdit *box : {m_from, m_to}) {
        const std::optional<QDate> d = readDate(box->text());
        if (!d) {
            common::Prompt::instance().warning(window(), badDateText());
            box->setFocus();
            box->selectAll();
            return std::nullopt;
        }
        (box == m_from ? c.from : c.to) = *d;
    }
    c.documentNo = m_document->text();
    c.customer = m_customer->text();
    c.typeFilter = typeFilter();
    // The Tümü entry carries no data, so choosing it gives an invalid QVariant.
    c.direction = m_direction->currentData();
    c.personnel = m_personnel->value();
    c.place = m_place->value();
    c.paymentType = m_payment->value();
    return c;
}

void CashListPage::readLookups()
{
    // Closing before opening makes each visit read the lookup tables again, instead of keeping
    // rows from an earlier open.
    for (db::Dataset *ds : {m_places, m_personnelRows, m_paymentRows}) {
        ds->close();
        ds->open();
    }
    m_place->fill(*m_places, QStringLiteral("ID"), QStringLiteral("TESLIM_YERI"));
    m_personnel->fill(*m_personnelRows, QStringLiteral("ID"), QStringLiteral("PERSONEL"));
    m_payment->fill(*m_paymentRows, QStringLiteral("ID"), QStringLiteral("ODEME_TIPI"));
}

void CashListPage::clearCriteria()
{
    for (QLineEdit *box : {m_document, m_from, m_to, m_customer})
        box->clear();
    // A null value empties each combo's choice. Unticking the types also resets the button
    // caption, through the toggled handler.
    for (common::LookupCombo *box : {m_place, m_personnel, m_payment})
        box->setValue(QVariant());
    m_direction->setCurrentIndex(0);
    for (QAction *a : m_typeMenu->actions())
        a->setChecked(false);
}

void CashListPage::pageShown()
{
    common::ListPage::pageShown();
    // The lookups are read before the criteria are cleared and both date boxes are set to today,
    // so the first query uses today as both bounds.
    common::runCommand(window(), [this] { readLookups(); });
    clearCriteria();
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    m_from->setText(today);
    m_to->setText(today);
    onSorgula();
}

void CashListPage::pageLeft()
{
    // Leaving the page drops the grid filter and the criteria and closes the lookups; pageShown
    // reads them again on return.
    grid()->clearFilter();
    clearCriteria();
    for (db::Dataset *ds : {m_places, m_personnelRows, m_paymentRows})
        ds->close();
}

void CashListPage::hideEvent(QHideEvent *event)
{
    // Hidden because another tab was chosen, not because the main window
    // was minimised or closed.
    if (!event->spontaneous() && window() != this && window()->isVisible())
        pageLeft();
    common::ListPage::hideEvent(event);
}

void CashListPage::query()
{
    const std::optional<CashCriteria> c = criteria();
    // The old list and totals statement are dropped before the criteria are checked. A bad date
    // therefore leaves an empty list with no aggregate footer, rather than the previous result.
    m_result->close();
    m_result->clearSql();
    m_totalsStatement.reset();
    if (!c)
        return;
    const CashStatement st = cashStatement(*c);
    // The totals statement is built from the same criteria as the list. The cached sums are
    // cleared so that the first footer paint runs it.
    m_totalsStatement = cashTotals(*c);
    m_totals.reset();
    m_result->setSelectSql(st.sql);
    // Each named parameter of the statement is bound before the dataset is opened.
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
        m_result->setParam(it.key(), it.value());
    m_result->open();
}

QVariant CashListPage::total(const QString &field)
{
    // The aggregate runs at most once per totals statement; later calls read the cached hash until
    // a dataset reset or a new query clears it.
    if (!m_totals && m_totalsStatement) {
        QHash<QString, QVariant> totals;
        // Asked while the footer paints: a failure shows no figure (the
        // list's own reading reports it) rather than leaving the paint.
        try {
            data::TFrm_DataModule &dm = dataModule();
            db::Query q(dm.IBDatabase, dm.IBTransaction);
            q.prepare(m_totalsStatement->sql);
            for (auto it = m_totalsStatement->params.cbegin(); it != m_totalsStatement->params.cend(); ++it)
                q.setParam(it.key(), it.value());
            q.execute();
            // The first column is taken as GELIR and the second as GIDER. With no row, the empty
            // hash is still cached, so both fields give an invalid QVariant.
            if (q.next()) {
                totals.insert(QStringLiteral("GELIR"), q.value(0));
                totals.insert(QStringLiteral("GIDER"), q.value(1));
            }
            q.close();
        } catch (const db::Error &) {
            return {};
        }
        m_totals = totals;
    }
    // The field name is upper-cased before the lookup, so gelir and GELIR both find the income
    // sum.
    return m_totals ? m_totals->value(field.toUpper()) : QVariant();
}

void CashListPage::onKayitEkle()
{
    // Id -1 opens the slip window for a new record.
    common::runCommand(window(), [this] { TFrm_Kasa_Fis::open(dataModule(), m_navigator, -1, window()); });
}

void CashListPage::onEmanetVer()
{
    common::runCommand(window(), [this] { TFrm_Kasa_Emanet::openNew(dataModule(), EscrowOut, window()); });
}

void CashListPage::onEmanetGeriAl()
{
    common::runCommand(window(), [this] { TFrm_Kasa_Emanet::openNew(dataModule(), EscrowBack, window()); });
}

void CashListPage::onDuzenle()
{
    // Nothing happens until a query has opened the list.
    if (!m_result->isActive())
        return;
    common::runCommand(window(), [this] {
        if (m_result->isEmpty() || m_result->currentRow() < 0) {
            common::Prompt::instance().info(window(), notFoundText());
            return;
        }
        const qint64 id = m_result->value(QStringLiteral("ID")).toLongLong();
        // ISLEM_YERI picks the window: 2 opens the order card modally by SIPARIS_ID, 1 the cash
        // slip by ID and 3 the escrow row by ID. A NotFound result means the record no longer
        // exists, so the user is told and the list is re-read. Other values do nothing.
        switch (m_result->value(QStringLiteral("ISLEM_YERI")).toInt()) {
        case 2:
            m_navigator.open(common::nav::OrderCard,
                             {{QStringLiteral("id"), m_result->value(QStringLiteral("SIPARIS_ID"))}, {QStringLiteral("modal"), true}},
                             window());
            break;
        case 1:
            if (TFrm_Kasa_Fis::open(dataModule(), m_navigator, id, window()) == TFrm_Kasa_Fis::Result::NotFound) {
                common::Prompt::instance().info(window(), goneText());
                reRead();
            }
            break;
        case 3:
            // Either row of the pair opens the transfer's main row.
            if (TFrm_Kasa_Emanet::openRow(dataModule(), id, window()) == TFrm_Kasa_Emanet::Result::NotFound) {
                common::Prompt::instance().info(window(), goneText());
                reRead();
            }
            break;
        default:
            break;
        }
    });
}

void CashListPage::onKayitSil()
{
    if (!m_result->isActive())
        return;
    common::runCommand(window(), [this] {
        common::Prompt &prompt = common::Prompt::instance();
        if (m_result->isEmpty() || m_result->currentRow() < 0) {
            prompt.info(window(), nothingToDeleteText());
            return;
        }
        // Order rows can't be deleted here; the delete statement repeats the same condition.
        if (m_result->value(QStringLiteral("ISLEM_YERI")).toInt() == 2) {
            prompt.info(window(), orderRowText());
            return;
        }
        if (!prompt.confirmDelete(window(), QStringLiteral("Seçili kaydı silmek istiyor musunuz ?")))
            return;
        data::TFrm_DataModule &dm = dataModule();
        const QVariant id = m_result->value(QStringLiteral("ID"));
        qint64 removed = 0;
        {
            data::SaveScope save(dm.IBTransaction, dm.changes(), data::SaveScope::Finish::Retaining,
                                 data::SaveScope::OnError::UndoScope);
            // Only the chosen row: the other row of an escrow pair stays.
            db::Query q(dm.IBDatabase, dm.IBTransaction);
            q.prepare(QStringLiteral("delete from kasa where id = :ID and islem_yeri <> 2"));
            q.setParam(QStringLiteral("ID"), id);
            q.execute();
            // Zero rows affected means the row was gone, or had become an order row, since the
            // list was read; the user is told and the list is re-read.
            removed = q.rowsAffected();
            save.touch(QStringLiteral("KASA"), id);
            save.commit();
        }
        if (removed == 0) {
            prompt.info(window(), goneText());
            reRead();
        }
    });
}

void CashListPage::onKayitAra()
{
    grid()->clearFilter();
    grid()->setFocus();
    // The search starts in the filter cell of the document-number column, after any earlier filter
    // has been cleared.
    grid()->focusFilter(QStringLiteral("EVRAK_NO"));
}

} // namespace cash
