/*
 * The single customer card, plus the process-wide state its openers read. open refuses to start
 * while s_current still points at a live card. prepare reads the row, or inserts and posts a new
 * one, in the card's own RecordSession; it then fills the group and region lists and copies the
 * row into the controls through showRecord. save runs writeRecord, updates the counter, checks
 * phone and group, then commits. save and reject both end with finish, which clears the shared
 * origin and new flags.
 */
#include "customers/TFrm_Cari_Kart.h"

#include "common/Command.h"
#include "common/EnterAsTab.h"
#include "common/Navigator.h"
#include "common/Prompt.h"
#include "customers/Picture.h"
#include "data/CellFormatter.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/Query.h"

#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace customers {

// Shared by every card for the process lifetime. s_current is a QPointer, so it turns null when
// its card is destroyed; that is what lets open accept the next card.
TFrm_Cari_Kart::CardOrigin TFrm_Cari_Kart::s_origin = TFrm_Cari_Kart::CardOrigin::None;
bool TFrm_Cari_Kart::s_isNew = false;
qint64 TFrm_Cari_Kart::s_newIdForOrder = -1;
qint64 TFrm_Cari_Kart::s_newIdForPopup = -1;
QPointer<TFrm_Cari_Kart> TFrm_Cari_Kart::s_current;

namespace {
using common::Prompt;

QString textOf(const QVariant &v)
{
    // A value CellFormatter counts as null shows as empty text.
    return data::CellFormatter::isNull(v) ? QString() : v.toString();
}

QString typedText(QWidget *control)
{
    // Only line edits and plain-text edits may be listed in m_texts: any other control is
    // static_cast to QPlainTextEdit.
    if (auto *e = qobject_cast<QLineEdit *>(control))
        return e->text();
    return static_cast<QPlainTextEdit *>(control)->toPlainText();
}

void showText(QWidget *control, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(control)) {
        e->setText(text);
        // The cursor goes back to 0 so the start of a long value is what shows.
        e->setCursorPosition(0);
    } else {
        static_cast<QPlainTextEdit *>(control)->setPlainText(text);
    }
}

// What a text control gives its column: the stored value while the text is
// the same (a memo shows stored CR LF breaks as LF), NULL for an emptied field.
QVariant typedValue(const QString &text, const QVariant &stored)
{
    // Example: stored "a\r\nb" shows as "a\nb"; if that text comes back untouched, the stored
    // value is returned as it is, so no change is written.
    QString shown = textOf(stored);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text == shown)
        return stored;
    if (text.isEmpty())
        return QVariant();
    return text;
}

QVariant keyOf(const QComboBox *box)
{
    // No selection gives an invalid QVariant, which then reaches the column as null.
    return box->currentIndex() >= 0 ? box->currentData() : QVariant();
}
} // namespace

// Origin 1, 5 and 6 map to the enum; any other number means None. A groupId is kept only when it
// is valid, not null and not negative. For example, -1 stays invalid, so prepare picks a group
// itself.
TFrm_Cari_Kart::Request TFrm_Cari_Kart::Request::fromArgs(const QVariantMap &args)
{
    Request r;
    r.id = args.value(QStringLiteral("id"), -1).toLongLong();
    switch (args.value(QStringLiteral("origin"), 0).toInt()) {
    case 1:
        r.origin = CardOrigin::List;
        break;
    case 5:
        r.origin = CardOrigin::OrderCard;
        break;
    case 6:
        r.origin = CardOrigin::CallerPopup;
        break;
    default:
        break;
    }
    r.phone = args.value(QStringLiteral("phone")).toString().trimmed();
    const QVariant group = args.value(QStringLiteral("groupId"));
    if (group.isValid() && !group.isNull() && group.toLongLong() >= 0)
        r.groupId = group.toLongLong();
    return r;
}

