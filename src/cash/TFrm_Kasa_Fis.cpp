/*
 * Edits one cash row in the window's own session; with note set, the same window edits a customer
 * note. The constructor opens a copy of the cash voucher dataset on the id. For a negative id, it
 * inserts and posts a row built from NewRow's origin, type and customer. It then builds the form
 * and shows the row. Choosing a type posts the type and its direction at once, then sets which
 * boxes are enabled. On Kaydet, postFields copies the boxes into the row, and the row is posted in
 * a save scope, checked against deletion and committed.
 */
#include "cash/TFrm_Kasa_Fis.h"

#include "cash/CashQuery.h"
#include "common/LookupCombo.h"
#include "common/NumberBox.h"
#include "common/Command.h"
#include "common/Navigator.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cash {

// Shared with TFrm_Cari_Fis, whose windows go through this class's constructor, so at most one
// window of either kind is open at a time.
QPointer<TFrm_Kasa_Fis> TFrm_Kasa_Fis::s_open;

TFrm_Kasa_Fis::Result TFrm_Kasa_Fis::open(data::TFrm_DataModule &dm, common::Navigator &navigator, qint64 id,
                                          QWidget *parent, qint64 customerId, int type)
{
    if (s_open)
        return Result::AlreadyOpen;
    // Origin 1 is a cash row. The type and customerId are used only when id is negative.
    TFrm_Kasa_Fis w(dm, navigator, id, NewRow{1, type, customerId}, false, parent);
    return w.run();
}

TFrm_Kasa_Fis::TFrm_Kasa_Fis(data::TFrm_DataModule &dm, common::Navigator &navigator, qint64 id, QWidget *parent)
    : TFrm_Kasa_Fis(dm, navigator, id, NewRow{}, false, parent)
{
}

TFrm_Kasa_Fis::TFrm_Kasa_Fis(data::TFrm_DataModule &dm, common::Navigator &navigator, qint64 id, const NewRow &fresh,
                             bool note, QWidget *parent)
    : VoucherDialog(dm, parent), m_navigator(navigator), m_note(note)
{
    s_open = this;

    m_ds = m_session->copy(*dm.Tbl_Kasa_Fis);
    m_ds->addSql(QStringLiteral("where kasa.id = :ID"));
    m_ds->setParam(QStringLiteral("ID"), id);
    m_ds->open();
    if (id < 0) {
        // Posted at once, so the row has its key; "İptal" takes it back.
        m_ds->insert();
        m_id = m_ds->keyValue();
        m_ds->setParam(QStringLiteral("ID"), m_id);
        m_ds->setValue(QStringLiteral("ISLEM_YERI"), fresh.origin);
        // A type of 0 or less writes neither type nor direction; the operator picks them later
        // through the type box.
        if (fresh.type > 0) {
            m_ds->setValue(QStringLiteral("HAREKET_TIPI"), fresh.type);
            m_ds->setValue(QStringLiteral("GELIR_GIDER"), directionOf(fresh.type));
        }
        // A negative customerId means no customer, and CARI_ID is not written.
        if (fresh.customerId >= 0)
            m_ds->setValue(QStringLiteral("CARI_ID"), fresh.customerId);
        m_ds->post();
        m_found = true;
    } else {
        m_id = id;
        m_found = !m_ds->isEmpty();
    }
    m_places = lookup(QStringLiteral("select id, teslim_yeri from teslim_yeri order by id"));
    m_paymentRows = lookup(QStringLiteral("select id, odeme_tipi from odeme_tipi order by id"));
    // Persons are listed by name, while the other lookups are listed by id.
    m_personnelRows = lookup(QStringLiteral("select id, personel from personel order by personel"));
    m_amount = new common::NumberBox(dm.para_ondalik_format, this);
    // build fills its boxes from the lookups above and lays out m_amount, so it must come after
    // them.
    build();
    if (m_found)
        showRow();
}

