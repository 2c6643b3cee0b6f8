/*
 * Implements the firm registry window on top of RegistryWindow: one line edit per registry column,
 * a notes box, and a read-only database-name field. storeEditor checks the firm code, writes every
 * field, and, for a new firm that has no database name yet, asks data::newFirmDatabase for one.
 * onFirmaSil deletes the selected firm row and moves its database file into a "Silinen" subfolder
 * of the data folder. It commits only after the move succeeds and moves the file back if the
 * commit fails.
 */
#include "admin/TFrm_Firma_Tanimlari.h"

#include "app/core/TFrm_DataModule_Firma.h"
#include "common/Command.h"
#include "common/Prompt.h"
#include "data/CellFormatter.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QTableWidget>

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace admin {

namespace {
// These are the firm-table columns the code refers to by name; the other columns appear only in
// the editor's row table.
const QString Code = QStringLiteral("FIRMA_KODU");
const QString Title = QStringLiteral("UNVANI");
const QString DataYol = QStringLiteral("DATA_YOL");
const QString Notes = QStringLiteral("NOTLAR");

// Null cells read as empty text in both the grid and the editor.
QString text(const QVariant &v)
{
    return data::CellFormatter::isNull(v) ? QString() : v.toString();
}

// A cleared field is written as null, not as an empty string.
QVariant stored(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}
} // namespace

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(app::TFrm_DataModule_Firma &registry, const QString &dataFolder,
                                           const data::Credentials &cred, QWidget *parent)
    : RegistryWindow(registry, registry.Tbl_Firma_Tanim, parent), m_dataFolder(dataFolder), m_cred(cred)
{
    setObjectName(QStringLiteral("Frm_Firma_Tanimlari"));
    setWindowTitle(QStringLiteral("Şirket Bilgisi"));
    // Btn_Sil is created inline so build can place it after the two list commands; it is hidden
    // below.
    build(QStringLiteral("Şirket Listesi"), QStringLiteral("Şirket Tanımları"),
          {QStringLiteral("Firma Kodu"), QStringLiteral("Firma Ünvanı"), QStringLiteral("Veri Tabanı Adı")},
          QStringLiteral("Firma Ekle"), QStringLiteral("Firma Değiştir"), {Btn_Sil = new QPushButton(QStringLiteral("Firma Sil"))},
          QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."));

    // The registry keeps the bank details in its four spare columns.
    const QList<QPair<QString, QString>> rows = {
        {QStringLiteral("Firma Kodu"), Code},
        {QStringLiteral("Firma Ünvanı"), Title},
        {QStringLiteral("Adresi"), QStringLiteral("ADRES_1")},
        {QStringLiteral("Adres Devamı"), QStringLiteral("ADRES_2")},
        {QStringLiteral("Telefon No"), QStringLiteral("TELEFON_1")},
        {QStringLiteral("Faks No"), QStringLiteral("FAKS")},
        {QStringLiteral("Gsm No"), QStringLiteral("GSM")},
        {QStringLiteral("Vergi Dairesi"), QStringLiteral("VERGI_DAIRESI")},
        {QStringLiteral("Vergi No"), QStringLiteral("VERGI_NO")},
        {QStringLiteral("Web Adresi"), QStringLiteral("WEB_ADRESI")},
        {QStringLiteral("E-Mail Adresi"), QStringLiteral("EMAIL_ADRESI")},
        {QStringLiteral("Banka Adı"), QStringLiteral("OZEL_ALAN_1")},
        {QStringLiteral("Banka Şube"), QStringLiteral("OZEL_ALAN_2")},
        {QStringLiteral("Şube Kodu"), QStringLiteral("OZEL_ALAN_3")},
        {QStringLiteral("Hesap No"), QStringLiteral("OZEL_ALAN_4")},
    };
    // m_fields keeps each column and its edit in display order. loadEditor, storeEditor,
    // setEditorEnabled and field all walk this list.
    for (const auto &[label, column] : rows) {
        auto *edit = new QLineEdit(m_editorPage);
        edit->setObjectName(QStringLiteral("Edt_") + column);
        m_form->addRow(label, edit);
        m_fields.append({column, edit});
    }
    Mem_Notlar = new QPlainTextEdit(m_editorPage);
    Mem_Notlar->setObjectName(QStringLiteral("Mem_Notlar"));
    Mem_Notlar->setTabChangesFocus(true);
    Mem_Notlar->setFixedHeight(60);
    m_form->addRow(QStringLiteral("Notlar"), Mem_Notlar);
    // Named by the program when the firm is added; a typed name could point
    // the firm at another firm's file.
    m_dataYol = new QLineEdit(m_editorPage);
    m_dataYol->setObjectName(QStringLiteral("Edt_DATA_YOL"));
    // The box is filled on load, and by storeEditor when a new database is made; storeEditor never
    // copies it back into the row.
    m_dataYol->setReadOnly(true);
    m_form->addRow(QStringLiteral("Veri Tabanı Adı"), m_dataYol);
    Btn_Sil->setObjectName(QStringLiteral("Btn_Sil"));
    Btn_Sil->hide(); // a firm's data is not to be one click away
    connect(Btn_Sil, &QPushButton::clicked, this, [this] { onFirmaSil(); });
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), Grd_Liste);
    // The shortcut fires only while the grid itself has focus.
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] { onFirmaSil(); });
    resize(560, 640);
    open();
}

