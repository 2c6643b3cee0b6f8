/*
 * Imports customer or product rows from a workbook by inserting them into CARI or STOK.
 * importFields fixes which columns a kind may fill. parseColumnMap and parseRowRange turn the
 * operator's text into the parts of an ImportPlan, and findImportGroup turns a group name into its
 * id. importRows checks the plan, reads each target column's length and scale from a query that
 * returns no rows, and prepares one INSERT. It then fills and runs that INSERT for each row of the
 * range, reporting progress. Every write goes into the caller's transaction, so a throw part way
 * through leaves the rollback to the caller.
 */
#include "data/SheetImport.h"

#include "data/NumberFormat.h"
#include "data/Workbook.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "db/Transaction.h"

#include <QSet>
#include <QStringList>

namespace data {
namespace {

// The largest column and row this import accepts; the .xlsx reader bounds its cells the same way.
constexpr int MaxColumn = 16384;
constexpr int MaxRow = 1048576;

// Builds a field whose cell is taken as text. The column name is Latin-1, but the label is UTF-8
// because it holds Turkish letters.
ImportField text(const char *column, const char *label)
{
    return {QString::fromLatin1(column), QString::fromUtf8(label), false};
}
// Builds a field whose non-blank cell must read through readImportNumber, or the import stops.
ImportField number(const char *column, const char *label)
{
    return {QString::fromLatin1(column), QString::fromUtf8(label), true};
}

// "AB" for 28.
QString columnLetters(int column)
{
    QString letters;
    // Works in base 26 with no zero digit, so each step subtracts 1. For 28: (28-1)%26 gives 'B'
    // and c becomes 1, then (1-1)%26 gives 'A' and c becomes 0, giving "AB". Column 26 gives "Z",
    // not two letters. A column of 0 or less gives an empty text.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

QString cellPlace(int row, int column, const ImportField &field)
{
    // For row 5, column 3 of "Telefon 1" this gives "Satır 5, Kolon 3 (C, Telefon 1)".
    return QStringLiteral("Satır %1, Kolon %2 (%3, %4)").arg(row).arg(column).arg(columnLetters(column), field.label);
}

// Added to every error thrown while rows are being written. The caller rolls back on any
// exception, so earlier rows of the run are not kept either.
const QString NothingKept = QStringLiteral("\nAktarım yapılmadı; hiçbir kayıt eklenmedi.");

} // namespace

// Each list is built once, on the first call. importRows fills the fields in this order, and its
// parameter numbers follow it.
const QList<ImportField> &importFields(ImportKind kind)
{
    static const QList<ImportField> customers{
        text("CARI_KODU", "Müşteri Kodu"),   text("CARI_ADI", "Adı/Ünvanı"),
        text("TELEFON_1", "Telefon 1"),      text("TELEFON_2", "Telefon 2"),
        text("TELEFON_3", "Telefon 3"),      text("TELEFON_4", "Telefon 4"),
        text("TELEFON_5", "Telefon 5"),      text("TELEFON_6", "Telefon 6"),
        text("ACIK_ADRES", "Açık Adres"),    text("ADRES_TARIFI", "Adres Tarifi"),
        text("EMAIL", "E-Posta"),            text("FATURA_UNVANI", "Fatura Ünvan"),
        text("FATURA_ADRES", "Fatura Adres"), text("VERGI_DAIRESI", "Vergi Dairesi"),
        text("VERGI_NO", "Vergi No"),        text("NOTLAR", "Notlar"),
    };
    static const QList<ImportField> products{
        text("STOK_KODU", "Ürün Kodu"),  text("STOK_ADI", "Ürün Adı"),     number("FIYAT_1", "Fiyat 1"),
        number("FIYAT_2", "Fiyat 2"),    number("FIYAT_3", "Fiyat 3"),     number("FIYAT_4", "Fiyat 4"),
        number("FIYAT_5", "Fiyat 5"),    number("FIYAT_6", "Fiyat 6"),     number("KDV_ORANI", "KDV Oranı"),
        text("BIRIM", "Ölçü Birimi"),    text("NOTLAR", "Notlar"),
    };
    // Any kind other than Customers gets the product fields.
    return kind == ImportKind::Customers ? customers : products;
}

QString importTable(ImportKind kind)
{
    return kind == ImportKind::Customers ? QStringLiteral("CARI") : QStringLiteral("STOK");
}

QString importGroupTable(ImportKind kind)
{
    return kind == ImportKind::Customers ? QStringLiteral("CARI_GRUP") : QStringLiteral("STOK_GRUP");
}

// The column importRows fills with plan.groupId, or with null when no group is chosen.
static QString groupColumn(ImportKind kind)
{
    return kind == ImportKind::Customers ? QStringLiteral("CARI_GRUP_ID") : QStringLiteral("STOK_GRUP_ID");
}

QString importDoneText()
{
    return QStringLiteral("Aktarım İşlemi Tamamlandı.");
}

QString noStartRowText()
{
    return QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !");
}

std::optional<db::Decimal> readImportNumber(const QString &input)
{
    const QString t = input.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // One separator is the decimal point whichever it is ("12,5", "12.5");
    // with both, or several dots, the shop's "1.234,50".
    if (auto plain = db::Decimal::parse(t))
        return plain;
    // Reached only when the plain parse refuses the text. Text that neither parser reads is no
    // number.
    if (auto grouped = NumberFormat(NumberFormat::MaxMoneyDecimals).parse(t))
        return grouped;
    return std::nullopt;
}

QHash<QString, int> parseColumnMap(ImportKind kind, const QString &text)
{
    QSet<QString> known;
    for (const ImportField &f : importFields(kind))
        known.insert(f.column);
    QHash<QString, int> map;
    // Empty parts are skipped, so a trailing comma or ",," is accepted.
    for (const QString &pair : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        // Without '=', eq is -1 and left(-1) keeps the whole pair, which is then refused. The name
        // is upper-cased, so "cari_adi=2" matches CARI_ADI.
        const QString name = pair.left(eq).trimmed().toUpper();
        if (eq < 0 || !known.contains(name)) {
            // The set has no stable order, so the names are sorted to make the message the same
            // every time.
            QStringList names(known.begin(), known.end());
            names.sort();
            throw ImportError(QStringLiteral("Bilinmeyen alan: \"%1\". Kullanılabilecek alanlar: %2")
                                  .arg(pair.left(eq < 0 ? 40 : eq).trimmed().left(40), names.join(QStringLiteral(", "))));
        }
        // A repeated field is refused even when it names the same column both times.
        if (map.contains(name))
            throw ImportError(QStringLiteral("%1 alanı birden çok kez verilmiş.").arg(name));
        bool ok = false;
        const int column = pair.mid(eq + 1).trimmed().toInt(&ok);
        // Only 1 to MaxColumn, or -1 for "not imported", passes. A failed toInt ("", "B") and 0
        // are refused, and so is any other negative. " 3 " reads as 3.
        if (!ok || column == 0 || column < -1 || column > MaxColumn)
            throw ImportError(QStringLiteral("%1 alanının kolon numarası geçersiz: \"%2\" (1 ile %3 arası ya da -1 olmalı).")
                                  .arg(name, pair.mid(eq + 1).trimmed().left(20))
                                  .arg(MaxColumn));
        map.insert(name, column);
    }
    return map;
}

void parseRowRange(const QString &text, int *first, int *last)
{
    // Splitting on '-' needs exactly two parts, so "2-150" gives 2 and 150. A negative such as
    // "-3-5" gives three parts and is refused. A start above the end is not refused here;
    // importRows treats it as an empty range.
    const QStringList parts = text.split(u'-');
    bool ok1 = false, ok2 = false;
    const int a = parts.value(0).trimmed().toInt(&ok1);
    const int b = parts.value(1).trimmed().toInt(&ok2);
    if (parts.size() != 2 || !ok1 || !ok2 || a < 1 || b < 1 || a > MaxRow || b > MaxRow)
        throw ImportError(QStringLiteral("Satır aralığı geçersiz: \"%1\" (örnek: 2-150).").arg(text.left(40)));
    *first = a;
    *last = b;
}

qint64 findImportGroup(db::Connection &conn, db::Transaction &tr, ImportKind kind, const QString &name)
{
    db::Query q(conn, tr);
    // Matches the name exactly. The rows are ordered so that the first next() says whether a group
    // exists and the second says whether the name is ambiguous.
    q.prepare(QStringLiteral("SELECT PR_ID FROM %1 WHERE PR_NAME = :NAME ORDER BY PR_ID").arg(importGroupTable(kind)));
    q.setParam(QStringLiteral("NAME"), name);
    q.execute();
    if (!q.next())
        throw ImportError(QStringLiteral("\"%1\" adında bir grup yok.").arg(name));
    const qint64 id = q.value(0).toLongLong();
    // A second match is refused rather than choosing one of the groups.
    if (q.next())
        throw ImportError(QStringLiteral("\"%1\" adında birden çok grup var; önce adlarını ayırınız.").arg(name));
    return id;
}

int importRows(db::Connection &conn, db::Transaction &tr, const Workbook &book, const ImportPlan &plan,
               const ImportProgress &progress)
{
    // Checked before anything is prepared or written, so a plan built without parseRowRange is
    // still refused.
    if (plan.firstRow < 1)
        throw ImportError(noStartRowText());
    QList<ImportField> used;
    QList<int> columns;
    QSet<QString> known;
    // Builds used and columns as parallel lists in field order. A field absent from the map reads
    // as -1 and is skipped.
    for (const ImportField &f : importFields(plan.kind)) {
        known.insert(f.column);
        const int column = plan.columns.value(f.column, -1);
        if (column == -1)
            continue;
        // Repeats the range check of parseColumnMap for plans built by other callers. 0 and
        // out-of-range numbers are refused here.
        if (column < 1 || column > MaxColumn)
            throw ImportError(QStringLiteral("\"%1\" için kolon numarası %2 olamaz; aktarılmayacak alanları -1 yapınız.")
                                  .arg(f.label)
                                  .arg(column));
        used.append(f);
        columns.append(column);
    }
    // A key that is not a field name stops the import, so only names from the field list can reach
    // the SQL text.
    for (auto it = plan.columns.cbegin(); it != plan.columns.cend(); ++it)
        if (!known.contains(it.key()))
            throw ImportError(QStringLiteral("Bilinmeyen alan: %1").arg(it.key().left(40)));

    // Rows 2 to 150 give 149. An end row below the start gives 0, and progress is told (0, 0) so a
    // progress display can finish; no statement is prepared.
    const int total = plan.lastRow >= plan.firstRow ? plan.lastRow - plan.firstRow + 1 : 0;
    if (total == 0) {
        if (progress)
            progress(0, 0);
        return 0;
    }

    // Column names come only from the field list above, never from input.
    QStringList names{groupColumn(plan.kind)}, params{QStringLiteral(":GRUP")};
    // The group goes first as :GRUP. Then :P0, :P1, ... follow the order of used, so Pi, used[i],
    // columns[i] and shapes[i] all describe the same field.
    for (int i = 0; i < used.size(); ++i) {
        names << used[i].column;
        params << QStringLiteral(":P%1").arg(i);
    }
    const QString table = importTable(plan.kind);

    // What each column takes: characters of a text, digits and decimals of
    // a number.
    QList<db::Column> shapes;
    // With no field to fill, the column list would be empty and the SELECT invalid. No shape is
    // then needed, and only the group is inserted.
    if (!used.isEmpty()) {
        db::Query shape(conn, tr);
        // FIRST 0 returns no rows; the statement is prepared only to read the column descriptions.
        // Leaving out the group column keeps shapes[i] aligned with used[i].
        shape.prepare(QStringLiteral("SELECT FIRST 0 %1 FROM %2").arg(names.mid(1).join(QStringLiteral(", ")), table));
        shapes = shape.columns();
    }

    db::Query insert(conn, tr);
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    // Bound once, before the loop, because every row goes into the same group. A negative id binds
    // null.
    insert.setParam(QStringLiteral("GRUP"), plan.groupId >= 0 ? QVariant(plan.groupId) : QVariant());

    int done = 0;
    for (int row = plan.firstRow; row <= plan.lastRow; ++row) {
        for (int i = 0; i < used.size(); ++i) {
            const ImportField &field = used[i];
            const db::Column &shape = shapes[i];
            const QString cell = book.cell(row, columns[i]);
            // Stays null for a blank cell. Each parameter is set again on every row, so no value
            // carries over from the row before.
            QVariant value;
            if (field.number) {
                // A number cell holding only spaces counts as blank. A text cell counts as blank
                // only when it is truly empty, so spaces are kept as text.
                if (!cell.trimmed().isEmpty()) {
                    std::optional<db::Decimal> n = readImportNumber(cell);
                    if (!n)
                        throw ImportError(cellPlace(row, columns[i], field)
                                          + QStringLiteral(": \"%1\" bir sayı değil.").arg(cell.left(40)) + NothingKept);
                    // Extra decimals are first cut down to the column's scale, so the column is
                    // never given more decimals than it holds.
                    if (n->scale() > shape.scale)
                        *n = n->rescaled(shape.scale);
                    // The integer part, sign removed, must fit in 18 digits less the scale. With
                    // scale 2 that allows 16 digits, so 12345678901234567 (17 digits) is refused
                    // before the server sees it.
                    const QString digits = n->rescaled(0).toString().remove(u'-');
                    if (digits.size() > 18 - shape.scale)
                        throw ImportError(cellPlace(row, columns[i], field)
                                          + QStringLiteral(": \"%1\" çok büyük bir sayı.").arg(cell.left(40)) + NothingKept);
                    value = QVariant::fromValue(*n);
                }
            } else if (!cell.isEmpty()) {
                // A length of 0 means no known limit, so nothing is checked. For a 40-character
                // column, a 41-character cell is refused.
                if (shape.length > 0 && cell.size() > shape.length)
                    throw ImportError(cellPlace(row, columns[i], field)
                                      + QStringLiteral(": metin %1 karakteri geçiyor (%2 karakter).")
                                            .arg(shape.length)
                                            .arg(cell.size())
                                      + NothingKept);
                value = cell;
            }
            insert.setParam(QStringLiteral("P%1").arg(i), value);
        }
        try {
            insert.execute();
        } catch (const ImportError &) {
            throw;
        } catch (const db::Error &e) { // the row's place is added to the server's message
            throw ImportError(QStringLiteral("Satır %1: %2").arg(row).arg(e.userText()) + NothingKept);
        }
        ++done;
        // Called only after a row has been inserted, so done counts rows that are in the
        // transaction. ImportCancelled is no db::Error, so the caller sees it apart from a
        // failure.
        if (progress && !progress(done, total))
            throw ImportCancelled();
    }
    return done;
}

} // namespace data
