/*
 * Edits a till-to-till transfer kept as two cash rows of origin 3 in the window's own session: a
 * main row and a counter row whose ANA_HESAP_ID holds the main key. The constructor resolves
 * whichever row it was given to the main row's key. With no row given, it inserts and posts a
 * fresh main row instead, then prepares a second dataset for the counter row. On Kaydet,
 * postFields copies the boxes into the main row and the save scope posts it. writeCounter then
 * rebuilds the counter row from it, with the direction and the tills swapped, and one commit
 * covers both rows.
 */
#include "cash/TFrm_Kasa_Emanet.h"

#include "cash/CashQuery.h"
#include "common/LookupCombo.h"
#include "common/NumberBox.h"
#include "common/Command.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/Query.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cash {

// Set by the constructor and cleared by QPointer when the window is destroyed. openNew and openRow
// refuse while it is set.
QPointer<TFrm_Kasa_Emanet> TFrm_Kasa_Emanet::s_open;

namespace {
// Columns the counter row takes unchanged from the main row. Origin, type, direction and the two
// tills are set one by one in writeCounter.
const QStringList kCopied{QStringLiteral("TARIH"), QStringLiteral("SAAT"), QStringLiteral("TUTAR"),
                          QStringLiteral("EVRAK_NO"), QStringLiteral("ACIKLAMA"), QStringLiteral("OZEL_ALAN_1"),
                          QStringLiteral("OZEL_ALAN_2")};
} // namespace

TFrm_Kasa_Emanet::Result TFrm_Kasa_Emanet::openNew(data::TFrm_DataModule &dm, int type, QWidget *parent)
{
    if (s_open)
        return Result::AlreadyOpen;
    TFrm_Kasa_Emanet w(dm, -1, type, parent);
    return w.run();
}

TFrm_Kasa_Emanet::Result TFrm_Kasa_Emanet::openRow(data::TFrm_DataModule &dm, qint64 rowId, QWidget *parent)
{
    if (s_open)
        return Result::AlreadyOpen;
    TFrm_Kasa_Emanet w(dm, rowId, 0, parent);
    return w.run();
}

TFrm_Kasa_Emanet::TFrm_Kasa_Emanet(data::TFrm_DataModule &dm, qint64 rowId, int type, QWidget *parent)
    : VoucherDialog(dm, parent), m_new(rowId < 0)
{
    s_open = this;

    // Negative for a new transfer; the real key comes from the insert below.
    qint64 mainId = rowId;
    if (rowId >= 0) {
        // Opened on the counter row: the main row is what is edited.
        const QVariant main = db::Query::scalar(dm.IBDatabase, m_session->transaction(),
                                                QStringLiteral("select coalesce(ana_hesap_id, id) from kasa where id = :ID and islem_yeri = 3"),
                                                {{QStringLiteral("ID"), rowId}});
        // coalesce gives the main row's id for a counter row and the row's own id for a main row.
        // A row not of origin 3 returns nothing, and mainId becomes -2 for the dataset's query, so
        // m_found is decided by what that query returns.
        mainId = isNull(main) ? -2 : main.toLongLong();
    }
    m_ds = m_session->copy(*dm.Tbl_Kasa_Fis);
    m_ds->addSql(QStringLiteral("where kasa.id = :ID"));
    m_ds->setParam(QStringLiteral("ID"), mainId);
    m_ds->open();
    if (m_new) {
        // The insert gives the key at once. The ID parameter is moved to it so the dataset names
        // the new row, and the post makes it a row of origin 3 with the type and its direction.
        m_ds->insert();
        m_id = m_ds->keyValue();
        m_ds->setParam(QStringLiteral("ID"), m_id);
        m_ds->setValue(QStringLiteral("ISLEM_YERI"), 3);
        m_ds->setValue(QStringLiteral("HAREKET_TIPI"), type);
        m_ds->setValue(QStringLiteral("GELIR_GIDER"), directionOf(type));
        m_ds->post();
        m_found = true;
    } else {
        // An existing transfer is always edited through the main key, even when it was opened on
        // the counter row.
        m_id = mainId;
        m_found = !m_ds->isEmpty();
    }
    // Opened only later, in writeCounter. Its parameter needs m_id, which for a new transfer
    // exists only after the insert above.
    m_counter = m_session->copy(*dm.Tbl_Kasa_Fis);
    m_counter->addSql(QStringLiteral("where kasa.ana_hesap_id = :ID and kasa.islem_yeri = 3"));
    m_counter->setParam(QStringLiteral("ID"), m_id);

    // Sources and targets are filled from the same list of places.
    m_places = lookup(QStringLiteral("select id, teslim_yeri from teslim_yeri order by id"));
    m_paymentRows = lookup(QStringLiteral("select id, odeme_tipi from odeme_tipi order by id"));
    m_amount = new common::NumberBox(dm.para_ondalik_format, this);
    build();
    // A new transfer, or a row that was not found, leaves the boxes empty.
    if (m_found && !m_new) {
        showWhen();
        m_document->setText(m_ds->value(QStringLiteral("EVRAK_NO")).toString());
        m_source->setValue(m_ds->value(QStringLiteral("TESLIM_YERI")));
        m_target->setValue(m_ds->value(QStringLiteral("KARSI_HESAP")));
        m_payment->setValue(m_ds->value(QStringLiteral("ODEME_TIPI")));
        m_amount->setValue(m_ds->value(QStringLiteral("TUTAR")));
        m_description->setText(m_ds->value(QStringLiteral("ACIKLAMA")).toString());
        m_custom1->setText(m_ds->value(QStringLiteral("OZEL_ALAN_1")).toString());
        m_custom2->setText(m_ds->value(QStringLiteral("OZEL_ALAN_2")).toString());
    }
}

