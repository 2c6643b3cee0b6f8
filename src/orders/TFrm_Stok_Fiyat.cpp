/*
 * Shows one product's six prices in a fixed-size dialog owned by the order card and sends a chosen
 * price back to that card. The constructor builds the widgets, then reads the product row by id
 * through a dataset that stays open until the destructor. That lets onFiyatSec read the chosen
 * FIYAT_n column from the same row later. When the query fails or finds no row, the label is
 * blank, every cell is formatted from a null value, and picking does nothing.
 */
#include "orders/TFrm_Stok_Fiyat.h"

#include "common/Command.h"
#include "common/EnterAsTab.h"
#include "data/DataModule.h"
#include "db/Dataset.h"
#include "db/Values.h"
#include "orders/TFrm_Siparis_Kart.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

// The dataset is a child of the dialog, so it is deleted with it; the dialog itself is a child of
// the card.
TFrm_Stok_Fiyat::TFrm_Stok_Fiyat(data::TFrm_DataModule &dm, TFrm_Siparis_Kart &card, qint64 stokId)
    : QDialog(&card), m_card(card), m_stok(new db::Dataset(dm.IBDatabase, dm.Tr_Tanim, this))
{
    setObjectName(QStringLiteral("Frm_Stok_Fiyat"));
    setWindowTitle(QStringLiteral("Ürün Fiyat Bilgisi"));
    auto *lay = new QVBoxLayout(this);
    lblStokAdi = new QLabel(this);
    lblStokAdi->setObjectName(QStringLiteral("lblStokAdi"));
    lblStokAdi->setWordWrap(true);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(true);
    lblStokAdi->setFont(f);
    lay->addWidget(lblStokAdi);

    // Row i shows column FIYAT_(i+1). The single column stretches to the grid's width because the
    // header is hidden.
    grdFiyat = new QTableWidget(6, 1, this);
    grdFiyat->setObjectName(QStringLiteral("grdFiyat"));
    grdFiyat->horizontalHeader()->setVisible(false);
    grdFiyat->horizontalHeader()->setStretchLastSection(true);
    grdFiyat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdFiyat->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdFiyat->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves focus out of the grid instead of stepping between cells.
    grdFiyat->setTabKeyNavigation(false);
    lay->addWidget(grdFiyat);

    btnFiyatSec = new QPushButton(QStringLiteral("<<Fiyat Seç"), this);
    btnFiyatSec->setObjectName(QStringLiteral("btnFiyatSec"));
    btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    auto *buttons = new QHBoxLayout;
    // With autoDefault off, pressing Enter in the dialog does not click whichever button last had
    // focus.
    for (QPushButton *b : {btnFiyatSec, btnKapat}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);
    connect(btnFiyatSec, &QPushButton::clicked, this, &TFrm_Stok_Fiyat::onFiyatSec);
    // Closing goes through accept; the dialog does not check how it was closed.
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::accept);
    common::EnterAsTab::install(this);

    // Only read: the product itself is never written here.
    m_stok->addSql(QStringLiteral("select * from stok"));
    m_stok->addSql(QStringLiteral("where id=:p1"));
    m_stok->setParam(QStringLiteral("p1"), stokId);
    common::runCommand(&card, [this] { m_stok->open(); });
    // Guards both a failed open and an id that matches no row, so value() is never read from an
    // empty set.
    const bool found = m_stok->isActive() && !m_stok->isEmpty();
    lblStokAdi->setText(found ? m_stok->value(QStringLiteral("STOK_ADI")).toString() : QString());
    const data::CellFormatter fmt = card.formatter();
    for (int i = 0; i < 6; ++i) {
        grdFiyat->setVerticalHeaderItem(i, new QTableWidgetItem(QStringLiteral("Fiyat %1").arg(i + 1)));
        // For i = 0 this reads FIYAT_1 and fills row 0; with no row found, the cell gets the
        // formatter's text for a null money value.
        const QVariant price = found ? m_stok->value(QStringLiteral("FIYAT_%1").arg(i + 1)) : QVariant();
        auto *item = new QTableWidgetItem(fmt.text(data::CellFormatter::Kind::Money, price));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdFiyat->setItem(i, 0, item);
    }
    grdFiyat->setCurrentCell(0, 0);
    grdFiyat->setFocus();
    resize(300, 280);
    // Locks the dialog at the 300 by 280 size just set.
    setFixedSize(size());
}

TFrm_Stok_Fiyat::~TFrm_Stok_Fiyat()
{
    // Closes the query before the dataset is destroyed as a child of the dialog.
    m_stok->close();
}

void TFrm_Stok_Fiyat::onFiyatSec()
{
    // currentRow is -1 when no cell is current, which the check below rejects.
    const int row = grdFiyat->currentRow();
    if (row < 0 || !m_stok->isActive() || m_stok->isEmpty())
        return;
    // Row 2, for example, reads FIYAT_3, matching the header "Fiyat 3".
    const QVariant price = m_stok->value(QStringLiteral("FIYAT_%1").arg(row + 1));
    // A price never set is taken as 0.
    m_card.setLinePrice(db::isNullValue(price) ? QVariant(0) : price);
}

} // namespace orders
