/*
 * Implements the user registry window on top of RegistryWindow, with two editor fields: name and
 * password. The grid shows a fixed mask instead of the stored value, and storeEditor writes a new
 * hash only when a password was typed. onSil re-reads the list, refuses to delete the last user,
 * and commits the deletion at once. mayClose keeps the window open while the table has no users.
 */
#include "admin/TFrm_Kullanici.h"

#include "app/core/TFrm_DataModule_Firma.h"
#include "common/Command.h"
#include "common/Prompt.h"
#include "data/Bootstrap.h"
#include "data/CellFormatter.h"
#include "data/Password.h"
#include "db/Dataset.h"
#include "db/Error.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace admin {

namespace {
const QString Name = QStringLiteral("KULLANICI_ADI");
const QString Hash = QStringLiteral("SIFRE");
// The same mask is shown for every stored password, so its length says nothing about the password.
const QString Mask = QStringLiteral("******");

// True for a non-null, non-empty cell; an empty string counts as no password.
bool stored(const QVariant &v)
{
    return !data::CellFormatter::isNull(v) && !v.toString().isEmpty();
}
} // namespace

TFrm_Kullanici::TFrm_Kullanici(app::TFrm_DataModule_Firma &registry, QWidget *parent)
    : RegistryWindow(registry, registry.Tbl_Kullanici, parent)
{
    setObjectName(QStringLiteral("Frm_Kullanici"));
    setWindowTitle(QStringLiteral("Kullanıcı Bilgisi"));
    // Created before build so it can be handed in as an extra list button.
    Btn_Sil = new QPushButton(QStringLiteral("Kullanıcı Sil"));
    Btn_Sil->setObjectName(QStringLiteral("Btn_Sil"));
    build(QStringLiteral("Kullanıcı Listesi"), QStringLiteral("Kullanıcı Tanımları"),
          {QStringLiteral("Kullanıcı Adı"), QStringLiteral("Şifre")}, QStringLiteral("Kullanıcı Ekle"),
          QStringLiteral("Kullanıcı Değiştir"), {Btn_Sil});
    QFont bold = Btn_Ekle->font();
    bold.setBold(true);
    Btn_Ekle->setFont(bold);
    Btn_Kapat->setFont(bold);
    connect(Btn_Sil, &QPushButton::clicked, this, [this] { onSil(); });

    Edt_Kullanici_Adi = new QLineEdit(m_editorPage);
    Edt_Kullanici_Adi->setObjectName(QStringLiteral("Edt_Kullanici_Adi"));
    Edt_Kullanici_Adi->setMaxLength(50);
    Edt_Sifre = new QLineEdit(m_editorPage);
    Edt_Sifre->setObjectName(QStringLiteral("Edt_Sifre"));
    Edt_Sifre->setEchoMode(QLineEdit::Password);
    m_form->addRow(QStringLiteral("Kullanıcı Adı"), Edt_Kullanici_Adi);
    m_form->addRow(QStringLiteral("Şifre"), Edt_Sifre);
    resize(420, 320);
    open();
}

QStringList TFrm_Kullanici::listRow() const
{
    // Never the stored hash: only whether there is a password.
    return {m_ds->value(Name).toString(), stored(m_ds->value(Hash)) ? Mask : QString()};
}

void TFrm_Kullanici::initNewRow()
{
    // Every new user starts with YONETICI set to the text "False".
    m_ds->setValue(QStringLiteral("YONETICI"), QStringLiteral("False"));
}

void TFrm_Kullanici::loadEditor()
{
    Edt_Kullanici_Adi->setText(m_ds->value(Name).toString());
    Edt_Sifre->clear();
    // The hint appears only when a password is already stored, because only then may the box be
    // left empty.
    Edt_Sifre->setPlaceholderText(stored(m_ds->value(Hash)) ? QStringLiteral("(değişmeyecekse boş bırakınız)") : QString());
}

// For example, a new row with no hash and an empty box is refused. A row with a stored hash and an
// empty box saves the name and keeps the hash. checkUserName and checkPassword may throw; onKaydet
// then cancels the edit. The box is cleared after success so the typed password does not stay in
// the widget.
bool TFrm_Kullanici::storeEditor()
{
    const QString name = Edt_Kullanici_Adi->text().trimmed();
    const QString password = Edt_Sifre->text();
    // On "Değiştir" an empty box keeps the stored password.
    if (name.isEmpty() || (password.isEmpty() && !stored(m_ds->value(Hash)))) {
        common::Prompt::instance().info(this, QStringLiteral("Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"));
        Edt_Kullanici_Adi->setFocus();
        return false;
    }
    data::checkUserName(name);
    m_ds->setValue(Name, name);
    if (!password.isEmpty()) {
        data::checkPassword(password);
        m_ds->setValue(Hash, data::hashPassword(password));
    }
    Edt_Sifre->clear();
    return true;
}

void TFrm_Kullanici::setEditorEnabled(bool on)
{
    Edt_Kullanici_Adi->setEnabled(on);
    Edt_Sifre->setEnabled(on);
    Btn_Ekle->setEnabled(!on);
    Btn_Degistir->setEnabled(!on);
    Btn_Sil->setEnabled(!on);
    // Any password typed and not saved is dropped when the list comes back.
    if (!on)
        Edt_Sifre->clear();
}

void TFrm_Kullanici::focusEditor()
{
    Edt_Kullanici_Adi->setFocus();
    Edt_Kullanici_Adi->selectAll();
}

QString TFrm_Kullanici::nothingToChangeText() const
{
    return QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !");
}

bool TFrm_Kullanici::mayClose()
{
    // With no users, a message is shown and onKapat keeps the window open.
    if (m_ds->rowCount() > 0)
        return true;
    common::Prompt::instance().plain(this, QStringLiteral("Kullanıcı ekleyiniz"));
    return false;
}

bool TFrm_Kullanici::onSil()
{
    if (editorOpen())
        return false;
    // Counted as committed now: another workstation may have deleted users.
    const QVariant key = selectCurrent() ? m_ds->keyValue() : QVariant();
    if (!common::runCommand(this, [&] { reload(key); }))
        return false;
    // The count is taken after the reload, so it reflects committed rows.
    if (m_ds->rowCount() < 2) {
        common::Prompt::instance().info(this, QStringLiteral("Tek Kullanıcıda Silme İşlemi Yapılamaz !"));
        return false;
    }
    // Selected again because reload may have moved the cursor.
    if (!selectCurrent())
        return false;
    if (!common::Prompt::instance().confirm(this, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"),
                                            QStringLiteral("Bilgi"), common::Prompt::Icon::Warning))
        return false;
    bool deleted = false;
    common::runCommand(this, [&] {
        // A failed commit rolls the deletion back at once, so no delete stays pending in the
        // shared transaction.
        m_ds->deleteRow();
        // At once, so the deletion never waits for some later save.
        try {
            m_registry.IBTransaction.commitRetaining();
        } catch (const db::Error &) {
            // Not left pending for the next save to commit by the way.
            m_registry.IBTransaction.rollbackRetaining();
            reload();
            throw;
        }
        deleted = true;
        reload();
    });
    return deleted;
}

} // namespace admin
