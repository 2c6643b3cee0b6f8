/*
 * Gives the stock record dialogs their shared frame and modality. finish, called once the subclass
 * has built its fields, fixes the size and centres the dialog. The key and close handlers keep
 * Escape and the window manager from closing it.
 */
#include "stock/StockDialog.h"

#include "common/EnterAsTab.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace stock {

StockDialog::StockDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    common::EnterAsTab::install(this);
}

void StockDialog::finish(const QString &objectName, const QString &caption)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // sizeHint is taken from the layout at this moment, so fields added later would not fit.
    setFixedSize(sizeHint());
    if (QWidget *over = parentWidget() ? parentWidget()->window() : nullptr)
        move(over->geometry().center() - rect().center());
}

void StockDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void StockDialog::closeEvent(QCloseEvent *event)
{
    // done() closes without this event; anything else would leave the
    // window's transaction undecided.
    event->ignore();
}

} // namespace stock
