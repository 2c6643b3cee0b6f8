/*
 * Base of the modal cash windows that edit one row inside their own RecordSession. The constructor
 * makes the session and turns Enter into a field-to-field move. A subclass builds its boxes with
 * makeWhenBoxes and makeButtons, then calls finishBuild; run shows the window only when m_found
 * was set. The window is left only through onKaydet (in the subclass) or onIptal, which cancels
 * the session, because Esc and the close button are swallowed. readWhen and goneOnSave are the
 * checks a subclass's save runs before and while it writes.
 */
#include "cash/VoucherDialog.h"

#include "cash/CashListPage.h"
#include "cash/GoneRow.h"
#include "common/Command.h"
#include "common/EnterAsTab.h"
#include "common/Prompt.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace cash {

VoucherDialog::VoucherDialog(data::TFrm_DataModule &dm, QWidget *parent)
    : QDialog(parent), m_session(std::make_unique<data::RecordSession>(dm))
{
    // CustomizeWindowHint with only WindowTitleHint keeps the caption but drops the close button,
    // so the window's transaction ends only through its two buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    common::EnterAsTab::install(this);
}

VoucherDialog::~VoucherDialog() = default;

data::TFrm_DataModule &VoucherDialog::dataModule() const
{
    return m_session->dataModule();
}

VoucherDialog::Result VoucherDialog::run()
{
    // A window whose row was not found is never shown; the caller gets NotFound instead of an
    // empty form.
    if (!m_found)
        return Result::NotFound;
    return exec() == QDialog::Accepted ? Result::Saved : Result::Cancelled;
}

db::Dataset *VoucherDialog::lookup(const QString &sql)
{
    db::Dataset *ds = m_session->create();
    ds->setSelectSql(sql);
    ds->open();
    return ds;
}

QHBoxLayout *VoucherDialog::makeWhenBoxes()
{
    m_date = named(new QLineEdit(this), "Ed_Tarih");
    m_date->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
    m_time = named(new QLineEdit(this), "Ed_Saat");
    m_time->setPlaceholderText(QStringLiteral("ss:dd"));
    auto *when = new QHBoxLayout;
    when->addWidget(m_date);
    when->addWidget(m_time);
    return when;
}

QHBoxLayout *VoucherDialog::makeButtons()
{
    auto *save = named(new QPushButton(QStringLiteral("Kaydet"), this), "Btn_Kaydet");
    auto *cancel = named(new QPushButton(QStringLiteral("İptal"), this), "Btn_Iptal");
    // With auto-default off, Qt does not press these buttons on Enter by itself. EnterAsTab then
    // presses the focused one, and Enter in a field never triggers Kaydet.
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &VoucherDialog::onKaydet);
    connect(cancel, &QPushButton::clicked, this, &VoucherDialog::onIptal);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    return buttons;
}

void VoucherDialog::finishBuild(const QString &name, const QString &title)
{
    setObjectName(name);
    setWindowTitle(title);
    // Centred on the parent's top-level window rather than on the parent widget; with no parent,
    // Qt chooses the position.
    if (QWidget *over = parentWidget() ? parentWidget()->window() : nullptr)
        move(over->geometry().center() - rect().center());
    m_date->setFocus();
}

void VoucherDialog::showWhen()
{
    const QDate date = m_ds->value(QStringLiteral("TARIH")).toDate();
    // An invalid or null TARIH shows as an empty box rather than as a malformed date.
    m_date->setText(date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    const QTime time = m_ds->value(QStringLiteral("SAAT")).toTime();
    m_time->setText(time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString());
}

bool VoucherDialog::readWhen(QVariant &date, QVariant &time)
{
    common::Prompt &prompt = common::Prompt::instance();
    // An empty optional means the text was refused. An engaged but invalid date, which is the
    // empty-box case, is stored as a null QVariant further down.
    const std::optional<QDate> day = readDate(m_date->text());
    if (!day) {
        // The date is checked before the time, so only the first bad box is reported and focused;
        // neither output is written on failure.
        prompt.warning(this, CashListPage::badDateText());
        m_date->setFocus();
        return false;
    }
    const std::optional<QTime> clock = readTime(m_time->text());
    if (!clock) {
        prompt.warning(this, badTimeText());
        m_time->setFocus();
        return false;
    }
    date = day->isValid() ? QVariant(*day) : QVariant();
    time = clock->isValid() ? QVariant(*clock) : QVariant();
    return true;
}

bool VoucherDialog::goneOnSave(const QString &table, data::SaveScope *save)
{
    if (!rowGone(*m_session, table, m_id))
        return false;
    // The order is: the open save is undone first, then the whole session, then the operator is
    // told. done(Rejected) makes run() return Cancelled.
    if (save)
        save->rollback();
    m_session->cancel();
    reportGone(this, dataModule(), table, m_id);
    done(Rejected);
    return true;
}

void VoucherDialog::onIptal()
{
    // A failed cancel is shown by runCommand, but the window closes anyway.
    common::runCommand(this, [&] { m_session->cancel(); });
    done(Rejected);
}

void VoucherDialog::keyPressEvent(QKeyEvent *event)
{
    // Without this, QDialog would answer Esc by calling reject(), which here cancels the whole
    // session.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void VoucherDialog::closeEvent(QCloseEvent *event)
{
    // Only "Kaydet" and "İptal" decide the window's transaction.
    event->ignore();
}

} // namespace cash
