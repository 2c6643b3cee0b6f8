// The order card's lines and its delivery tab: products added and removed,
// prices, line notes, the customer's usual products, collections and the
// delivered and collected ticks. Every change is posted at once and the
// header re-read, so the totals the database keeps show.
#include "orders/TFrm_Siparis_Kart.h"

#include "common/Command.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "db/Dataset.h"
#include "db/Values.h"
#include "orders/EditGrid.h"
#include "orders/TFrm_Cari_Stok.h"
#include "orders/TFrm_Satir_Aciklama.h"
#include "orders/TFrm_Stok_Fiyat.h"

#include <QTabWidget>

namespace orders {

namespace {
// Shown by deleteFocusedRow when the dataset is closed or has no rows, before any question is
// asked.
const QString kNoRowToDelete = QStringLiteral("Silinecek kayıt bulunamadı !");
const QString kDeleteQuestion = QStringLiteral("Seçili kaydı silmek istiyor musunuz?");

// True for a null value or -1, the two ways an order carries no customer; -1 is also what
// OpenNewOrder takes for none.
bool isNoCustomer(const QVariant &v)
{
    return db::isNullValue(v) || v.toLongLong() == -1;
}

// Posts a row the window has just filled; a refused insert is taken back so
// no half-made row stays on screen.
void postOrDrop(db::Dataset *ds)
{
    // The exception is rethrown after the cancel, so the steps after postOrDrop in the caller's
    // command, such as noteWritten, do not run.
    try {
        ds->post();
    } catch (...) {
        ds->cancel();
        throw;
    }
}
} // namespace

// --- lines ------------------------------------------------------------------

void TFrm_Siparis_Kart::onUrunEkle()
{
    if (!Tbl_StokListe->isActive() || Tbl_StokListe->isEmpty())
        return;
    // The grid's focused record comes first; when the grid reports -1 the dataset's current row is
    // used, and when that is -1 too nothing is added.
    const int row = grdStok->currentRecord() >= 0 ? grdStok->currentRecord() : Tbl_StokListe->currentRow();
    if (row < 0)
        return;
    appendLine(Tbl_StokListe->value(row, QStringLiteral("ID")).toLongLong());
}

void TFrm_Siparis_Kart::appendLine(qint64 stokId)
{
    // All steps run in one command, so if posting the header or the line throws, the noting,
    // refreshing and cursor move after it are skipped.
    common::runCommand(this, [&] {
        db::Dataset *l = Tbl_Siparis_Satir;
        // The line copies the order's customer, date and time as they stand.
        if (Tbl_Siparis->isEditing() && Tbl_Siparis->isModified())
            postHeader();
        // The new row takes the order's key, customer, date and time from the header, plus the
        // product and a quantity of 1.
        l->insert();
        l->setValue(QStringLiteral("ISLEM_YERI"), 1);
        l->setValue(QStringLiteral("SIPARIS_ID"), Tbl_Siparis->keyValue());
        l->setValue(QStringLiteral("GIRIS_CIKIS"), 2);
        l->setValue(QStringLiteral("CARI_ID"), Tbl_Siparis->value(QStringLiteral("CARI_ID")));
        l->setValue(QStringLiteral("TARIH"), Tbl_Siparis->value(QStringLiteral("TARIH")));
        l->setValue(QStringLiteral("SAAT"), Tbl_Siparis->value(QStringLiteral("SAAT")));
        l->setValue(QStringLiteral("STOK_ID"), stokId);
        l->setValue(QStringLiteral("MIKTAR"), 1);
        postOrDrop(l);
        // The key is read after the post and recorded as written in SIPARIS_STOK.
        noteWritten(QStringLiteral("SIPARIS_STOK"), l->keyValue());
        // The header is re-read so the totals include the new line; the cursor then lands on the
        // line's MIKTAR cell so a quantity can be typed at once.
        refreshHeader();
        grdSatir->goToRecord(l->currentRow(), QStringLiteral("MIKTAR"));
        grdSatir->setFocus();
    });
}

// The row the grid shows focused, after the question; the totals follow.
void TFrm_Siparis_Kart::deleteFocusedRow(db::Dataset *ds, EditGrid *grid, const QString &table)
{
    if (!ds->isActive() || ds->isEmpty()) {
        common::Prompt::instance().warning(this, kNoRowToDelete);
        return;
    }
    // The grid's focused record is made current before asking, so the row deleted is the one the
    // operator sees highlighted.
    if (grid->currentRecord() >= 0)
        ds->setCurrentRow(grid->currentRecord());
    if (!common::Prompt::instance().confirmDelete(this, kDeleteQuestion))
        return;
    common::runCommand(this, [&] {
        // The key is taken before the delete, while the row is still current, because noteWritten
        // needs it afterwards.
        const QVariant key = ds->keyValue();
        ds->deleteRow();
        noteWritten(table, key);
        // The rows are read again and then the header, so both the grid and the totals show what
        // is left.
        ds->reopen();
        refreshHeader();
    });
    // Reached only after the question was answered yes; focus returns to the grid whether the
    // delete went through or not.
    grid->setFocus();
}

void TFrm_Siparis_Kart::onUrunSil()
{
    deleteFocusedRow(Tbl_Siparis_Satir, grdSatir, QStringLiteral("SIPARIS_STOK"));
}

bool TFrm_Siparis_Kart::postLine()
{
    db::Dataset *l = Tbl_Siparis_Satir;
    // With nothing pending, returns true without touching the database.
    if (!l->isEditing())
        return true;
    postOrDrop(l);
    noteWritten(QStringLiteral("SIPARIS_STOK"), l->keyValue());
    return true;
}

bool TFrm_Siparis_Kart::writeLineCell(int record, const QString &field, const QVariant &value)
{
    // Before the card is shown a cell edit is refused: false goes back to the grid model's writer.
    if (!CardShown)
        return false;
    return common::runCommand(this, [&] {
        db::Dataset *l = Tbl_Siparis_Satir;
        // The edited record becomes current, the value is set and the line posted at once; the
        // header is then re-read so the totals follow the change.
        l->setCurrentRow(record);
        l->setValue(field, value);
        postLine();
        refreshHeader();
    });
}

void TFrm_Siparis_Kart::onFiyatSec()
{
    db::Dataset *l = Tbl_Siparis_Satir;
    if (!l->isActive() || l->isEmpty()) {
        common::Prompt::instance().warning(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    if (grdSatir->currentRecord() >= 0)
        l->setCurrentRow(grdSatir->currentRecord());
    {
        // The picker gets this card and the line's product and sets the price through
        // setLinePrice, which posts without refreshing; the block ends the picker before the
        // header is re-read below.
        TFrm_Stok_Fiyat picker(m_dm, *this, l->value(QStringLiteral("STOK_ID")).toLongLong());
        picker.exec();
    }
    common::runCommand(this, [this] { refreshHeader(); });
    grdSatir->setFocus();
}

void TFrm_Siparis_Kart::setLinePrice(const QVariant &price)
{
    common::runCommand(this, [&] {
        // Writes to the line that was current when the picker opened.
        Tbl_Siparis_Satir->setValue(QStringLiteral("BIRIM_FIYAT"), price);
        postLine();
    });
}

void TFrm_Siparis_Kart::onSatirAciklama()
{
    db::Dataset *l = Tbl_Siparis_Satir;
    if (!l->isActive() || l->isEmpty()) {
        common::Prompt::instance().warning(this, QStringLiteral("Kayıt bulunamadı !"));
        return;
    }
    if (grdSatir->currentRecord() >= 0)
        l->setCurrentRow(grdSatir->currentRecord());
    {
        // The note editor works on the lines dataset's current row; whatever it leaves in edit is
        // posted after it closes, and postLine returns at once if nothing is pending.
        TFrm_Satir_Aciklama note(*l, this);
        note.exec();
    }
    common::runCommand(this, [this] { postLine(); });
    grdSatir->setFocus();
}

void TFrm_Siparis_Kart::onCariUrunSec()
{
    // The history follows the customer as the header holds it; an order with no customer gets a
    // notice instead.
    const QVariant cari = Tbl_Siparis->value(QStringLiteral("CARI_ID"));
    if (isNoCustomer(cari)) {
        common::Prompt::instance().info(this, QStringLiteral("Rehber Kaydı Bulunamadı !"));
        return;
    }
    // The data module's report dataset, not one of the card's: it is closed and its SQL cleared
    // first, since it may hold another query.
    db::Dataset *history = m_dm.Tbl_Rapor;
    const bool opened = common::runCommand(this, [&] {
        history->close();
        history->clearSql();
        // Totals the quantity per product over every line with this customer: 2 units on one order
        // and 3 on another give one row with MIKTAR 5, with the product's name and unit.
        for (const char *line : {" ", "select ", "    sum(siparis_stok.miktar) miktar,  ", "    siparis_stok.stok_id,  ",
                                 "    stok.stok_adi, ", "    stok.birim  ", "from siparis_stok  ",
                                 "   left join stok on (siparis_stok.stok_id = stok.id) ", "   where siparis_stok.cari_id=:p1",
                                 "group by siparis_stok.stok_id, stok.stok_adi,stok.birim  "})
            history->addSql(QString::fromLatin1(line));
        history->setParam(QStringLiteral("p1"), cari.toLongLong());
        history->open();
    });
    // When the query did not run, no picker is shown.
    if (!opened)
        return;
    // The picker reads the opened history and adds lines to this card through appendLine.
    TFrm_Cari_Stok picker(*history, *this);
    picker.exec();
    grdSatir->setFocus();
}

// --- delivery and collections ------------------------------------------------

void TFrm_Siparis_Kart::appendCollection(const QVariant &amount)
{
    db::Dataset *k = Tbl_Siparis_Tahsilat;
    // A row still in edit is posted first, so the insert below starts a new row instead of leaving
    // the earlier one unposted.
    if (k->isEditing())
        postOrDrop(k);
    k->insert();
    // The collection is tied to the order and its customer; its description and the three numeric
    // codes are the same for every collection made here.
    k->setValue(QStringLiteral("SIPARIS_ID"), Tbl_Siparis->keyValue());
    k->setValue(QStringLiteral("CARI_ID"), Tbl_Siparis->value(QStringLiteral("CARI_ID")));
    k->setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("Sipariş Tahsilat"));
    k->setValue(QStringLiteral("GELIR_GIDER"), 1);
    k->setValue(QStringLiteral("HAREKET_TIPI"), 1);
    k->setValue(QStringLiteral("ISLEM_YERI"), 2);
    // A null amount leaves TUTAR unset; Tahsilat Ekle passes null to add an empty row for the
    // operator to fill.
    if (!db::isNullValue(amount))
        k->setValue(QStringLiteral("TUTAR"), amount);
    postOrDrop(k);
    noteWritten(QStringLiteral("KASA"), k->keyValue());
}

void TFrm_Siparis_Kart::onTahsilatEkle()
{
    common::runCommand(this, [this] {
        appendCollection(QVariant());
        refreshHeader();
        // The cursor lands on the new row's TESLIM_YERI cell, the collections grid's first column.
        grdTahsilat->goToRecord(Tbl_Siparis_Tahsilat->currentRow(), QStringLiteral("TESLIM_YERI"));
        grdTahsilat->setFocus();
    });
}

void TFrm_Siparis_Kart::onTahsilatSil()
{
    deleteFocusedRow(Tbl_Siparis_Tahsilat, grdTahsilat, QStringLiteral("KASA"));
}

bool TFrm_Siparis_Kart::writeCollectionCell(int record, const QString &field, const QVariant &value)
{
    if (!CardShown)
        return false;
    return common::runCommand(this, [&] {
        db::Dataset *k = Tbl_Siparis_Tahsilat;
        k->setCurrentRow(record);
        k->setValue(field, value);
        postOrDrop(k);
        noteWritten(QStringLiteral("KASA"), k->keyValue());
        // The collected amount and the balance follow the rows.
        refreshHeader();
    });
}

void TFrm_Siparis_Kart::onTahsilEdildi(bool checked)
{
    // Ignored before the card is shown and while loadHeader sets the ticks.
    if (!CardShown || m_loading)
        return;
    common::runCommand(this, [&] {
        // The flag is stored as the text True or False.
        Tbl_Siparis->setValue(QStringLiteral("TAHSIL_EDILDI"), checked ? QStringLiteral("True") : QStringLiteral("False"));
        if (!checked) {
            // The collections made stay; "Tahsilat Sil" removes them.
            postHeader();
            return;
        }
        // A BAKIYE of 150.00 adds one collection of 150.00, posts the header and opens the
        // delivery tab (index 1) on the new row; a zero, negative or unreadable balance adds
        // nothing.
        const std::optional<db::Decimal> open = db::toDecimal(Tbl_Siparis->value(QStringLiteral("BAKIYE")));
        if (!open || !(db::Decimal(0, 0) < *open))
            return; // nothing to collect: only the tick
        // The open balance collected in one row.
        appendCollection(QVariant::fromValue(*open));
        postHeader();
        pgSiparis->setCurrentIndex(1);
        grdTahsilat->goToRecord(Tbl_Siparis_Tahsilat->currentRow(), QStringLiteral("TESLIM_YERI"));
        grdTahsilat->setFocus();
    });
    // Runs whether the command succeeded or not, so the controls show what the header holds.
    loadHeader();
}

void TFrm_Siparis_Kart::onTeslimEdildi(bool checked)
{
    if (!CardShown || m_loading)
        return;
    common::runCommand(this, [&] {
        Tbl_Siparis->setValue(QStringLiteral("TESLIM_EDILDI"), checked ? QStringLiteral("True") : QStringLiteral("False"));
        if (checked) {
            // The delivery moment is now, cut to whole seconds; DURUM 3 is the combo's third item,
            // since the combo stores its index plus one.
            const QDateTime now = QDateTime::currentDateTime();
            Tbl_Siparis->setValue(QStringLiteral("TESLIM"), now.date());
            Tbl_Siparis->setValue(QStringLiteral("TESLIM_SAAT"), QTime(now.time().hour(), now.time().minute(), now.time().second()));
            Tbl_Siparis->setValue(QStringLiteral("DURUM"), 3); // "Tamamlandı"
        } else {
            // Only the moment goes; the order stays completed.
            Tbl_Siparis->setValue(QStringLiteral("TESLIM"), QVariant());
            Tbl_Siparis->setValue(QStringLiteral("TESLIM_SAAT"), QVariant());
        }
        postHeader();
    });
    loadHeader();
}

} // namespace orders
