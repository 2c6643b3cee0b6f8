/*
 * Implements the settings dialog for the firm's single settings row: starting customer code,
 * starting order number, decimal places for quantity and price, and the default delivery place.
 * prepare must succeed before the dialog is shown. It fills the delivery-place list from a
 * read-only query and opens a copy of the module's Tbl_Tanimlar through a RecordSession. It
 * returns false when there is no settings row. onKaydet writes, posts and commits through a
 * SaveScope, then reopens the module's own table and calls its decimal-place methods. onIptal
 * cancels the session.
 */
#include "admin/TFrm_Tanimlar.h"

#include "common/Command.h"
#include "common/EnterAsTab.h"
#include "common/Prompt.h"
#include "data/CellFormatter.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

namespace {
const QString CariNo = QStringLiteral("CARI_NO");
const QString SiparisNo = QStringLiteral("SIPARIS_NO");
const QString MiktarOndalik = QStringLiteral("MIKTAR_ONDALIK");
const QString ParaOndalik = QStringLiteral("PARA_ONDALIK");
const QString TeslimYeri = QStringLiteral("TESLIM_YERI");

// For example, digits(4) gives items "0" to "4", each carrying its number as item data.
QComboBox *digits(int last, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    for (int i = 0; i <= last; ++i)
        box->addItem(QString::number(i), i);
    return box;
}

void select(QComboBox *box, const QVariant &value)
{
    // A null value gives index -1, meaning no selection. A value missing from the items also gives
    // -1, because findData finds nothing.
    box->setCurrentIndex(data::CellFormatter::isNull(value) ? -1 : box->findData(value.toLongLong()));
}

QVariant chosen(const QComboBox *box)
{
    // No selection gives an invalid currentData, which is stored as null.
    const QVariant v = box->currentData();
    return v.isValid() ? v : QVariant();
}

QVariant text(const QLineEdit *edit)
{
    // Surrounding spaces are trimmed, and an empty result is stored as null.
    const QString t = edit->text().trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}
} // namespace