void TFrm_Kasa_Emanet::build()
{
    QHBoxLayout *when = makeWhenBoxes();
    m_document = named(new QLineEdit(this), "Ed_Evrak_No");
    m_source = named(new common::LookupCombo(this), "Cb_Kaynak_Kasa");
    m_source->fill(*m_places, QStringLiteral("ID"), QStringLiteral("TESLIM_YERI"));
    m_target = named(new common::LookupCombo(this), "Cb_Hedef_Kasa");
    m_target->fill(*m_places, QStringLiteral("ID"), QStringLiteral("TESLIM_YERI"));
    m_payment = named(new common::LookupCombo(this), "Cb_Odeme_Tipi");
    m_payment->fill(*m_paymentRows, QStringLiteral("ID"), QStringLiteral("ODEME_TIPI"));
    m_amount->setObjectName(QStringLiteral("Ed_Tutar"));
    m_description = named(new QLineEdit(this), "Ed_Aciklama");
    m_custom1 = named(new QLineEdit(this), "Ed_Ozel_Alan_1");
    m_custom2 = named(new QLineEdit(this), "Ed_Ozel_Alan_2");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tarih/Saat :"), when);
    form->addRow(QStringLiteral("Evrak No :"), m_document);
    form->addRow(QStringLiteral("Kaynak Kasa :"), m_source);
    form->addRow(QStringLiteral("Hedef Kasa :"), m_target);
    form->addRow(QStringLiteral("Ödeme Şekli :"), m_payment);
    form->addRow(QStringLiteral("İşlem Tutarı :"), m_amount);
    form->addRow(QStringLiteral("Açıklama :"), m_description);
    form->addRow(QStringLiteral("Özel Alan 1:"), m_custom1);
    form->addRow(QStringLiteral("Özel Alan 2:"), m_custom2);
    QHBoxLayout *buttons = makeButtons();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    finishBuild(QStringLiteral("TFrm_Kasa_Emanet"), QStringLiteral("Emanet Kasa İşlemler"));
}

