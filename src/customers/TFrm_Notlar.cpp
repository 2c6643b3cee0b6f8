/*
 * Shows and edits the NOTLAR column of one CARI or STOK row picked by its ID. open builds the
 * dialog on the stack and calls prepare, which selects the row through a Dataset from the window's
 * own RecordSession; exec runs only if prepare found the row. The text stays read-only until
 * Değiştir is pressed. Tamam compares the text with the stored value and writes it only when it
 * differs, inside a SaveScope run by common::runCommand. onTamam reads m_record, so it needs a
 * prepare that succeeded.
 */
#include "customers/TFrm_Notlar.h"

#include "common/Command.h"
#include "common/Prompt.h"
#include "data/CellFormatter.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

namespace customers {

namespace {
struct KindInfo {
    QString table;
    QString nameColumn;
};

// Maps a Kind to the table and the name column. Any other value, such as 0 or 3, gives nullopt,
// and prepare then reports the record as not found.
std::optional<KindInfo> kindInfo(int kind)
{
    if (kind == TFrm_Notlar::Customer)
        return KindInfo{QStringLiteral("CARI"), QStringLiteral("CARI_ADI")};
    if (kind == TFrm_Notlar::Product)
        return KindInfo{QStringLiteral("STOK"), QStringLiteral("STOK_ADI")};
    return std::nullopt;
}

// A null cell reads as an empty string, so a NULL NOTLAR shows as an empty memo and compares equal
// to one.
QString storedText(const QVariant &v)
{
    return data::CellFormatter::isNull(v) ? QString() : v.toString();
}
} // namespace

// Returns an invalid QVariant both when the row is missing and when the window closes without
// saving. It returns QVariant(true) only after onTamam has committed.
QVariant TFrm_Notlar::open(data::TFrm_DataModule &dm, int kind, qint64 id, QWidget *from)
{
    TFrm_Notlar w(dm, from);
    if (!w.prepare(kind, id))
        return {};
    w.exec();
    return w.saved() ? QVariant(true) : QVariant();
}

TFrm_Notlar::TFrm_Notlar(data::TFrm_DataModule &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_session(new data::RecordSession(dm, this))
{
    setObjectName(QStringLiteral("Frm_Notlar"));
    // These flags give a title bar with no window buttons, so the dialog closes only through its
    // own buttons or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("Pnl_Baslik"));
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, QColor(0x2b, 0x57, 0x9a));
    hp.setColor(QPalette::WindowText, Qt::white);
    header->setPalette(hp);
    auto *icon = new QLabel(header);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    Lbl_Baslik = new QLabel(QStringLiteral("Notlar Bölümü :"), header);
    QFont bold = Lbl_Baslik->font();
    bold.setBold(true);
    Lbl_Baslik->setFont(bold);
    Lbl_Aciklama = new QLabel(QStringLiteral("Kayda ait notların incelendiği bölümdür."), header);
    auto *texts = new QVBoxLayout;
    texts->addWidget(Lbl_Baslik);
    texts->addWidget(Lbl_Aciklama);
    auto *hl = new QHBoxLayout(header);
    hl->addWidget(icon);
    hl->addLayout(texts, 1);

    Mem_Notlar = new QPlainTextEdit(this);
    Mem_Notlar->setObjectName(QStringLiteral("Mem_Notlar"));
    Mem_Notlar->setReadOnly(true);

    Btn_Degistir = new QPushButton(QStringLiteral("&Değiştir"), this);
    Btn_Degistir->setObjectName(QStringLiteral("Btn_Degistir"));
    Btn_Tamam = new QPushButton(QStringLiteral("&Tamam"), this);
    Btn_Tamam->setObjectName(QStringLiteral("Btn_Tamam"));
    Btn_Iptal = new QPushButton(QStringLiteral("&İptal"), this);
    Btn_Iptal->setObjectName(QStringLiteral("Btn_Iptal"));
    for (QPushButton *b : {Btn_Degistir, Btn_Tamam, Btn_Iptal})
        b->setAutoDefault(false);
    connect(Btn_Degistir, &QPushButton::clicked, this, &TFrm_Notlar::onDegistir);
    // The lambda throws away the bool that onTamam returns.
    connect(Btn_Tamam, &QPushButton::clicked, this, [this] { onTamam(); });
    connect(Btn_Iptal, &QPushButton::clicked, this, &TFrm_Notlar::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Btn_Degistir);
    buttons->addStretch(1);
    buttons->addWidget(Btn_Tamam);
    buttons->addWidget(Btn_Iptal);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 8);
    main->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(Mem_Notlar, 1);
    body->addLayout(buttons);
    main->addLayout(body, 1);
    resize(480, 360);
}

// For Customer the query is "select ID, CARI_ADI, NOTLAR from CARI where ID = :ID". Only ID and
// NOTLAR are set as written columns, so the name column is read for the title and never written.
// An unknown kind leaves m_record null and a missing ID makes first() fail; both warn over the
// parent and return false.
bool TFrm_Notlar::prepare(int kind, qint64 id)
{
    const std::optional<KindInfo> info = kindInfo(kind);
    if (info) {
        m_record = m_session->create();
        m_record->setSelectSql(QStringLiteral("select ID, %1, NOTLAR from %2 where ID = :ID").arg(info->nameColumn, info->table));
        m_record->setUpdateTable(info->table);
        m_record->setWrittenColumns({QStringLiteral("ID"), QStringLiteral("NOTLAR")});
        m_record->setParam(QStringLiteral("ID"), id);
        m_record->open();
    }
    if (!m_record || !m_record->first()) {
        common::Prompt::instance().warning(parentWidget(), QStringLiteral("Kayıt bulunamadı !"));
        return false;
    }
    setWindowTitle(QStringLiteral("Notlar: ") + storedText(m_record->value(info->nameColumn)) + QStringLiteral(" ait notlar."));
    Mem_Notlar->setPlainText(storedText(m_record->value(QStringLiteral("NOTLAR"))));
    return true;
}

void TFrm_Notlar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The focus starts on İptal rather than on the read-only text.
    Btn_Iptal->setFocus();
}

void TFrm_Notlar::onDegistir()
{
    Mem_Notlar->setReadOnly(false);
    Mem_Notlar->setFocus();
}

// The stored text is normalised from CRLF to LF before the comparison, so a stored "a\r\nb"
// against a memo holding "a\nb" counts as unchanged and nothing is written. While still read-only,
// the dialog accepts at once. An empty text is written as NULL. If runCommand returns false, the
// window stays open and m_saved stays false.
bool TFrm_Notlar::onTamam()
{
    QString before = storedText(m_record->value(QStringLiteral("NOTLAR")));
    before.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString text = Mem_Notlar->toPlainText();
    if (Mem_Notlar->isReadOnly() || text == before) {
        accept(); // nothing changed, nothing written
        return true;
    }
    const bool ok = common::runCommand(this, [&] {
        data::SaveScope save(*m_session, data::SaveScope::Finish::Close);
        m_record->setValue(QStringLiteral("NOTLAR"), text.isEmpty() ? QVariant() : QVariant(text));
        save.post(*m_record);
        save.commit();
    });
    if (!ok)
        return false;
    m_saved = true;
    accept();
    return true;
}

} // namespace customers
