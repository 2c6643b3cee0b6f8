/*
 * A modal dialog that lists a ListGrid's columns as check boxes, each box mirroring whether its
 * column is visible. fill rebuilds the list from the grid with m_filling set, so the itemChanged
 * signals raised while the check states are set do not write back to the grid. onItemChanged maps
 * a row to the column with the same index and changes that column's visibility at once. The grid
 * is held through a QPointer, so once it is destroyed, fill and onItemChanged both skip it.
 */
#include "common/TFrm_Kolon_Ayarla.h"

#include "common/ListGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace common {

TFrm_Kolon_Ayarla::TFrm_Kolon_Ayarla(ListGrid *grid, QWidget *parent) : QDialog(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("TFrm_Kolon_Ayarla"));
    setWindowTitle(QStringLiteral("Kolon Gizle/Göster"));
    // Keeps the close button and drops the context help button from the title bar.
    setWindowFlags((windowFlags() | Qt::WindowCloseButtonHint) & ~Qt::WindowContextHelpButtonHint);

    auto *header = new QFrame(this);
    header->setFrameShape(QFrame::StyledPanel);
    header->setAutoFillBackground(true);
    auto *text = new QLabel(QStringLiteral("Göstermek istediğiniz kolonu seçiniz.\nGizlemek için seçimi kaldırınız."), header);
    m_close = new QPushButton(QStringLiteral("Kapat"), header);
    // Not an auto-default button, so Enter in the list does not close the dialog through it.
    m_close->setAutoDefault(false);
    auto *hl = new QHBoxLayout(header);
    hl->addWidget(text, 1);
    hl->addWidget(m_close, 0, Qt::AlignVCenter);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("kolonlar"));

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(4, 4, 4, 4);
    vl->addWidget(header);
    vl->addWidget(m_list, 1);

    // Close only accepts: each check box has already been applied, so there is nothing left to
    // save.
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemChanged, this, &TFrm_Kolon_Ayarla::onItemChanged);
    setFixedSize(380, 440);
    fill();
}

void TFrm_Kolon_Ayarla::run(ListGrid *grid, QWidget *parent)
{
    TFrm_Kolon_Ayarla dlg(grid, parent);
    dlg.exec();
}

void TFrm_Kolon_Ayarla::fill()
{
    m_filling = true;
    m_list->clear();
    if (m_grid) {
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            // Row c is column c; onItemChanged relies on this, so items must never be sorted or
            // skipped.
            auto *item = new QListWidgetItem(m_grid->columns()[c].caption, m_list);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(m_grid->isColumnVisible(c) ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    m_filling = false;
}

void TFrm_Kolon_Ayarla::showEvent(QShowEvent *e)
{
    // Refilled at every show, so changes made to the grid since construction are shown.
    fill();
    QDialog::showEvent(e);
    m_list->setFocus();
}

void TFrm_Kolon_Ayarla::onItemChanged(QListWidgetItem *item)
{
    // Ignores the signals raised by fill itself, and any click once the grid is gone.
    if (m_filling || !m_grid)
        return;
    m_grid->setColumnVisible(m_list->row(item), item->checkState() == Qt::Checked);
}

} // namespace common