// The card lives on the stack. A failed prepare returns invalid, and so does a cancelled card,
// since savedId is set only by a successful save.
QVariant TFrm_Cari_Kart::open(data::TFrm_DataModule &dm, common::Navigator &navigator, const Request &request,
                              QWidget *from)
{
    if (s_current) {
        Prompt::instance().info(from, QStringLiteral("Tamamlanmayan cari işleminiz var !"));
        return {};
    }
    TFrm_Cari_Kart card(dm, navigator, from);
    if (!card.prepare(request))
        return {};
    card.exec();
    return card.savedId();
}

// Only the order-card and caller-popup origins keep a last new id; List and None always give -1.
qint64 TFrm_Cari_Kart::newCustomerId(CardOrigin origin)
{
    if (origin == CardOrigin::OrderCard)
        return s_newIdForOrder;
    if (origin == CardOrigin::CallerPopup)
        return s_newIdForPopup;
    return -1;
}

// The session is parented to the card and goes with it.
TFrm_Cari_Kart::TFrm_Cari_Kart(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_nav(navigator), m_session(new data::RecordSession(dm, this))
{
    setObjectName(QStringLiteral("Frm_Cari_Kart"));
    setWindowTitle(QStringLiteral("Kayıt Bilgileri"));
    // No title-bar buttons: the card is left with "Tamam" or "İptal".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildForm();
    common::EnterAsTab::install(this);
    // A region list editor comes with the definitions; until then the
    // button is there but cannot be used.
    Btn_Bolge_Ekle->setEnabled(m_nav.canOpen(common::nav::Regions));

    connect(Btn_Tamam, &QPushButton::clicked, this, [this] { save(); });
    connect(Btn_Iptal, &QPushButton::clicked, this, &TFrm_Cari_Kart::reject);
    connect(Btn_Grup_Ekle, &QPushButton::clicked, this, &TFrm_Cari_Kart::onGrupEkle);
    connect(Btn_Bolge_Ekle, &QPushButton::clicked, this, &TFrm_Cari_Kart::onBolgeEkle);
    connect(Img_Resim, &PictureBox::loadRequested, this, &TFrm_Cari_Kart::onLoadPicture);
    connect(Img_Resim, &PictureBox::clearRequested, this, [this] {
        m_picture.clear();
        Img_Resim->setPicture(m_picture);
    });
    // Set last, so the check in open sees this card as soon as it exists.
    s_current = this;
}

TFrm_Cari_Kart::~TFrm_Cari_Kart()
{
    // Clears the shared flags even when the card goes away without save or reject.
    finish();
}

bool TFrm_Cari_Kart::prepare(const Request &request)
{
    m_request = request;
    m_card = m_session->copy(*m_dm.Tbl_Cari_Kart);
    // The balance select is narrowed to one ID. For a new customer the parameter is -1 until the
    // inserted key replaces it.
    m_card->setSelectSql(data::customerBalanceSelect() + QStringLiteral("WHERE cari.ID = :ID ORDER BY cari.ID "));
    m_card->setParam(QStringLiteral("ID"), request.id);
    m_card->open();
    readGroups();
    readRegions();
    if (request.id >= 0) {
        if (!m_card->first()) {
            Prompt::instance().info(parentWidget(), QStringLiteral("Kayıt bulunamadı !"));
            return false;
        }
        m_id = request.id;
    } else {
        m_card->insert();
        // The new row's key is read before the post, so the card knows its id from the start.
        m_id = m_card->keyValue().toLongLong();
        m_card->setParam(QStringLiteral("ID"), m_id); // the re-read after the post finds it
        // Another workstation may have saved customers since the settings
        // row was read: the code follows the counter as it is now.
        db::Dataset *settings = m_dm.Tbl_Tanimlar;
        if (settings->isActive() && !settings->isEditing())
            settings->reopen();
        // Fis_No(1) draws the code now; save writes this drawn value back to the counter.
        m_drawnCode = m_dm.Fis_No(1);
        m_card->setValue(QStringLiteral("CARI_KODU"), m_drawnCode);
        QVariant group = request.groupId;
        // With no group requested, the lowest PR_ID is used, not the first by name: ids 4, 2 and 9
        // give 2. With no groups at all, the column gets an invalid value.
        if (!group.isValid() && !m_groups->isEmpty()) {
            qint64 first = -1;
            for (int r = 0; r < m_groups->rowCount(); ++r) {
                const qint64 id = m_groups->value(r, QStringLiteral("PR_ID")).toLongLong();
                if (first < 0 || id < first)
                    first = id;
            }
            group = first;
        }
        m_card->setValue(QStringLiteral("CARI_GRUP_ID"), group);
        if (!request.phone.isEmpty())
            m_card->setValue(QStringLiteral("TELEFON_1"), request.phone);
        m_card->post();
        m_isNew = true;
    }
    // The shared state is set only after the record was found or created. The new-id slot for this
    // origin is reset to -1 while the card is open.
    s_origin = request.origin;
    s_isNew = m_isNew;
    if (request.origin == CardOrigin::OrderCard)
        s_newIdForOrder = -1;
    else if (request.origin == CardOrigin::CallerPopup)
        s_newIdForPopup = -1;
    showRecord();
    Pgc_Kart->setCurrentIndex(0);
    Edt_Cari_Adi->setFocus();
    return true;
}

void TFrm_Cari_Kart::readGroups()
{
    // The dataset is created once and sorted by name; each later call re-reads it.
    if (!m_groups) {
        m_groups = m_session->create();
        m_groups->setSelectSql(QStringLiteral("select PR_ID, PR_NAME from cari_grup"));
        m_groups->setSort(QStringLiteral("PR_NAME"), Qt::AscendingOrder);
    }
    // The selected key is kept across the re-read and chosen again; if that group is gone,
    // selectKey leaves no selection.
    const QVariant keep = keyOf(Cmb_Grup);
    m_groups->close();
    m_groups->open();
    Cmb_Grup->clear();
    for (int r = 0; r < m_groups->rowCount(); ++r)
        Cmb_Grup->addItem(textOf(m_groups->value(r, QStringLiteral("PR_NAME"))),
                          m_groups->value(r, QStringLiteral("PR_ID")).toLongLong());
    selectKey(Cmb_Grup, keep);
}

void TFrm_Cari_Kart::readRegions()
{
    // Like readGroups: the region list is created once, re-read each time, and the chosen key is
    // kept.
    if (!m_regions) {
        m_regions = m_session->create();
        m_regions->setSelectSql(QStringLiteral("select bolge.*, personel.personel from bolge "
                                               "left join personel on (bolge.personel_id = personel.id) ORDER BY bolge"));
    }
    const QVariant keep = keyOf(Cmb_Bolge);
    m_regions->close();
    m_regions->open();
    Cmb_Bolge->clear();
    for (int r = 0; r < m_regions->rowCount(); ++r)
        Cmb_Bolge->addItem(textOf(m_regions->value(r, QStringLiteral("BOLGE"))),
                           m_regions->value(r, QStringLiteral("ID")).toLongLong());
    selectKey(Cmb_Bolge, keep);
}

void TFrm_Cari_Kart::selectKey(QComboBox *box, const QVariant &key)
{
    // A null key clears the selection. A key not in the list also clears it, since findData gives
    // -1.
    if (data::CellFormatter::isNull(key)) {
        box->setCurrentIndex(-1);
        return;
    }
    box->setCurrentIndex(box->findData(key.toLongLong()));
}

void TFrm_Cari_Kart::showRecord()
{
    // Copies every mapped text column, both keys, the picture and the balance figures from the
    // current row into the controls.
    for (const TextField &f : m_texts)
        showText(f.control, textOf(m_card->value(f.column)));
    selectKey(Cmb_Grup, m_card->value(QStringLiteral("CARI_GRUP_ID")));
    selectKey(Cmb_Bolge, m_card->value(QStringLiteral("BOLGE_ID")));
    const QVariant picture = m_card->value(QStringLiteral("RESIM"));
    m_picture = data::CellFormatter::isNull(picture) ? QByteArray() : picture.toByteArray();
    Img_Resim->setPicture(m_picture);
    showBalance();
}

void TFrm_Cari_Kart::showBalance()
{
    using Kind = data::CellFormatter::Kind;
    // Money values use the data module's decimal formats. Days are shown with no decimals plus "
    // Gün", so 12 becomes "12 Gün"; a non-number shows nothing.
    const data::CellFormatter fmt(m_dm.para_ondalik_format, m_dm.miktar_ondalik_format);
    Edt_Borc->setText(fmt.text(Kind::Money, m_card->value(QStringLiteral("BORC"))));
    Edt_Alacak->setText(fmt.text(Kind::Money, m_card->value(QStringLiteral("ALACAK"))));
    Edt_Bakiye->setText(fmt.text(Kind::Money, m_card->value(QStringLiteral("BAKIYE"))));
    Edt_Son_Siparis_Tarih->setText(fmt.text(Kind::Date, m_card->value(QStringLiteral("SON_SIPARIS_TARIH"))));
    const auto days = data::CellFormatter::numberOf(m_card->value(QStringLiteral("SON_SIPARIS_GUN")));
    Edt_Son_Siparis_Gun->setText(days ? data::NumberFormat(0).format(*days).trimmed() + QStringLiteral(" Gün") : QString());
}

void TFrm_Cari_Kart::writeRecord()
{
    // Every mapped column is written, but typedValue keeps the stored value for unchanged text.
    // The picture is written only when its bytes differ, and an empty picture is stored as null.
    m_card->edit();
    for (const TextField &f : m_texts)
        m_card->setValue(f.column, typedValue(typedText(f.control), m_card->value(f.column)));
    m_card->setValue(QStringLiteral("CARI_GRUP_ID"), keyOf(Cmb_Grup));
    m_card->setValue(QStringLiteral("BOLGE_ID"), keyOf(Cmb_Bolge));
    const QVariant stored = m_card->value(QStringLiteral("RESIM"));
    const QByteArray before = data::CellFormatter::isNull(stored) ? QByteArray() : stored.toByteArray();
    if (m_picture != before)
        m_card->setValue(QStringLiteral("RESIM"), m_picture.isEmpty() ? QVariant() : QVariant(m_picture));
}

QString TFrm_Cari_Kart::openOrderPhone() const
{
    // The navigator is asked first. If it cannot answer or returns invalid, a card opened from the
    // order card falls back to the phone it was given.
    if (m_nav.canOpen(common::nav::OpenOrderPhone)) {
        // const_cast only because open takes a non-const parent widget.
        const QVariant phone = m_nav.open(common::nav::OpenOrderPhone, {}, const_cast<TFrm_Cari_Kart *>(this));
        if (phone.isValid())
            return phone.toString().trimmed();
    }
    // The order card that opened this card is open, whether or not its
    // library answers the question yet.
    return m_request.origin == CardOrigin::OrderCard ? m_request.phone : QString();
}

bool TFrm_Cari_Kart::phoneTakenTwice(const QString &phone) const
{
    // Committed customers only (the list transaction does not see this
    // card's row). Equality, so the phone indexes answer; the number is
    // bound, never a pattern.
    m_dm.IBTransaction.ensureStarted();
    const QVariant n = db::Query::scalar(
        m_dm.IBDatabase, m_dm.IBTransaction,
        QStringLiteral("select count(*) from CARI where TELEFON_1 = :tno or TELEFON_2 = :tno or TELEFON_3 = :tno "
                       "or TELEFON_4 = :tno or TELEFON_5 = :tno or TELEFON_6 = :tno"),
        {{QStringLiteral("tno"), phone}});
    return n.toLongLong() > 1;
}

bool TFrm_Cari_Kart::save()
{
    bool saved = false;
    common::runCommand(this, [&] {
        // The controls are written to the row before any check, so the group check below reads
        // what the combo shows.
        writeRecord();
        // The counter goes first, to the number drawn for this card, also
        // when the operator typed another code; an emptied code used no
        // number. A save refused below has used its number all the same.
        if (m_isNew && !textOf(m_card->value(QStringLiteral("CARI_KODU"))).trimmed().isEmpty()) {
            m_dm.PendingCustomerNumber = m_drawnCode;
            m_dm.WriteBackCounter(1);
        }
        // The phone check applies only while an order phone is known; otherwise it is skipped.
        const QString phone = openOrderPhone();
        if (!phone.isEmpty() && phoneTakenTwice(phone)) {
            Prompt::instance().info(this, QStringLiteral("Telefon No Rehberde Kayıtlı !"));
            return;
        }
        // Both refusals return from the lambda with saved still false, so the card stays open with
        // its edits.
        if (data::CellFormatter::isNull(m_card->value(QStringLiteral("CARI_GRUP_ID")))) {
            Prompt::instance().warning(this, QStringLiteral("Bir grup seçiniz."));
            Pgc_Kart->setCurrentIndex(0);
            Cmb_Grup->setFocus();
            return;
        }
        // A refused row (a name longer than its column) undoes only this
        // attempt: a new customer's row stays, the card keeps what was typed.
        data::SaveScope scope(*m_session, data::SaveScope::Finish::Retaining, data::SaveScope::OnError::UndoScope);
        scope.post(*m_card);
        scope.commit();
        saved = true;
    });
    if (!saved)
        return false;
    // Set only after the commit. The id is also kept for the order card or the call notification,
    // matching the origin.
    m_savedId = m_id;
    if (m_request.origin == CardOrigin::OrderCard)
        s_newIdForOrder = m_id;
    else if (m_request.origin == CardOrigin::CallerPopup)
        s_newIdForPopup = m_id;
    finish();
    accept();
    return true;
}

void TFrm_Cari_Kart::reject()
{
    // Undoes the opener's new row too; the counter stays where a refused
    // save may have put it.
    common::runCommand(this, [&] { m_session->cancel(); });
    finish();
    QDialog::reject();
}

bool TFrm_Cari_Kart::loadPicture(const QString &file)
{
    // pictureForStoring gives no bytes when the file is not a picture. Then m_picture and the box
    // stay as they were; the bytes reach the row only at save.
    const std::optional<QByteArray> bytes = pictureForStoring(file);
    if (!bytes) {
        Prompt::instance().warning(this, QStringLiteral("Resim dosyası okunamadı !"));
        return false;
    }
    m_picture = *bytes;
    Img_Resim->setPicture(m_picture);
    return true;
}

void TFrm_Cari_Kart::onLoadPicture()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Resim Yükle"), QString(),
                                                      QStringLiteral("Resimler (*.jpg *.jpeg *.png *.bmp *.gif);;Tüm Dosyalar (*)"));
    if (!file.isEmpty())
        loadPicture(file);
}

