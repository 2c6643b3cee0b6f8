#pragma once
// A list grid's column header with the filter row under the captions. The
// filter cells are editors on the header's viewport, kept over their
// sections: a choice list for coded values and flags, a line for the rest.
#include "common/GridColumn.h"

#include <QHash>
#include <QHeaderView>

namespace common {

class FilterHeader : public QHeaderView {
public:
    explicit FilterHeader(QWidget *parent);

    // The hint every filter cell shows.
    static QString hint();
    // Whether the column filters by a choice of values rather than by text.
    static bool usesChoice(GridColumn::Kind kind);

    int captionHeight() const;
    int filterHeight() const;
    QSize sizeHint() const override;

    // Makes the filter cell for a column (a QComboBox whose items carry the
    // stored values, or a QLineEdit) and keeps it over the section.
    QWidget *addEditor(int logical, const GridColumn &column);
    QWidget *editor(int logical) const { return m_editors.value(logical); }
    // Shows a filter in the cell: the text as is, a choice by its value.
    void setEditorText(int logical, const QString &text);
    void positionEditors();

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logical) const override;
    void updateGeometries() override;
    // The filter row is not part of the captions: no sorting or moving there.
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    bool inFilterRow(QMouseEvent *e);

    QHash<int, QWidget *> m_editors;
    bool m_pressed = false;
};

} // namespace common
