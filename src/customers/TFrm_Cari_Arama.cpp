/*
 * A modal search dialog over every customer's id, code and name. open builds the dialog, reads the
 * list through showList, runs it and returns m_chosen. onHesapBilgisi and onKayitEkle set m_chosen
 * from whatever the customer card opened by the navigator saves. onCommitted rereads the list
 * after any commit that touches CARI, so the grid follows changes made in those cards.
 */
#include "customers/TFrm_Cari_Arama.h"

#include "common/Command.h"
#include "common/GridColumn.h"
#include "common/ListGrid.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "data/ChangeNotifier.h"
#include "data/DataModule.h"
#include "db/Dataset.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

// The dialog lives on the stack and exec blocks until it closes; its result is read before the
// dialog is destroyed. Closing with Kapat rejects, yet a customer saved before that is still
// returned.
QVariant TFrm_Cari_Arama::open(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *from)
{
    TFrm_Cari_Arama w(dm, navigator, from);
    w.showList();
    w.exec();
    return w.chosenId();
}

TFrm_Cari_Arama::TFrm_Cari_Arama(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_nav(navigator)
{
    setObjectName(QStringLiteral("Frm_Cari_Arama"));
    setWindowTitle(QStringLiteral("Kayıt Arama"));
    // Only a title, a system menu and a close button: no minimize or maximize, to go with the
    // fixed size set below.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);

    // A list of its own in the list transaction: it sees what other windows
    // commit, and a page of rows at a time is read. It writes nothing, so it
    // names no table to update and pages by position: then the code's index
    // gives the rows in order at once, where a page after a key (code and
    // id) sorted every customer for each page.
    m_list = new db::Dataset(dm.IBDatabase, dm.IBTransaction, this);
    // The collation comes from the data module's Tbl_Cari_Arama, so filter matching compares text
    // the way that table does.
    m_list->setTextCollation(dm.Tbl_Cari_Arama->textCollation());
    m_list->setSelectSql(QStringLiteral("select ID, CARI_KODU, CARI_ADI from cari order by CARI_KODU"));
    m_list->setPageSize(20);

    m_grid = new common::ListGrid(this);
    m_grid->setObjectName(QStringLiteral("Grd_Cari_Arama"));
    m_grid->setColumns({
        common::GridColumn::text(QStringLiteral("Müşteri Kodu"), QStringLiteral("CARI_KODU"), 104),
        common::GridColumn::text(QStringLiteral("Adı/Ünvanı"), QStringLiteral("CARI_ADI"), 265),
    });
    m_grid->setDataset(m_list);
    // Enter or a double click in the grid opens the card, the same as the Hesap Bilgisi button.
    connect(m_grid, &common::ListGrid::editRequested, this, &TFrm_Cari_Arama::onHesapBilgisi);

    Btn_Kayit_Ekle = new QPushButton(QStringLiteral("Kayıt Ekle"), this);
    Btn_Kayit_Ekle->setObjectName(QStringLiteral("Btn_Kayit_Ekle"));
    Btn_Hesap_Bilgisi = new QPushButton(QStringLiteral("Hesap Bilgisi"), this);
    Btn_Hesap_Bilgisi->setObjectName(QStringLiteral("Btn_Hesap_Bilgisi"));
    Btn_Kapat = new QPushButton(QStringLiteral("Kapat"), this);
    Btn_Kapat->setObjectName(QStringLiteral("Btn_Kapat"));
    // No button is auto-default, so Enter in the grid or its filter row does not press a button.
    for (QPushButton *b : {Btn_Kayit_Ekle, Btn_Hesap_Bilgisi, Btn_Kapat})
        b->setAutoDefault(false);
    connect(Btn_Kayit_Ekle, &QPushButton::clicked, this, &TFrm_Cari_Arama::onKayitEkle);
    connect(Btn_Hesap_Bilgisi, &QPushButton::clicked, this, &TFrm_Cari_Arama::onHesapBilgisi);
    connect(Btn_Kapat, &QPushButton::clicked, this, &TFrm_Cari_Arama::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Btn_Kayit_Ekle);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Hesap_Bilgisi);
    buttons->addWidget(Btn_Kapat);
    auto *main = new QVBoxLayout(this);
    main->addWidget(m_grid, 1);
    main->addLayout(buttons);
    setFixedSize(420, 460);

    connect(&dm.changes(), &data::ChangeNotifier::committed, this, &TFrm_Cari_Arama::onCommitted);
}

// Qt deletes children in creation order, so m_list is deleted before m_grid; detaching the dataset
// here keeps the grid from pointing at a deleted dataset.
TFrm_Cari_Arama::~TFrm_Cari_Arama()
{
    m_grid->setDataset(nullptr);
}

void TFrm_Cari_Arama::showList()
{
    common::runCommand(this, [&] {
        // Closing first makes even a list that is already open read again from the start.
        m_list->close();
        m_list->open();
    });
    m_grid->focusFilter(QStringLiteral("CARI_KODU"));
}

void TFrm_Cari_Arama::onHesapBilgisi()
{
    const int row = m_grid->currentRow();
    // An inactive list, an empty list and no current row all give the same notice and open
    // nothing.
    if (!m_list->isActive() || m_list->isEmpty() || row < 0) {
        common::Prompt::instance().info(this, QStringLiteral("Kayıt Bulunumadı !"));
        return;
    }
    const qint64 id = m_list->value(row, QStringLiteral("ID")).toLongLong();
    const QVariant saved = m_nav.openCustomerCard(id, this);
    // Only a save replaces m_chosen, so a cancelled card keeps the earlier result.
    if (saved.isValid())
        m_chosen = saved;
    // The filter is emptied once the card closes, whether or not the card saved.
    m_grid->clearFilter();
}

void TFrm_Cari_Arama::onKayitEkle()
{
    // The card is opened with id -1; as with Hesap Bilgisi, only a save sets the result.
    const QVariant saved = m_nav.openCustomerCard(-1, this);
    if (saved.isValid())
        m_chosen = saved;
    m_grid->clearFilter();
}

void TFrm_Cari_Arama::onCommitted(const data::ChangeSet &changes)
{
    // Commits to other tables are ignored, and so is any commit that arrives before the list was
    // first read.
    if (!changes.touches(QStringLiteral("CARI")) || !m_list->isActive())
        return;
    // A new customer or a changed name shows at once.
    common::runCommand(this, [&] { m_list->reopen(); });
}

} // namespace customers
