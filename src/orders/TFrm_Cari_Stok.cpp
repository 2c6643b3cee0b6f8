/*
 * Dialog over the data module's report dataset that lists the customer's earlier products and
 * hands the focused one to the order card through appendLine. The card opens the dataset before
 * construction; it is closed here both when the dialog is rejected ("Kapat" or Escape) and when
 * the dialog is destroyed.
 */
#include "orders/TFrm_Cari_Stok.h"

#include "common/EnterAsTab.h"
#include "data/DataModule.h"
#include "db/Dataset.h"
#include "orders/EditGrid.h"
#include "orders/TFrm_Siparis_Kart.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

// Parented to the card, so it is deleted with the card at the latest; the title-only hint leaves
// out the close button.
TFrm_Cari_Stok::TFrm_Cari_Stok(db::Dataset &history, TFrm_Siparis_Kart &card)
    : QDialog(&card, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_history(history), m_card(card)
{
    setObjectName(QStringLiteral("Frm_Cari_Stok"));
    setWindowTitle(QStringLiteral("Müşteri Ürün Bilgileri"));
    auto *lay = new QVBoxLayout(this);
    grdUrun = new EditGrid(this);
    grdUrun->setObjectName(QStringLiteral("grdUrun"));
    auto *model = new EditGridModel(&history, grdUrun);
    model->setColumns({EditColumn::make(EditColumn::Kind::Text, QStringLiteral("Ürün Adı"), QStringLiteral("STOK_ADI"), 323),
                       EditColumn::make(EditColumn::Kind::Quantity, QStringLiteral("Satış Miktarı"), QStringLiteral("MIKTAR"), 104)});
    const data::CellFormatter fmt = card.formatter();
    model->setFormats(fmt.money(), fmt.quantity());
    grdUrun->setGridModel(model);
    grdUrun->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdUrun->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The cursor starts on the first product's name cell when there is one.
    if (!history.isEmpty())
        grdUrun->goToRecord(0, QStringLiteral("STOK_ADI"));
    lay->addWidget(grdUrun);

    btnUrunSec = new QPushButton(QStringLiteral("<< Ürün Seç"), this);
    btnUrunSec->setObjectName(QStringLiteral("btnUrunSec"));
    btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnUrunSec, btnKapat}) {
        // autoDefault is off so Enter does not click a button and is left to EnterAsTab.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    connect(btnUrunSec, &QPushButton::clicked, this, &TFrm_Cari_Stok::onUrunSec);
    connect(grdUrun, &EditGrid::doubleClicked, this, &TFrm_Cari_Stok::onUrunSec);
    connect(btnKapat, &QPushButton::clicked, this, &TFrm_Cari_Stok::reject);
    common::EnterAsTab::install(this);
    resize(470, 360);
}

TFrm_Cari_Stok::~TFrm_Cari_Stok()
{
    m_history.close();
}

void TFrm_Cari_Stok::onUrunSec()
{
    if (!m_history.isActive() || m_history.isEmpty())
        return;
    // With no current record the first row is used; row 0 exists because the empty case returned
    // above.
    const int row = grdUrun->currentRecord() >= 0 ? grdUrun->currentRecord() : 0;
    // Each press adds another line, and the dialog stays open for more picks.
    m_card.appendLine(m_history.value(row, QStringLiteral("STOK_ID")).toLongLong());
}

void TFrm_Cari_Stok::reject()
{
    m_history.close();
    QDialog::reject();
}

} // namespace orders