void TFrm_Kasa_Fis::build()
{
    QHBoxLayout *when = makeWhenBoxes();
    m_document = named(new QLineEdit(this), "Ed_Evrak_No");
    m_place = named(new common::LookupCombo(this), "Cb_Islem_Yeri");
    m_place->fill(*m_places, QStringLiteral("ID"), QStringLiteral("TESLIM_YERI"));
    m_type = named(new QComboBox(this), "Cb_Hareket_Tipi");
    m_type->addItem(QString(), 0);
    // A blank item with data 0 comes first, then types 1 to 7. A note's 8 and 9 are not among
    // them.
    for (int t = 1; t <= 7; ++t)
        m_type->addItem(movementLabel(t), t);
    m_payment = named(new common::LookupCombo(this), "Cb_Odeme_Tipi");
    m_payment->fill(*m_paymentRows, QStringLiteral("ID"), QStringLiteral("ODEME_TIPI"));
    m_customerName = named(new QLabel(this), "Lb_Cari_Adi");
    m_customerName->setMinimumWidth(220);
    m_customerPick = named(new QPushButton(QStringLiteral("..."), this), "Btn_Cari_Sec");
    m_customerPick->setToolTip(QStringLiteral("Cari seç"));
    m_personnel = named(new common::LookupCombo(this), "Cb_Personel");
    m_personnel->fill(*m_personnelRows, QStringLiteral("ID"), QStringLiteral("PERSONEL"));
    m_amount->setObjectName(QStringLiteral("Ed_Tutar"));
    m_description = named(new QLineEdit(this), "Ed_Aciklama");
    m_custom1 = named(new QLineEdit(this), "Ed_Ozel_Alan_1");
    m_custom2 = named(new QLineEdit(this), "Ed_Ozel_Alan_2");

    auto *customer = new QHBoxLayout;
    customer->addWidget(m_customerName, 1);
    customer->addWidget(m_customerPick);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tarih/Saat :"), when);
    form->addRow(QStringLiteral("Evrak No :"), m_document);
    form->addRow(QStringLiteral("İşlem Yeri :"), m_place);
    form->addRow(QStringLiteral("Hareket Tipi :"), m_type);
    form->addRow(QStringLiteral("Ödeme Şekli :"), m_payment);
    form->addRow(QStringLiteral("Adı/Ünvanı :"), customer);
    form->addRow(QStringLiteral("Personel Adı :"), m_personnel);
    form->addRow(QStringLiteral("İşlem Tutarı :"), m_amount);
    form->addRow(QStringLiteral("Açıklama :"), m_description);
    form->addRow(QStringLiteral("Özel Alan 1:"), m_custom1);
    form->addRow(QStringLiteral("Özel Alan 2:"), m_custom2);

    if (m_note) {
        // A note is no money: it has no till, type, payment type or person.
        for (QWidget *w : std::initializer_list<QWidget *>{m_place, m_type, m_payment, m_personnel})
            form->setRowVisible(w, false);
    }

    QHBoxLayout *buttons = makeButtons();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // QComboBox::activated fires only on the operator's choice, so setting the index in code does
    // not call chooseType again.
    connect(m_type, &QComboBox::activated, this, [this] { chooseType(m_type->currentData().toInt()); });
    connect(m_customerPick, &QPushButton::clicked, this, [this] {
        // Only a valid, non-null result replaces the customer; an empty one keeps the current
        // customer.
        const QVariant chosen = m_navigator.open(common::nav::CustomerSearch, {}, this);
        if (chosen.isValid() && !chosen.isNull())
            setCustomer(chosen);
    });

    // A note gets its own object name and title, while the rest of the form is the same.
    finishBuild(m_note ? QStringLiteral("TFrm_Cari_Fis") : QStringLiteral("TFrm_Kasa_Fis"),
                m_note ? QStringLiteral("Cari İşlemler") : QStringLiteral("Kasa İşlemler"));
}

void TFrm_Kasa_Fis::showRow()
{
    showWhen();
    m_document->setText(m_ds->value(QStringLiteral("EVRAK_NO")).toString());
    m_place->setValue(m_ds->value(QStringLiteral("TESLIM_YERI")));
    const int type = m_ds->value(QStringLiteral("HAREKET_TIPI")).toInt();
    // findData returns -1 for a type not in the list, such as 9 on a credit note, and qMax turns
    // that into the blank item.
    m_type->setCurrentIndex(qMax(0, m_type->findData(type)));
    m_payment->setValue(m_ds->value(QStringLiteral("ODEME_TIPI")));
    setCustomer(m_ds->value(QStringLiteral("CARI_ID")));
    m_personnel->setValue(m_ds->value(QStringLiteral("PERSONEL_ID")));
    m_amount->setValue(m_ds->value(QStringLiteral("TUTAR")));
    m_description->setText(m_ds->value(QStringLiteral("ACIKLAMA")).toString());
    m_custom1->setText(m_ds->value(QStringLiteral("OZEL_ALAN_1")).toString());
    m_custom2->setText(m_ds->value(QStringLiteral("OZEL_ALAN_2")).toString());
    // Called last, so the enabled state follows the type just shown.
    enableBoxes();
}

