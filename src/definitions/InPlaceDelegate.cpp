/*
 * Tracks the view's one open editor so that finish() can store its text and close it on demand.
 * createEditor sets the length limit and remembers the editor, and destroyEditor forgets it.
 */
#include "definitions/InPlaceDelegate.h"

#include <QLineEdit>

namespace definitions {

QWidget *InPlaceDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The limit is applied only to a line edit and only when it is above 0.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && m_maxLength > 0)
        line->setMaxLength(m_maxLength);
    m_editor = editor;
    return editor;
}

void InPlaceDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (m_editor == editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void InPlaceDelegate::finish()
{
    if (!m_editor)
        return;
    QWidget *editor = m_editor;
    // The pointer is cleared before the signals, so a destroyEditor or nested finish() they cause
    // finds no editor left.
    m_editor = nullptr;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace definitions
