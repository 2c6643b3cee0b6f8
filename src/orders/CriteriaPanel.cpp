/*
 * Lays out one row of criteria editors and keeps them in step with an OrderCriteria record that
 * other panels share. Each edit runs store(), which copies every editor into the record and calls
 * notify(). The record's changed signal runs refresh() on every panel, which writes the record
 * back into the editors. The m_refreshing flag stops the loop both ways: editors set by refresh()
 * fire their change signals into a store() that returns at once, and the panel that stored skips
 * its own refresh. Delete, caught by an event filter on each editor, empties a box and so also
 * goes through store().
 */
#include "orders/CriteriaPanel.h"

#include "orders/OrderCriteria.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace orders {

namespace {
// The empty date is the boxes' minimum, shown as a blank through the special value text and stored
// in the record as a null QDate.
const QDate kNoDate(1900, 1, 1);

// A date box whose earliest date stands for none, shown blank.
QDateEdit *dateBox(const char *name, QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    e->setMinimumDate(kNoDate);
    e->setSpecialValueText(QStringLiteral(" "));
    e->setCalendarPopup(true);
    e->setDate(kNoDate);
    return e;
}

// Hours and minutes; a box not filled in holds no time.
QLineEdit *timeBox(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Both digit places are required and blanks show as '_'. An untouched box's text() is just
    // ":", and a half-filled one such as "1:" does not parse, so both read as no time.
    e->setInputMask(QStringLiteral("99:99;_"));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 16);
    return e;
}

QTime readTime(const QLineEdit *e)
{
    const QTime t = QTime::fromString(e->text(), QStringLiteral("HH:mm"));
    // For example "25:00" or ":" fail the HH:mm parse and give a null time, the same as an empty
    // box.
    return t.isValid() ? t : QTime();
}

QComboBox *chooser(const char *name, const QStringList &labels, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // Item 0 is the blank choice with data 0, and the labels follow with data 1, 2, ... in list
    // order, so "İptal" in the status box stores 4.
    c->addItem(QString(), 0);
    for (int i = 0; i < labels.size(); ++i)
        c->addItem(labels[i], i + 1);
    return c;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}
} // namespace

CriteriaPanel::CriteriaPanel(OrderCriteria &criteria, QWidget *parent) : QWidget(parent), m_criteria(criteria)
{
    setObjectName(QStringLiteral("CriteriaPanel"));
    edFTarih = dateBox("edFTarih", this);
    edETarih = dateBox("edETarih", this);
    edFSaat = timeBox("edFSaat", this);
    edESaat = timeBox("edESaat", this);
    cbDurum = chooser("cbDurum", {QStringLiteral("Yeni Çağrı"), QStringLiteral("Anons Edildi"), QStringLiteral("Tamamlandı"),
                                  QStringLiteral("İptal")}, this);
    cbKaynak = chooser("cbKaynak", {QStringLiteral("Telefon"), QStringLiteral("Kullanıcı")}, this);
    edCari = new QLineEdit(this);
    edCari->setObjectName(QStringLiteral("edCari"));
    edCari->setMaxLength(200);
    edCari->setMinimumWidth(160);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(caption(QStringLiteral("Sipariş Tarihi"), this));
    row->addWidget(edFTarih);
    row->addWidget(caption(QStringLiteral("/"), this));
    row->addWidget(edETarih);
    row->addSpacing(8);
    row->addWidget(caption(QStringLiteral("Sipariş Saati"), this));
    row->addWidget(edFSaat);
    row->addWidget(caption(QStringLiteral("/"), this));
    row->addWidget(edESaat);
    row->addSpacing(8);
    row->addWidget(caption(QStringLiteral("Durum/Kaynak"), this));
    row->addWidget(cbDurum);
    row->addWidget(cbKaynak);
    row->addSpacing(8);
    row->addWidget(caption(QStringLiteral("Cari Adı/Ünvanı"), this));
    row->addWidget(edCari, 1);

    for (QWidget *w : std::initializer_list<QWidget *>{edFTarih, edETarih, edFSaat, edESaat, cbDurum, cbKaynak, edCari})
        w->installEventFilter(this);
    for (QDateEdit *e : {edFTarih, edETarih})
        connect(e, &QDateEdit::dateChanged, this, &CriteriaPanel::store);
    for (QLineEdit *e : {edFSaat, edESaat, edCari})
        connect(e, &QLineEdit::textChanged, this, &CriteriaPanel::store);
    for (QComboBox *c : {cbDurum, cbKaynak})
        connect(c, &QComboBox::currentIndexChanged, this, &CriteriaPanel::store);
    // Connected last and followed by one refresh(), so the editors show the record's current
    // values. The change signals that refresh() fires are stopped by m_refreshing, so building a
    // panel never writes the record.
    connect(&criteria, &OrderCriteria::changed, this, &CriteriaPanel::refresh);
    refresh();
}

void CriteriaPanel::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    const OrderCriteria &c = m_criteria;
    edFTarih->setDate(c.ftarih.isValid() ? c.ftarih : kNoDate);
    edETarih->setDate(c.etarih.isValid() ? c.etarih : kNoDate);
    auto showTime = [](QLineEdit *e, const QTime &t) {
        const QString text = t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
        // The text is left alone when it already reads as the record's time, or when the time is
        // null and the box is untouched (":"), so a box in use keeps its text and cursor. A
        // half-typed box such as "1:" is cleared when the record has no time.
        if (readTime(e) != t || (!t.isValid() && e->text() != QStringLiteral(":")))
            e->setText(text);
    };
    showTime(edFSaat, c.fsaat);
    showTime(edESaat, c.esaat);
    // findData gives -1 for a value no item holds, and std::max turns that into the blank item 0.
    cbDurum->setCurrentIndex(std::max(0, cbDurum->findData(c.durum)));
    cbKaynak->setCurrentIndex(std::max(0, cbKaynak->findData(c.kaynak)));
    if (edCari->text() != c.cari)
        edCari->setText(c.cari);
    m_refreshing = false;
}

void CriteriaPanel::store()
{
    if (m_refreshing)
        return;
    OrderCriteria &c = m_criteria;
    // kNoDate in a box becomes a null date in the record, the reverse of what refresh() does.
    c.ftarih = edFTarih->date() == kNoDate ? QDate() : edFTarih->date();
    c.etarih = edETarih->date() == kNoDate ? QDate() : edETarih->date();
    c.fsaat = readTime(edFSaat);
    c.esaat = readTime(edESaat);
    c.durum = cbDurum->currentData().toInt();
    c.kaynak = cbKaynak->currentData().toInt();
    c.cari = edCari->text();
    // The other tab's editors follow; this one is already showing it.
    m_refreshing = true;
    c.notify();
    m_refreshing = false;
}

bool CriteriaPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only a plain Delete is taken; with a modifier the key goes on to the editor. Each clearing
    // call fires the editor's change signal and so reaches store(). Returning true keeps the
    // editor from handling the key itself, so in a text box Delete empties the whole field rather
    // than one character.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        if (watched == edFTarih || watched == edETarih)
            static_cast<QDateEdit *>(watched)->setDate(kNoDate);
        else if (watched == cbDurum || watched == cbKaynak)
            static_cast<QComboBox *>(watched)->setCurrentIndex(0);
        else if (auto *e = qobject_cast<QLineEdit *>(watched))
            e->clear();
        else
            return QWidget::eventFilter(watched, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace orders
