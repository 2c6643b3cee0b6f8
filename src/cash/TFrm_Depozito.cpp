#include "cash/TFrm_Depozito.h"

#include "cash/CashListPage.h"
#include "cash/GoneRow.h"
#include "cash/TFrm_Kasa_Fis.h"
#include "common/Command.h"
#include "common/EnterAsTab.h"
#include "common/LookupCombo.h"
#include "common/NumberBox.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cash {

QPointer<TFrm_Depozito> TFrm_Depozito::s_open;

namespace {
bool isEmptyOrZero(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    const std::optional<db::Decimal> d = common::decimalOf(v);
    return d && *d == db::Decimal::fromInt(0);
}
} // namespace

TFrm_Depozito::Result TFrm_Depozito::open(data::TFrm_DataModule &dm, qint64 id, QWidget *parent)
{
    if (s_open)
        return Result::AlreadyOpen;
    TFrm_Depozito w(dm, id, parent);
    if (!w.found())
        return Result::NotFound;
    return w.exec() == QDialog::Accepted ? Result::Saved : Result::Cancelled;
}

TFrm_Depozito::TFrm_Depozito(data::TFrm_DataModule &dm, qint64 id, QWidget *parent)
    : QDialog(parent), m_session(std::make_unique<data::RecordSession>(dm)), m_id(id)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    common::EnterAsTab::install(this);
    s_open = this;

    m_ds = m_session->copy(*dm.Tbl_Stok_Fis);
    // Only a deposit row is ever written here, and only what the window shows.
    m_ds->addSql(QStringLiteral("where siparis_stok.id = :ID and siparis_stok.islem_yeri = 6"));
    m_ds->setWrittenColumns({QStringLiteral("STOK_ID"), QStringLiteral("GIRIS_CIKIS"), QStringLiteral("ALINAN_BOS"),
                             QStringLiteral("TARIH"), QStringLiteral("SAAT")});
    m_ds->setParam(QStringLiteral("ID"), id);
    m_ds->open();
    m_found = !m_ds->isEmpty();
    m_products = m_session->create();
    m_products->setSelectSql(QStringLiteral("select id, stok_adi from stok order by id"));
    m_products->open();
    m_quantity = new common::NumberBox(dm.para_ondalik_format, this);
    build();
    if (!m_found)
        return;
    m_customer->setText(m_ds->value(QStringLiteral("CARI_ADI")).toString());
    const QDate date = m_ds->value(QStringLiteral("TARIH")).toDate();
    m_date->setText(date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    const QTime time = m_ds->value(QStringLiteral("SAAT")).toTime();
    m_time->setText(time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString());
    m_product->setValue(m_ds->value(QStringLiteral("STOK_ID")));
    m_direction->setCurrentIndex(qMax(0, m_direction->findData(m_ds->value(QStringLiteral("GIRIS_CIKIS")).toInt())));
    m_quantity->setValue(m_ds->value(QStringLiteral("ALINAN_BOS")));
}

TFrm_Depozito::~TFrm_Depozito() = default;

void TFrm_Depozito::build()
{
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    m_customer = named(new QLabel(this), "Lb_Cari_Adi");
    m_customer->setWordWrap(true);
    QFont bold = m_customer->font();
    bold.setBold(true);
    m_customer->setFont(bold);
    m_date = named(new QLineEdit(this), "Ed_Tarih");
    m_date->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
    m_time = named(new QLineEdit(this), "Ed_Saat");
    m_time->setPlaceholderText(QStringLiteral("ss:dd"));
    m_product = named(new common::LookupCombo(this), "Cb_Urun");
    m_product->fill(*m_products, QStringLiteral("ID"), QStringLiteral("STOK_ADI"));
    m_direction = named(new QComboBox(this), "Cb_Alinan_Verilen");
    m_direction->addItem(QString(), 0);
    m_direction->addItem(QStringLiteral("Alınan"), 1);
    m_direction->addItem(QStringLiteral("Verilen"), 2);
    m_quantity->setObjectName(QStringLiteral("Ed_Miktar"));

    auto *when = new QHBoxLayout;
    when->addWidget(m_date);
    when->addWidget(m_time);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Tarih :"), when);
    form->addRow(QStringLiteral("Ürün :"), m_product);
    form->addRow(QStringLiteral("Alınan/Verilen :"), m_direction);
    form->addRow(QStringLiteral("Miktar :"), m_quantity);

    auto *save = named(new QPushButton(QStringLiteral("Kaydet"), this), "Btn_Kaydet");
    auto *cancel = named(new QPushButton(QStringLiteral("İptal"), this), "Btn_Iptal");
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TFrm_Depozito::onKaydet);
    connect(cancel, &QPushButton::clicked, this, &TFrm_Depozito::onIptal);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_customer);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setObjectName(QStringLiteral("TFrm_Depozito"));
    setWindowTitle(QStringLiteral("Zimmet(Depozito) İşlemleri"));
    if (QWidget *over = parentWidget() ? parentWidget()->window() : nullptr)
        move(over->geometry().center() - rect().center());
    m_date->setFocus();
}