// The checks run in this order: editor closed, at least two firms, a selected row, not the running
// database, two confirmations, and a data folder that is not a server path. Any refusal returns
// false before anything changes.
bool TFrm_Firma_Tanimlari::onFirmaSil()
{
    if (editorOpen())
        return false;
    common::Prompt &prompt = common::Prompt::instance();
    if (m_ds->rowCount() < 2) {
        prompt.info(this, QStringLiteral("Tek Firma Silme İşlemi Yapılamaz !"));
        return false;
    }
    if (!selectCurrent())
        return false;
    const QString code = text(m_ds->value(Code));
    const QString yol = text(m_ds->value(DataYol));
    // The comparison goes through QFileInfo so two spellings of the same path still match. It
    // applies only when an own database is set and DATA_YOL is a plain file name.
    if (!m_ownDatabase.isEmpty() && data::isPlainFileName(yol)
        && QFileInfo(data::firmDatabasePath(m_dataFolder, yol)) == QFileInfo(m_ownDatabase)) {
        prompt.info(this, QStringLiteral("Çalıştığınız firma silinemez !"));
        return false;
    }
    if (!prompt.confirm(this, QStringLiteral("Firma kaydını silmek istiyor musunuz ?"), QStringLiteral("Bilgi"),
                        common::Prompt::Icon::Warning))
        return false;
    if (!prompt.confirm(this,
                        QStringLiteral("%1 firmasının kaydı silinecek, veri tabanı \"Silinen\" klasörüne taşınacak.\r\n"
                                       "Emin misiniz ?")
                            .arg(code),
                        QStringLiteral("Dikkat"), common::Prompt::Icon::Warning))
        return false;
    // A database on a server cannot be moved from here, so the row is not deleted either.
    if (db::isServerPath(m_dataFolder)) {
        prompt.info(this, QStringLiteral("Sunucudaki veri tabanı buradan taşınamaz; firma silinmedi !"));
        return false;
    }
    bool deleted = false;
    common::runCommand(this, [&] {
        // Only a plain name is turned into a path: DATA_YOL comes from the database.
        QString from, to;
        // If DATA_YOL is not a plain name, or the file does not exist, `to` stays empty: the row
        // is deleted and no file is moved.
        if (data::isPlainFileName(yol)) {
            from = data::firmDatabasePath(m_dataFolder, yol);
            if (QFileInfo::exists(from)) {
                const QString bin = QDir(m_dataFolder).filePath(QStringLiteral("Silinen"));
                if (!QDir().mkpath(bin))
                    throw db::Error(QStringLiteral("Silinen klasörü oluşturulamadı: %1").arg(bin));
                // The target name is the base name, an underscore, a yyyyMMdd_HHmmss timestamp, a
                // dot and the original suffix. Two deletions of the same name within one second
                // would give the same target, which the check below refuses.
                to = QDir(bin).filePath(QFileInfo(from).completeBaseName() + u'_'
                                        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))
                                        + u'.' + QFileInfo(from).suffix());
                if (QFileInfo::exists(to))
                    throw db::Error(QStringLiteral("Silinen klasöründe aynı adlı dosya var: %1").arg(to));
            }
        }
        // The row is deleted before the file is moved but stays uncommitted. If the rename fails,
        // the rollback restores the row and reload brings the grid back in step.
        m_ds->deleteRow();
        if (!to.isEmpty() && !QFile::rename(from, to)) {
            m_registry.IBTransaction.rollbackRetaining();
            reload();
            throw db::Error(QStringLiteral("Veri tabanı taşınamadı (kullanımda olabilir): %1").arg(from));
        }
        // The commit comes last. If it fails, the file is renamed back (that result is not
        // checked) and the deletion is rolled back.
        try {
            m_registry.IBTransaction.commitRetaining();
        } catch (const db::Error &) {
            // The firm stays registered: its database goes back where it was.
            if (!to.isEmpty())
                QFile::rename(to, from);
            m_registry.IBTransaction.rollbackRetaining();
            reload();
            throw;
        }
        deleted = true;
        reload();
    });
    return deleted;
}