TFrm_Tanimlar::TFrm_Tanimlar(data::TFrm_DataModule &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_session(new data::RecordSession(dm, this))
{
    setObjectName(QStringLiteral("Frm_Tanimlar"));
    setWindowTitle(QStringLiteral("Ayarlar"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto *heading = new QLabel(QStringLiteral("Genel Ayarlar "), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);

    Edt_Cari_No = new QLineEdit(this);
    Edt_Cari_No->setObjectName(QStringLiteral("Edt_Cari_No"));
    Edt_Cari_No->setMaxLength(50);
    Edt_Siparis_No = new QLineEdit(this);
    Edt_Siparis_No->setObjectName(QStringLiteral("Edt_Siparis_No"));
    Edt_Siparis_No->setMaxLength(50);
    Cmb_Miktar_Ondalik = digits(4, this);
    Cmb_Miktar_Ondalik->setObjectName(QStringLiteral("Cmb_Miktar_Ondalik"));
    Cmb_Para_Ondalik = digits(6, this);
    Cmb_Para_Ondalik->setObjectName(QStringLiteral("Cmb_Para_Ondalik"));
    Cmb_Teslim_Yeri = new QComboBox(this);
    Cmb_Teslim_Yeri->setObjectName(QStringLiteral("Cmb_Teslim_Yeri"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Başlangıç Cari Kodu :"), Edt_Cari_No);
    form->addRow(QStringLiteral("Başlangıç Sipariş No :"), Edt_Siparis_No);
    form->addRow(QStringLiteral("Miktar Ondalık Hane :"), Cmb_Miktar_Ondalik);
    form->addRow(QStringLiteral("Fiyat Ondalık Hane :"), Cmb_Para_Ondalik);
    form->addRow(QStringLiteral("Varsayılan Teslim Yeri :"), Cmb_Teslim_Yeri);

    Btn_Kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    Btn_Kaydet->setObjectName(QStringLiteral("Btn_Kaydet"));
    Btn_Iptal = new QPushButton(QStringLiteral("İptal"), this);
    Btn_Iptal->setObjectName(QStringLiteral("Btn_Iptal"));
    for (QPushButton *b : {Btn_Kaydet, Btn_Iptal}) {
        b->setAutoDefault(false);
        // ClickFocus keeps the buttons out of the Tab order.
        b->setFocusPolicy(Qt::ClickFocus); // Tab goes round the fields only
    }
    connect(Btn_Kaydet, &QPushButton::clicked, this, [this] { onKaydet(); });
    connect(Btn_Iptal, &QPushButton::clicked, this, &TFrm_Tanimlar::onIptal);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Btn_Kaydet);
    buttons->addWidget(Btn_Iptal);
    auto *main = new QVBoxLayout(this);
    main->addWidget(heading);
    main->addWidget(rule);
    main->addLayout(form);
    main->addLayout(buttons);
    // The size is fixed at the layout's hint, but never narrower than 380.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
    common::EnterAsTab::install(this);
}

bool TFrm_Tanimlar::prepare()
{
    m_places = m_session->create();
    m_places->setSelectSql(QStringLiteral("select ID, TESLIM_YERI from teslim_yeri order by TESLIM_YERI"));
    m_places->setReadOnly(true);
    m_places->open();
    m_places->fetchAll();
    Cmb_Teslim_Yeri->clear();
    for (int r = 0; r < m_places->rowCount(); ++r) {
        m_places->setCurrentRow(r);
        // Each item's data is the place's ID, so select on TESLIM_YERI below matches the stored ID
        // against that data.
        Cmb_Teslim_Yeri->addItem(m_places->value(TeslimYeri).toString(), m_places->value(QStringLiteral("ID")).toLongLong());
    }

    m_row = m_session->copy(*m_dm.Tbl_Tanimlar);
    m_row->open();
    if (!m_row->first()) {
        // The message goes to the parent because this dialog is not shown yet when prepare fails.
        common::Prompt::instance().info(parentWidget(), QStringLiteral("Firma veri tabanında ayar kaydı bulunamadı !"));
        return false;
    }
    Edt_Cari_No->setText(m_row->value(CariNo).toString());
    Edt_Siparis_No->setText(m_row->value(SiparisNo).toString());
    select(Cmb_Miktar_Ondalik, m_row->value(MiktarOndalik));
    select(Cmb_Para_Ondalik, m_row->value(ParaOndalik));
    select(Cmb_Teslim_Yeri, m_row->value(TeslimYeri));
    Edt_Cari_No->setFocus();
    return true;
}

bool TFrm_Tanimlar::onKaydet()
{
    const bool ok = common::runCommand(this, [&] {
        // If any step throws before commit, runCommand gets the error, ok is false, and the dialog
        // stays open.
        data::SaveScope save(*m_session, data::SaveScope::Finish::Close);
        m_row->edit();
        m_row->setValue(CariNo, text(Edt_Cari_No));
        m_row->setValue(SiparisNo, text(Edt_Siparis_No));
        m_row->setValue(MiktarOndalik, chosen(Cmb_Miktar_Ondalik));
        m_row->setValue(ParaOndalik, chosen(Cmb_Para_Ondalik));
        m_row->setValue(TeslimYeri, chosen(Cmb_Teslim_Yeri));
        save.post(*m_row);
        save.commit();
        // The module's own copy of the row hands out the numbers and sets
        // the formats: read it again so both follow at once.
        m_dm.Tbl_Tanimlar->close();
        m_dm.Tbl_Tanimlar->open();
        m_dm.Para_Ondalik();
        m_dm.Miktar_Ondalik();
    });
    if (ok)
        accept();
    return ok;
}

void TFrm_Tanimlar::onIptal()
{
    // Undoes the session's pending work before closing with Rejected.
    m_session->cancel();
    done(QDialog::Rejected);
}

} // namespace admin