bool TFrm_Depozito::postFields()
{
    common::Prompt &prompt = common::Prompt::instance();
    const std::optional<QDate> date = readDate(m_date->text());
    if (!date) {
        prompt.warning(this, CashListPage::badDateText());
        m_date->setFocus();
        return false;
    }
    const std::optional<QTime> time = readTime(m_time->text());
    if (!time) {
        prompt.warning(this, TFrm_Kasa_Fis::badTimeText());
        m_time->setFocus();
        return false;
    }
    const std::optional<QVariant> quantity = m_quantity->isChanged() ? m_quantity->takeValue() : std::optional<QVariant>(QVariant());
    if (!quantity)
        return false;
    m_ds->edit();
    m_ds->setValue(QStringLiteral("TARIH"), date->isValid() ? QVariant(*date) : QVariant());
    m_ds->setValue(QStringLiteral("SAAT"), time->isValid() ? QVariant(*time) : QVariant());
    m_ds->setValue(QStringLiteral("STOK_ID"), m_product->value());
    const int direction = m_direction->currentData().toInt();
    m_ds->setValue(QStringLiteral("GIRIS_CIKIS"), direction > 0 ? QVariant(direction) : QVariant());
    if (m_quantity->isChanged())
        m_ds->setValue(QStringLiteral("ALINAN_BOS"), *quantity);
    m_ds->post();
    return true;
}

void TFrm_Depozito::onKaydet()
{
    common::runCommand(this, [&] {
        if (!postFields())
            return;
        if (rowGone(*m_session, QStringLiteral("SIPARIS_STOK"), m_id)) {
            m_session->cancel();
            reportGone(this, m_session->dataModule(), QStringLiteral("SIPARIS_STOK"), m_id);
            done(Rejected);
            return;
        }
        // The row stays posted, not committed, while something is missing.
        common::Prompt &prompt = common::Prompt::instance();
        const auto missing = [&](const QString &field, const QString &text, QWidget *box) {
            if (!isEmptyOrZero(m_ds->value(field)))
                return false;
            prompt.info(this, text);
            box->setFocus();
            return true;
        };
        if (missing(QStringLiteral("STOK_ID"), productMissingText(), m_product)
            || missing(QStringLiteral("GIRIS_CIKIS"), directionMissingText(), m_direction)
            || missing(QStringLiteral("ALINAN_BOS"), quantityMissingText(), m_quantity))
            return;
        // A refused commit (the server gone) keeps the window and what was typed.
        data::SaveScope save(*m_session, data::SaveScope::Finish::Close, data::SaveScope::OnError::UndoScope);
        m_ds->refreshRow();
        save.touch(QStringLiteral("SIPARIS_STOK"), m_id);
        save.touch(QStringLiteral("STOK"), m_ds->value(QStringLiteral("STOK_ID")));
        save.commit();
        done(Accepted);
    });
}

void TFrm_Depozito::onIptal()
{
    common::runCommand(this, [&] { m_session->cancel(); });
    done(Rejected);
}

void TFrm_Depozito::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrm_Depozito::closeEvent(QCloseEvent *event)
{
    // Only "Kaydet" and "İptal" decide the window's transaction.
    event->ignore();
}

} // namespace cash
