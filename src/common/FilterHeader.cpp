/*
 * Shows a horizontal header whose captions sit in a top strip and whose lower strip is a filter
 * row holding one editor widget per column: a combo box for coded values and flags, a line edit
 * for the rest. Editors are kept in a hash by logical index, are children of the viewport, and are
 * moved over their sections whenever the sections resize, move or change geometry. Mouse events in
 * the filter row are swallowed so they neither sort nor drag. m_pressed records whether a press
 * began in the caption strip, so that its release still reaches the base class.
 */
#include "common/FilterHeader.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace common {

FilterHeader::FilterHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumSectionSize(16);
    // The editors are separate widgets that the header does not lay out, so each of these changes
    // must move them over their sections again.
    connect(this, &QHeaderView::sectionResized, this, [this] { positionEditors(); });
    connect(this, &QHeaderView::sectionMoved, this, [this] { positionEditors(); });
    connect(this, &QHeaderView::geometriesChanged, this, [this] { positionEditors(); });
}

QString FilterHeader::hint()
{
    return QStringLiteral("Arama ve filtreleme  için tıklayınız ...");
}

bool FilterHeader::usesChoice(GridColumn::Kind k)
{
    return k == GridColumn::Kind::Map || k == GridColumn::Kind::Flag || k == GridColumn::Kind::Check;
}

int FilterHeader::captionHeight() const
{
    // The caption strip is never lower than 23 px. For a font 13 px high: caption max(23, 21) =
    // 23, filter 21, header 44.
    return std::max(23, fontMetrics().height() + 8);
}

int FilterHeader::filterHeight() const
{
    return fontMetrics().height() + 8;
}

QSize FilterHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(captionHeight() + filterHeight());
    return s;
}

QWidget *FilterHeader::addEditor(int logical, const GridColumn &column)
{
    QWidget *editor = nullptr;
    if (usesChoice(column.kind)) {
        auto *combo = new QComboBox;
        combo->setFrame(false);
        combo->setPlaceholderText(hint());
        // The blank first item carries an invalid value and lets the user pick "no filter". Index
        // -1 below shows the placeholder until a choice is made.
        combo->addItem(QString(), QVariant());
        if (column.kind == GridColumn::Kind::Map) {
            for (const GridColumn::MapEntry &e : column.map)
                combo->addItem(e.icon, e.label, e.value.toString());
        } else {
            combo->addItem(QStringLiteral("Evet"), QStringLiteral("True"));
            combo->addItem(QStringLiteral("Hayır"), QStringLiteral("False"));
        }
        combo->setCurrentIndex(-1);
        editor = combo;
    } else {
        auto *edit = new QLineEdit;
        edit->setFrame(false);
        edit->setPlaceholderText(hint());
        editor = edit;
    }
    editor->setObjectName(QStringLiteral("filter_") + column.key());
    editor->setAccessibleName(column.caption);
    // On the viewport, the editor's geometry is in viewport coordinates, the same ones
    // sectionViewportPosition returns.
    editor->setParent(viewport());
    m_editors.insert(logical, editor);
    positionEditors();
    return editor;
}

void FilterHeader::setEditorText(int logical, const QString &text)
{
    QWidget *e = editor(logical);
    if (auto *edit = qobject_cast<QLineEdit *>(e)) {
        edit->setText(text);
    } else if (auto *combo = qobject_cast<QComboBox *>(e)) {
        // findData gives -1 when no item carries the text, so an unknown value leaves the combo
        // blank with its placeholder, as an empty text does.
        combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findData(text));
    }
}

void FilterHeader::positionEditors()
{
    for (auto it = m_editors.cbegin(); it != m_editors.cend(); ++it) {
        QWidget *e = it.value();
        const int logical = it.key();
        // An editor whose column is hidden, or beyond the header's current count, is hidden rather
        // than placed.
        if (logical >= count() || isSectionHidden(logical)) {
            e->hide();
            continue;
        }
        // Inset by 1 px on every side so the lines paintSection draws stay visible. A section at
        // x=100, 80 wide, gives an editor at x=101, 78 wide.
        e->setGeometry(sectionViewportPosition(logical) + 1, captionHeight() + 1, sectionSize(logical) - 2, filterHeight() - 2);
        e->show();
    }
}

void FilterHeader::paintSection(QPainter *painter, const QRect &rect, int logical) const
{
    QRect caption = rect;
    caption.setHeight(captionHeight());
    QHeaderView::paintSection(painter, caption, logical);
    // The caption strip is painted by the base class. The filter strip below it gets the base
    // colour with a right and a bottom line only.
    const QRect filter(rect.left(), captionHeight(), rect.width(), rect.height() - captionHeight());
    painter->save();
    painter->fillRect(filter, palette().base());
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(filter.topRight(), filter.bottomRight());
    painter->drawLine(filter.bottomLeft(), filter.bottomRight());
    painter->restore();
}

void FilterHeader::updateGeometries()
{
    // The base class must place the sections first, because the editors are positioned from the
    // section positions it sets.
    QHeaderView::updateGeometries();
    positionEditors();
}

void FilterHeader::mousePressEvent(QMouseEvent *e)
{
    if (inFilterRow(e))
        return e->accept();
    QHeaderView::mousePressEvent(e);
}

void FilterHeader::mouseReleaseEvent(QMouseEvent *e)
{
    // A release in the filter row is swallowed only if the press was there too. A press on a
    // caption that is dragged down still ends in the base class, so the click or move completes.
    if (inFilterRow(e) && !m_pressed)
        return e->accept();
    m_pressed = false;
    QHeaderView::mouseReleaseEvent(e);
}

void FilterHeader::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (inFilterRow(e))
        return e->accept();
    QHeaderView::mouseDoubleClickEvent(e);
}

bool FilterHeader::inFilterRow(QMouseEvent *e)
{
    // y is in header coordinates, so anything at or below the caption height lies in the filter
    // row.
    const bool filterRow = e->position().y() >= captionHeight();
    if (e->type() == QEvent::MouseButtonPress)
        m_pressed = !filterRow;
    return filterRow;
}

} // namespace common
