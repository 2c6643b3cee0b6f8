/*
 * Implements a customer name field with inline completion and a paged drop-down list, working
 * through the two callbacks given to setSource(). Typing runs complete(), which asks the finder
 * about each spelling of the text and shows the earliest match with its untyped part selected. The
 * outcome waits in m_pending until commit(), which runs on leaving the field, on Enter, on Delete
 * or on a pick from the list. commit() moves the pending choice into m_current and emits chosen()
 * only when the id changes; revert() puts the current name back. The drop-down is a popup frame
 * built anew on each opening, whose NameModel reads pages from the lister starting at the name in
 * the field.
 */
#include "orders/CustomerChooser.h"

#include "common/Command.h"

#include <QAbstractListModel>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

namespace {
// Each read asks for one more row than this (51), so a full answer shows that more may follow.
constexpr int kPage = 50;

// The drop-down's names, read a page at a time as the list is scrolled.
class NameModel : public QAbstractListModel {
public:
    NameModel(CustomerChooser::Lister lister, const QString &from, QWidget *owner)
        : QAbstractListModel(owner), m_lister(std::move(lister)), m_owner(owner)
    {
        read(from);
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid())
            return m_rows.at(index.row()).name;
        return {};
    }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_more; }
    void fetchMore(const QModelIndex &parent) override
    {
        // Qt's views call this when scrolled to the end while canFetchMore holds. The next page
        // starts at the last name listed, which the lister returns again and the id set drops.
        if (!parent.isValid() && m_more && !m_rows.isEmpty())
            read(m_rows.constLast().name);
    }
    const CustomerChooser::Entry &entry(int row) const { return m_rows.at(row); }

private:
    void read(const QString &from)
    {
        QVector<CustomerChooser::Entry> page;
        common::runCommand(m_owner, [&] { page = m_lister(from, kPage + 1); });
        // A page starts at the last name read: the ones already listed go.
        QVector<CustomerChooser::Entry> fresh;
        for (const auto &e : page)
            if (!m_ids.contains(e.id))
                fresh << e;
        // More pages are expected only when the lister filled all 51 places and something new
        // came. For example, the first read lists all 51 rows, and the next one brings the 51st
        // again plus 50 new. A page with nothing new ends the paging, so fetchMore never re-reads
        // the same page.
        m_more = page.size() > kPage && !fresh.isEmpty();
        if (fresh.isEmpty())
            return;
        beginInsertRows({}, static_cast<int>(m_rows.size()), static_cast<int>(m_rows.size() + fresh.size() - 1));
        for (const auto &e : fresh) {
            m_ids.insert(e.id);
            m_rows << e;
        }
        endInsertRows();
    }

    CustomerChooser::Lister m_lister;
    QWidget *m_owner;
    QVector<CustomerChooser::Entry> m_rows;
    QSet<qint64> m_ids;
    bool m_more = false;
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
    // The button never takes focus, so clicking it leaves the focus in the field and no focus-out
    // commit runs before the list opens.
    m_drop->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(m_edit, 1);
    lay->addWidget(m_drop);
    setFocusProxy(m_edit);
    // textEdited fires only for the operator's typing, not for setText(), so the completed text
    // that complete() sets starts no further look-up.
    connect(m_edit, &QLineEdit::textEdited, this, &CustomerChooser::onTextEdited);
    connect(m_drop, &QToolButton::clicked, this, &CustomerChooser::showList);
}

void CustomerChooser::setSource(Finder finder, Lister lister)
{
    m_finder = std::move(finder);
    m_lister = std::move(lister);
}

void CustomerChooser::setCurrent(qint64 id, const QString &name)
{
    m_current = id;
    m_currentName = id == -1 ? QString() : name;
    m_pending = Pending::NoChange;
    m_edit->setText(m_currentName);
}

QString CustomerChooser::text() const
{
    return m_edit->text();
}

QListView *CustomerChooser::popupList() const
{
    // m_popup is a QPointer that goes null once the closed frame is deleted, and the list is
    // returned only while it is set.
    return m_popup ? m_list : nullptr;
}

void CustomerChooser::setReadOnly(bool ro)
{
    m_edit->setReadOnly(ro);
    m_drop->setEnabled(!ro);
}

QStringList CustomerChooser::spellings(const QString &typed)
{
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QString title = turkish.toLower(typed);
    bool wordStart = true;
    // For title case, the whole text is lowered, then each letter at the start or after a space is
    // raised by Turkish rules. Example: "şiş li" gives upper "ŞİŞ Lİ", title "Şiş Li" and lower
    // "şiş li". The lower form equals the typed text and is dropped, leaving three spellings in
    // the order typed, upper, title.
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (wordStart && title[i].isLetter())
            title.replace(i, 1, turkish.toUpper(title.mid(i, 1)));
        wordStart = title[i].isSpace();
    }
    QStringList out;
    for (const QString &s : {typed, turkish.toUpper(typed), title, turkish.toLower(typed)})
        if (!out.contains(s))
            out << s;
    return out;
}