bool TFrm_Kasa_Emanet::postFields()
{
    QVariant date, time;
    if (!readWhen(date, time))
        return false;
    // An unchanged amount box leaves TUTAR as read. A changed box whose text is refused gives no
    // value, and nothing is edited.
    const std::optional<QVariant> amount = m_amount->isChanged() ? m_amount->takeValue() : std::optional<QVariant>(QVariant());
    if (!amount)
        return false;
    // Empty text is stored as null, not as an empty string.
    const auto text = [](const QLineEdit *box) { return box->text().isEmpty() ? QVariant() : QVariant(box->text()); };
    // Edited but not posted; onKaydet posts it inside its save scope.
    m_ds->edit();
    m_ds->setValue(QStringLiteral("TARIH"), date);
    m_ds->setValue(QStringLiteral("SAAT"), time);
    m_ds->setValue(QStringLiteral("EVRAK_NO"), text(m_document));
    // The main row's own till is the source; the target goes to KARSI_HESAP.
    m_ds->setValue(QStringLiteral("TESLIM_YERI"), m_source->value());
    m_ds->setValue(QStringLiteral("KARSI_HESAP"), m_target->value());
    m_ds->setValue(QStringLiteral("ODEME_TIPI"), m_payment->value());
    if (m_amount->isChanged())
        m_ds->setValue(QStringLiteral("TUTAR"), *amount);
    m_ds->setValue(QStringLiteral("ACIKLAMA"), text(m_description));
    m_ds->setValue(QStringLiteral("OZEL_ALAN_1"), text(m_custom1));
    m_ds->setValue(QStringLiteral("OZEL_ALAN_2"), text(m_custom2));
    return true;
}

bool TFrm_Kasa_Emanet::writeCounter()
{
    // Closed and reopened to read the counter rows as the session's transaction sees them now. A
    // counter row removed since the window opened then shows as empty.
    m_counter->close();
    m_counter->open();
    const bool madeAgain = m_counter->isEmpty();
    if (madeAgain) {
        m_counter->insert();
        // A counter row made again is tied to the main row by its key.
        m_counter->setValue(QStringLiteral("ANA_HESAP_ID"), m_id);
    } else {
        m_counter->edit();
    }
    for (const QString &field : kCopied)
        m_counter->setValue(field, m_ds->value(field));
    const int type = m_ds->value(QStringLiteral("HAREKET_TIPI")).toInt();
    m_counter->setValue(QStringLiteral("ISLEM_YERI"), 3);
    // The counter row keeps the main row's type. Its GELIR_GIDER is 1 when directionOf(type) is 2,
    // and 2 for any other result, so a main row of direction 1 gets a counter row of 2.
    m_counter->setValue(QStringLiteral("HAREKET_TIPI"), type);
    // The other side of the same money.
    m_counter->setValue(QStringLiteral("GELIR_GIDER"), directionOf(type) == 2 ? 1 : 2);
    // The tills are swapped: the counter row's own till is the main row's target, and its target
    // is the main row's source.
    m_counter->setValue(QStringLiteral("TESLIM_YERI"), m_ds->value(QStringLiteral("KARSI_HESAP")));
    m_counter->setValue(QStringLiteral("KARSI_HESAP"), m_ds->value(QStringLiteral("TESLIM_YERI")));
    return madeAgain;
}

void TFrm_Kasa_Emanet::onKaydet()
{
    common::runCommand(this, [&] {
        if (!postFields())
            return;
        // Set inside the block and read after it. The braces end the save scope before the prompt
        // is shown and the window closes.
        bool madeAgain = false;
        {
            data::SaveScope save(*m_session, data::SaveScope::Finish::Close, data::SaveScope::OnError::UndoScope);
            // The main row is posted inside the scope, so a refused post comes under the scope's
            // error handling and not outside it.
            save.post(*m_ds);
            // The main row went meanwhile: no counter row is written for it.
            if (goneOnSave(QStringLiteral("KASA"), &save))
                return;
            // Re-read after the post, so writeCounter copies the stored values.
            m_ds->refreshRow();
            madeAgain = writeCounter();
            // Posted after writeCounter, so both rows go into the same commit.
            save.post(*m_counter);
            save.touch(QStringLiteral("KASA"), m_id);
            save.commit();
        }
        // A new transfer has no counter row before its first save, so only an existing transfer
        // tells the operator that its counter row was made again.
        if (madeAgain && !m_new)
            common::Prompt::instance().info(this, counterMadeAgainText());
        done(Accepted);
    });
}

} // namespace cash