void TFrm_Cari_Kart::onGrupEkle()
{
    // After the group window closes, the list is always re-read, since that window may have
    // committed changes. The returned id is selected when there is one; otherwise readGroups keeps
    // the earlier choice.
    const QVariant chosen = m_nav.open(common::nav::CustomerGroups, {{QStringLiteral("groupId"), keyOf(Cmb_Grup)}}, this);
    common::runCommand(this, [&] {
        readGroups();
        if (chosen.isValid() && !chosen.isNull())
            selectKey(Cmb_Grup, chosen);
    });
}

void TFrm_Cari_Kart::onBolgeEkle()
{
    // Same flow for regions, with the current region passed as "id".
    const QVariant chosen = m_nav.open(common::nav::Regions, {{QStringLiteral("id"), keyOf(Cmb_Bolge)}}, this);
    common::runCommand(this, [&] {
        readRegions();
        if (chosen.isValid() && !chosen.isNull())
            selectKey(Cmb_Bolge, chosen);
    });
}

bool TFrm_Cari_Kart::eventFilter(QObject *watched, QEvent *event)
{
    // Delete in the region combo clears its choice, so the next save writes a null BOLGE_ID.
    if (watched == Cmb_Bolge && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        Cmb_Bolge->setCurrentIndex(-1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_Cari_Kart::finish()
{
    // Only the card that s_current points at clears the shared flags, so a card that open refused
    // leaves them alone. s_current itself nulls only when the card is destroyed.
    if (s_current != this)
        return;
    s_origin = CardOrigin::None;
    s_isNew = false;
}

} // namespace customers