std::optional<CustomerChooser::Entry> CustomerChooser::find(const QString &typed)
{
    if (!m_finder || typed.isEmpty())
        return std::nullopt;
    std::optional<Entry> best;
    common::runCommand(this, [&] {
        // The first of the spellings' first matches, in the list's order
        // (the database's: by character codes).
        for (const QString &s : spellings(typed)) {
            const std::optional<Entry> e = m_finder(s);
            // QString's < compares UTF-16 code units. So for "şiş" the match "Şişli Su" (second
            // character 'i', U+0069) beats "ŞİŞLİ SU" ('İ', U+0130).
            if (e && (!best || e->name < best->name))
                best = e;
        }
    });
    return best;
}

void CustomerChooser::onTextEdited(const QString &text)
{
    // An emptied field makes no look-up; the choice is only marked to be cleared when the field is
    // left.
    if (text.isEmpty()) {
        m_pending = Pending::Cleared;
        return;
    }
    complete(text);
}

// Inline completion: the rest of the matching name, selected, so the next
// letter typed replaces it.
void CustomerChooser::complete(const QString &typed)
{
    const std::optional<Entry> e = find(typed);
    if (!e) {
        m_pending = Pending::NoMatch;
        // The typed text is set back because complete() is also called from Backspace with text
        // shorter than what the field shows.
        m_edit->setText(typed);
        return;
    }
    m_pending = Pending::Entry;
    m_pendingEntry = *e;
    m_edit->setText(e->name);
    // Example: "Şiş" completing to "Şişli Su" shows the whole name with the 5 characters from
    // position 3 selected.
    m_edit->setSelection(static_cast<int>(typed.size()), static_cast<int>(e->name.size() - typed.size()));
}

void CustomerChooser::clearChoice()
{
    m_edit->clear();
    m_pending = Pending::Cleared;
    // Unlike typing, Delete takes effect at once, emitting chosen(-1) if a customer was set.
    commit();
}

void CustomerChooser::commit()
{
    const Pending pending = m_pending;
    m_pending = Pending::NoChange;
    // Text that matched no customer is thrown away, and the field shows the current customer
    // again.
    if (pending == Pending::NoChange || pending == Pending::NoMatch) {
        revert();
        return;
    }
    const qint64 id = pending == Pending::Cleared ? -1 : m_pendingEntry.id;
    const QString name = pending == Pending::Cleared ? QString() : m_pendingEntry.name;
    // Taking the customer already chosen, or clearing when none was, emits nothing and only
    // restores the shown name.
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
    m_pending = Pending::NoChange;
    if (m_edit->text() != m_currentName)
        m_edit->setText(m_currentName);
}

void CustomerChooser::showList()
{
    if (m_edit->isReadOnly() || !m_lister)
        return;
    if (m_popup)
        m_popup->close();
    // From the name in the field on: the typed start, the completed or the
    // chosen customer.
    const QString from = m_pending == Pending::Entry ? m_pendingEntry.name
                         : m_pending == Pending::NoMatch ? m_edit->text()
                         : m_pending == Pending::Cleared ? QString()
                                                         : m_currentName;
    // The frame is a Qt::Popup child with WA_DeleteOnClose. Closing it deletes the frame with its
    // list and NameModel, so each opening reads the names afresh.
    auto *frame = new QWidget(this, Qt::Popup);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QVBoxLayout(frame);
    lay->setContentsMargins(0, 0, 0, 0);
    m_list = new QListView(frame);
    m_list->setObjectName(QStringLiteral("lstCari"));
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model reads its first page here, before the frame is shown, so the row count checked
    // below is already known.
    m_list->setModel(new NameModel(m_lister, from, m_list));
    m_list->installEventFilter(this);
    lay->addWidget(m_list);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &i) { pickFromList(i.row()); });
    m_popup = frame;
    const QPoint below = mapToGlobal(QPoint(0, height()));
    frame->setGeometry(below.x(), below.y(), std::max(width(), 260), 260);
    frame->show();
    if (m_list->model()->rowCount() > 0)
        m_list->setCurrentIndex(m_list->model()->index(0, 0));
    m_list->setFocus();
}

void CustomerChooser::pickFromList(int row)
{
    auto *model = m_list ? static_cast<NameModel *>(m_list->model()) : nullptr;
    // An invalid row, for example -1 from Enter on an empty list, only closes the list and leaves
    // the pending state as it was.
    const bool valid = model && row >= 0 && row < model->rowCount();
    if (valid) {
        m_pending = Pending::Entry;
        m_pendingEntry = model->entry(row);
    }
    if (m_popup)
        m_popup->close();
    if (valid)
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
            // Keeps the text before the selection minus one character. With "Şişli Su" selected
            // from 3, the field completes "Şi" again; with the selection from 1, it empties the
            // field and marks the choice to be cleared.
            const QString typed = m_edit->text().left(std::max(0, m_edit->selectionStart() - 1));
            if (typed.isEmpty()) {
                m_edit->clear();
                m_pending = Pending::Cleared;
            } else {
                complete(typed);
            }
            return true;
        }
        return false;
    // Alt+Down arrives as Key_Down, since modifiers are not checked, and opens the list too.
    case Qt::Key_Down:
    case Qt::Key_F4:
        showList();
        return true;
    case Qt::Key_Escape:
        // Escape first undoes a pending change; with nothing pending, the key goes on unfiltered.
        if (m_pending != Pending::NoChange) {
            revert();
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without the Enter-as-Tab filter the choice is taken here.
        commit();
        // Returning false keeps the key going after the commit, so later filters and the parent
        // still see Enter.
        return false;
    default:
        return false;
    }
}

} // namespace orders
