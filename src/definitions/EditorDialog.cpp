#include "definitions/EditorDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace definitions {

EditorDialog::EditorDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
}

void EditorDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EditorDialog::closeEvent(QCloseEvent *event)
{
    // done() closes without this event; anything else would leave the
    // window's transaction undecided.
    event->ignore();
}

} // namespace definitions