// Looks the column up in m_fields; DATA_YOL yields the read-only box and any other unknown column
// yields nullptr. FIRMA_KODU is always in m_fields, so callers dereference field(Code) directly.
QLineEdit *TFrm_Firma_Tanimlari::field(const QString &column) const
{
    for (const auto &[name, edit] : m_fields)
        if (name == column)
            return edit;
    return column == DataYol ? m_dataYol : nullptr;
}

QStringList TFrm_Firma_Tanimlari::listRow() const
{
    return {text(m_ds->value(Code)), text(m_ds->value(Title)), text(m_ds->value(DataYol))};
}

void TFrm_Firma_Tanimlari::loadEditor()
{
    for (const auto &[column, edit] : m_fields)
        edit->setText(text(m_ds->value(column)));
    Mem_Notlar->setPlainText(text(m_ds->value(Notes)));
    m_dataYol->setText(text(m_ds->value(DataYol)));
}

// The empty-code check runs before anything else. checkFirmCode may throw, which reaches
// onKaydet's catch and cancels the edit. The code is stored trimmed; the other fields are stored
// as typed.
bool TFrm_Firma_Tanimlari::storeEditor()
{
    QLineEdit *code = field(Code);
    if (code->text().trimmed().isEmpty()) {
        // Checked before the database is made, so a refused save leaves no file.
        common::Prompt::instance().info(this, QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."));
        code->setFocus();
        return false;
    }
    data::checkFirmCode(code->text());
    for (const auto &[column, edit] : m_fields)
        m_ds->setValue(column, stored(column == Code ? edit->text().trimmed() : edit->text()));
    m_ds->setValue(Notes, stored(Mem_Notlar->toPlainText()));
    // A database is made only while adding and only when the row has no DATA_YOL yet. On a change,
    // the existing name is never replaced.
    if (mode() == Adding && text(m_ds->value(DataYol)).isEmpty()) {
        const QString name = data::newFirmDatabase(m_dataFolder, m_cred);
        m_ds->setValue(DataYol, name);
        m_dataYol->setText(name);
    }
    return true;
}

// The add and change buttons are locked while editing. Btn_Sil is hidden, and onFirmaSil checks
// editorOpen on its own.
void TFrm_Firma_Tanimlari::setEditorEnabled(bool on)
{
    for (const auto &[column, edit] : m_fields)
        edit->setEnabled(on);
    Mem_Notlar->setEnabled(on);
    m_dataYol->setEnabled(on);
    Btn_Ekle->setEnabled(!on);
    Btn_Degistir->setEnabled(!on);
}

void TFrm_Firma_Tanimlari::focusEditor()
{
    field(Code)->setFocus();
    field(Code)->selectAll();
}

QString TFrm_Firma_Tanimlari::nothingToChangeText() const
{
    return QStringLiteral("Değiştirilecek firma kaydı bulunamadı !");
}

} // namespace admin