void TFrm_Kasa_Fis::enableBoxes()
{
    const int type = m_type->currentData().toInt();
    // A note always takes a customer, whatever the hidden type box holds.
    const bool customer = m_note || takesCustomer(type);
    m_customerPick->setEnabled(customer);
    m_customerName->setEnabled(customer);
    m_personnel->setEnabled(takesPersonnel(type));
}

void TFrm_Kasa_Fis::setCustomer(const QVariant &id)
{
    // A null or negative id clears the customer. For example, -1 gives an empty value, no query is
    // run and the label is left empty.
    m_customer = isNull(id) || id.toLongLong() < 0 ? QVariant() : id;
    QString name;
    if (!isNull(m_customer))
        common::runCommand(this, [&] {
            name = db::Query::scalar(dataModule().IBDatabase, m_session->transaction(),
                                     QStringLiteral("select cari_adi from cari where id = :ID"),
                                     {{QStringLiteral("ID"), m_customer}})
                       .toString();
        });
    m_customerName->setText(name);
}

void TFrm_Kasa_Fis::chooseType(int type)
{
    // Keeps the box in step with the type even when the same type is chosen again.
    m_type->setCurrentIndex(qMax(0, m_type->findData(type)));
    common::runCommand(this, [&] {
        m_ds->edit();
        // Choosing a type also sets the origin to 1. The type box is hidden on a note, so the
        // operator never reaches this from a note.
        m_ds->setValue(QStringLiteral("ISLEM_YERI"), 1);
        // For type 0, both the type and the direction are written as null.
        m_ds->setValue(QStringLiteral("HAREKET_TIPI"), type > 0 ? QVariant(type) : QVariant());
        const int direction = directionOf(type);
        m_ds->setValue(QStringLiteral("GELIR_GIDER"), direction > 0 ? QVariant(direction) : QVariant());
        // Posted at once, so the row already holds the chosen type and direction before Kaydet.
        m_ds->post();
    });
    // A customer or person already chosen stays in the row.
    enableBoxes();
}

bool TFrm_Kasa_Fis::postFields()
{
    QVariant date, time;
    if (!readWhen(date, time))
        return false;
    // An unchanged amount box leaves TUTAR as read. A changed box whose text is refused gives no
    // value, so nothing is edited.
    const std::optional<QVariant> amount = m_amount->isChanged() ? m_amount->takeValue() : std::optional<QVariant>(QVariant());
    if (!amount)
        return false;
    const auto text = [](const QLineEdit *box) { return box->text().isEmpty() ? QVariant() : QVariant(box->text()); };
    // Edited but not posted; onKaydet posts the row inside its save scope.
    m_ds->edit();
    m_ds->setValue(QStringLiteral("TARIH"), date);
    m_ds->setValue(QStringLiteral("SAAT"), time);
    m_ds->setValue(QStringLiteral("EVRAK_NO"), text(m_document));
    m_ds->setValue(QStringLiteral("TESLIM_YERI"), m_place->value());
    m_ds->setValue(QStringLiteral("ODEME_TIPI"), m_payment->value());
    // m_customer changes only through setCustomer, so it is either null or a non-negative id.
    m_ds->setValue(QStringLiteral("CARI_ID"), m_customer);
    m_ds->setValue(QStringLiteral("PERSONEL_ID"), m_personnel->value());
    if (m_amount->isChanged())
        m_ds->setValue(QStringLiteral("TUTAR"), *amount);
    m_ds->setValue(QStringLiteral("ACIKLAMA"), text(m_description));
    m_ds->setValue(QStringLiteral("OZEL_ALAN_1"), text(m_custom1));
    m_ds->setValue(QStringLiteral("OZEL_ALAN_2"), text(m_custom2));
    return true;
}

void TFrm_Kasa_Fis::onKaydet()
{
    common::runCommand(this, [&] {
        if (!postFields())
            return;
        // A refused save (the server gone, a text too long) undoes only
        // this attempt: the window stays open with what was typed.
        data::SaveScope save(*m_session, data::SaveScope::Finish::Close, data::SaveScope::OnError::UndoScope);
        save.post(*m_ds);
        // Checked after the post and inside the scope, before the re-read of a row that may no
        // longer be there.
        if (goneOnSave(QStringLiteral("KASA"), &save))
            return;
        // Re-reads the posted row before the changed rows are passed to the scope.
        m_ds->refreshRow();
        save.touch(QStringLiteral("KASA"), m_id);
        // The customer's row is passed too, but only when a customer is set.
        if (!isNull(m_customer))
            save.touch(QStringLiteral("CARI"), m_customer);
        save.commit();
        done(Accepted);
    });
}

} // namespace cash
