#pragma once
// The delegate of a view edited in place: its editor takes no more
// characters than the column holds, and a button can hand what the open
// editor holds to the model before it acts (finish()).
#include <QPointer>
#include <QStyledItemDelegate>

namespace definitions {

class InPlaceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // 0: no limit.
    void setMaxLength(int length) { m_maxLength = length; }
    // Stores what the open editor holds and closes it; nothing when none is open.
    void finish();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

private:
    int m_maxLength = 0;
    mutable QPointer<QWidget> m_editor;
};

} // namespace definitions
