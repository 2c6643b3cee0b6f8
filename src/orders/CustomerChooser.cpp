#include "orders/CustomerChooser.h"

#include "common/Command.h"
#include "db/SqlText.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

namespace {
// The names for the drop-down, read from the chooser's list in place.
class NameModel : public QAbstractListModel {
public:
    NameModel(const QVector<CustomerChooser::Entry> *entries, QObject *parent)
        : QAbstractListModel(parent), m_entries(entries)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_entries->size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return m_entries->at(index.row()).name;
        return {};
    }

private:
    const QVector<CustomerChooser::Entry> *m_entries;
};
} // namespace

CustomerChooser::CustomerChooser(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edCariAdi"));
    m_edit->installEventFilter(this);
    m_drop = new QToolButton(this);
    m_drop->setObjectName(QStringLiteral("btnCariListe"));
    m_drop->setArrowType(Qt::DownArrow);
    m_drop->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(m_edit, 1);
    lay->addWidget(m_drop);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textEdited, this, &CustomerChooser::onTextEdited);
    connect(m_drop, &QToolButton::clicked, this, &CustomerChooser::showList);
}

void CustomerChooser::invalidate()
{
    m_loaded = false;
    m_entries.clear();
}

bool CustomerChooser::ensureLoaded()
{
    if (m_loaded)
        return true;
    if (!m_loader)
        return false;
    common::runCommand(this, [this] {
        m_entries = m_loader();
        for (Entry &e : m_entries)
            if (e.folded.isEmpty())
                e.folded = db::foldTurkish(e.name);
        m_loaded = true;
    });
    return m_loaded;
}

const QVector<CustomerChooser::Entry> &CustomerChooser::entries()
{
    ensureLoaded();
    return m_entries;
}

void CustomerChooser::setCurrent(qint64 id, const QString &name)
{
    m_current = id;
    m_currentName = id == -1 ? QString() : name;
    m_pending = NoChange;
    m_edit->setText(m_currentName);
}

QString CustomerChooser::text() const
{
    return m_edit->text();
}

QListView *CustomerChooser::popupList() const
{
    return m_popup ? m_list : nullptr;
}

void CustomerChooser::setReadOnly(bool ro)
{
    m_edit->setReadOnly(ro);
    m_drop->setEnabled(!ro);
}

int CustomerChooser::findPrefix(const QString &text)
{
    if (!ensureLoaded())
        return -1;
    const QString key = db::foldTurkish(text);
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].folded.startsWith(key))
            return i;
    return -1;
}

void CustomerChooser::onTextEdited(const QString &text)
{
    if (text.isEmpty()) {
        m_pending = Cleared;
        return;
    }
    complete(text);
}

// Inline completion: the rest of the first matching name, selected, so the
// next letter typed replaces it.
void CustomerChooser::complete(const QString &typed)
{
    const int i = findPrefix(typed);
    if (i < 0) {
        m_pending = NoMatch;
        m_edit->setText(typed);
        return;
    }
    m_pending = i;
    const QString &name = m_entries[i].name;
    m_edit->setText(name);
    m_edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(name.size() - typed.size()));
}

void CustomerChooser::step(int delta)
{
    if (!ensureLoaded() || m_entries.isEmpty())
        return;
    int at = m_pending >= 0 ? m_pending : -1;
    if (at < 0)
        for (int i = 0; i < m_entries.size() && at < 0; ++i)
            if (m_entries[i].id == m_current)
                at = i;
    at = at < 0 ? 0 : std::clamp(at + delta, 0, static_cast<int>(m_entries.size()) - 1);
    m_pending = at;
    m_edit->setText(m_entries[at].name);
    m_edit->selectAll();
}

void CustomerChooser::clearChoice()
{
    m_edit->clear();
    m_pending = Cleared;
    commit();
}

void CustomerChooser::commit()
{
    const int pending = m_pending;
    m_pending = NoChange;
    if (pending == NoChange || pending == NoMatch) {
        revert();
        return;
    }
    const qint64 id = pending == Cleared ? -1 : m_entries[pending].id;
    const QString name = pending == Cleared ? QString() : m_entries[pending].name;
    if (id == m_current) {
        revert();
        return;
    }
    m_current = id;
    m_currentName = name;
    m_edit->setText(name);
    emit chosen(id);
}

void CustomerChooser::revert()
{
    m_pending = NoChange;
    if (m_edit->text() != m_currentName)
        m_edit->setText(m_currentName);
}

void CustomerChooser::showList()
{
    if (m_edit->isReadOnly() || !ensureLoaded())
        return;
    if (!m_popup) {
        auto *frame = new QWidget(this, Qt::Popup);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        auto *lay = new QVBoxLayout(frame);
        lay->setContentsMargins(0, 0, 0, 0);
        m_list = new QListView(frame);
        m_list->setObjectName(QStringLiteral("lstCari"));
        m_list->setUniformItemSizes(true);
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setModel(new NameModel(&m_entries, m_list));
        m_list->installEventFilter(this);
        lay->addWidget(m_list);
        connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { pickFromList(i.row()); });
        m_popup = frame;
    }
    int at = -1;
    for (int i = 0; i < m_entries.size() && at < 0; ++i)
        if (m_entries[i].id == m_current)
            at = i;
    const QPoint below = mapToGlobal(QPoint(0, height()));
    m_popup->setGeometry(below.x(), below.y(), std::max(width(), 260), 260);
    m_popup->show();
    if (at >= 0)
        m_list->setCurrentIndex(m_list->model()->index(at, 0));
    m_list->setFocus();
}

void CustomerChooser::pickFromList(int row)
{
    if (m_popup)
        m_popup->close();
    if (row < 0 || row >= m_entries.size())
        return;
    m_pending = row;
    commit();
    m_edit->setFocus();
}

bool CustomerChooser::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            pickFromList(m_list->currentIndex().row());
            return true;
        }
        return false;
    }
    if (watched != m_edit)
        return false;
    if (event->type() == QEvent::FocusOut) {
        // Opening the drop-down moves the focus into it: nothing is taken yet.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            commit();
        return false;
    }
    if (event->type() != QEvent::KeyPress || m_edit->isReadOnly())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Delete:
        clearChoice();
        return true;
    case Qt::Key_Backspace:
        // Inline completion selects the rest of the name; Backspace takes
        // back the last letter typed, not only the completed part.
        if (m_edit->hasSelectedText() && m_edit->selectionEnd() == m_edit->text().size()) {
            const QString typed = m_edit->text().left(std::max(0, m_edit->selectionStart() - 1));
            if (typed.isEmpty()) {
                m_edit->clear();
                m_pending = Cleared;
            } else {
                complete(typed);
            }
            return true;
        }
        return false;
    case Qt::Key_Up:
        step(-1);
        return true;
    case Qt::Key_Down:
        if (key->modifiers() & Qt::AltModifier)
            showList();
        else
            step(1);
        return true;
    case Qt::Key_PageUp:
        step(-10);
        return true;
    case Qt::Key_PageDown:
        step(10);
        return true;
    case Qt::Key_F4:
        showList();
        return true;
    case Qt::Key_Escape:
        if (m_pending != NoChange) {
            revert();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without the Enter-as-Tab filter the choice is taken here.
        commit();
        return false;
    default:
        return false;
    }
}

} // namespace orders
