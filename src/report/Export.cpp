/*
 * Writes a rendered report to a PDF, PNG, HTML, CSV or XLSX file. exportKindFor picks the kind
 * from the suffix and exportReport dispatches on it. Every kind writes to a QSaveFile, or for XLSX
 * a temporary file beside the target, so an existing target is replaced only once writing has
 * finished. Failures return false and, when error is non-null, store a Turkish message with the
 * absolute native path. PDF and PNG draw whole pages, HTML places each item absolutely in
 * millimetres, and CSV and XLSX keep only text flattened into rows by reportRows.
 */
#include "report/Export.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringConverter>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <map>

namespace report {

namespace {

// The path and the reason are separated by CRLF.
QString failText(const QString &path, const QString &why)
{
    return QStringLiteral("Dosya yazılamadı: %1\r\n%2").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), why);
}

// Always returns false, so callers can write "return fail(...)".
bool fail(QString *error, const QString &path, const QString &why)
{
    if (error)
        *error = failText(path, why);
    return false;
}

// Opens a save file; the target is replaced only by commit().
bool openSave(QSaveFile &f, QString *error)
{
    if (f.open(QIODevice::WriteOnly))
        return true;
    return fail(error, f.fileName(), f.errorString());
}

bool commit(QSaveFile &f, QString *error)
{
    if (f.commit())
        return true;
    return fail(error, f.fileName(), f.errorString());
}

// Quotes a cell only when it holds a separator, quote or line break, doubling inner quotes. For
// example, a"b;c becomes "a""b;c".
QString csvCell(const QString &s)
{
    if (s.contains(u';') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r')) {
        QString q = s;
        q.replace(u'"', QStringLiteral("\"\""));
        return u'"' + q + u'"';
    }
    return s;
}

// Page 0 keeps the given name; later pages get the 1-based page number. For example, index 1 of
// /x/r.png gives /x/r_2.png, and a name with no suffix gives r_2.
QString pngName(const QString &path, int page)
{
    if (page == 0)
        return path;
    const QFileInfo fi(path);
    const QString base = fi.completeBaseName() + QStringLiteral("_%1").arg(page + 1);
    return fi.dir().filePath(fi.suffix().isEmpty() ? base : base + u'.' + fi.suffix());
}

// Formats millimetres with two decimals; for example, 5.5 gives "5.50mm".
QString mm(double v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

} // namespace

// Only the part after the last dot is compared, case-insensitively, so R.PNG is Png. An unknown or
// missing suffix falls back to Pdf.
ExportKind exportKindFor(const QString &path)
{
    const QString s = QFileInfo(path).suffix().toLower();
    if (s == QLatin1String("png"))
        return ExportKind::Png;
    if (s == QLatin1String("html") || s == QLatin1String("htm"))
        return ExportKind::Html;
    if (s == QLatin1String("csv"))
        return ExportKind::Csv;
    if (s == QLatin1String("xlsx"))
        return ExportKind::Xlsx;
    return ExportKind::Pdf;
}

QString exportFilter(ExportKind kind)
{
    switch (kind) {
    case ExportKind::Pdf:
        return QStringLiteral("PDF Belgesi (*.pdf)");
    case ExportKind::Png:
        return QStringLiteral("PNG Resmi (*.png)");
    case ExportKind::Html:
        return QStringLiteral("HTML Belgesi (*.html)");
    case ExportKind::Csv:
        return QStringLiteral("CSV Dosyası (*.csv)");
    case ExportKind::Xlsx:
        return QStringLiteral("Microsoft Excel Belgesi (*.xlsx)");
    }
    return {};
}

// Each page gives one row per band that holds text or check boxes, with bands in ascending number
// and cells ordered by x. Cells at equal x keep item order because the multimap preserves
// insertion order. Lines, rectangles and pictures are dropped, and a band holding only those gives
// no row at all. Check boxes become Evet or Hayır.
QList<QStringList> reportRows(const RenderedReport &r)
{
    QList<QStringList> rows;
    for (const RenderedPage &p : r.pages) {
        std::map<int, std::multimap<double, QString>> bands;
        for (const RenderItem &it : p.items)
            if (it.kind == ReportObject::Kind::Text)
                bands[it.band].emplace(it.rect.x(), it.text);
            else if (it.kind == ReportObject::Kind::CheckBox)
                bands[it.band].emplace(it.rect.x(), it.checked ? QStringLiteral("Evet") : QStringLiteral("Hayır"));
        for (const auto &[band, cells] : bands) {
            QStringList row;
            for (const auto &[x, text] : cells)
                row << text;
            rows << row;
        }
    }
    return rows;
}

bool exportPdf(const RenderedReport &r, const QString &path, QString *error)
{
    QSaveFile f(path);
    if (!openSave(f, error))
        return false;
    {
        QPdfWriter w(&f);
        w.setResolution(300);
        w.setCreator(QStringLiteral("Kuryon"));
        // The page size is taken in millimetres from the report, with zero margins; orientation
        // comes from its landscape flag.
        const QPageSize size(QSizeF(r.page.width, r.page.height), QPageSize::Millimeter);
        w.setPageLayout(QPageLayout(size, r.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
        QPainter p;
        if (!p.begin(&w)) {
            // Abandons the save file so the existing target stays untouched.
            f.cancelWriting();
            return fail(error, path, QStringLiteral("PDF oluşturulamadı"));
        }
        for (int i = 0; i < r.pages.size(); ++i) {
            // Starts a new page before every page after the first, so the PDF has one page per
            // rendered page.
            if (i > 0)
                w.newPage();
            paintPage(r, i, p);
        }
        p.end();
    }
    return commit(f, error);
}

bool exportReport(const RenderedReport &r, ExportKind kind, const QString &path, QString *error)
{
    switch (kind) {
    case ExportKind::Pdf:
        return exportPdf(r, path, error);
    // Writes one file per page, named by pngName, with pageImage called with 150.
    case ExportKind::Png: {
        QStringList written;
        for (int i = 0; i < r.pages.size(); ++i) {
            QSaveFile f(pngName(path, i));
            // Checks every step, and a failure in any of them stops the export.
            if (!openSave(f, error) || !pageImage(r, i, 150).save(&f, "PNG") || !commit(f, error)) {
                // A failed image save sets no message, because only openSave and commit fill it;
                // this takes the file's own error instead.
                if (error && error->isEmpty())
                    *error = failText(f.fileName(), f.errorString());
                for (const QString &w : written) // no half of a report
                    QFile::remove(w);
                return false;
            }
            written << f.fileName();
        }
        return true;
    }
    case ExportKind::Html: {
        QSaveFile f(path);
        if (!openSave(f, error))
            return false;
        // The fixed stylesheet lays out each page box and its absolutely positioned items, keeping
        // text unwrapped by default.
        QString h = QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\"><head><meta charset=\"utf-8\"><title>Rapor</title>\n"
                                   "<style>body{background:#888}.p{position:relative;background:#fff;margin:8mm auto;"
                                   "overflow:hidden}.p div{position:absolute;overflow:hidden;white-space:pre}</style></head><body>\n");
        for (const RenderedPage &p : r.pages) {
            h += QStringLiteral("<div class=\"p\" style=\"width:%1;height:%2\">\n").arg(mm(r.page.pageWidth()), mm(r.page.pageHeight()));
            for (const RenderItem &it : p.items) {
                QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
                                    .arg(mm(it.rect.x()), mm(it.rect.y()), mm(std::abs(it.rect.width())), mm(std::abs(it.rect.height())));
                QString body;
                switch (it.kind) {
                case ReportObject::Kind::Text: {
                    style += QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;text-align:%3;")
                                 .arg(it.fontFamily)
                                 .arg(it.fontSize)
                                 .arg(it.align == ReportObject::Align::Right    ? QStringLiteral("right")
                                      : it.align == ReportObject::Align::Center ? QStringLiteral("center")
                                                                                : QStringLiteral("left"));
                    if (it.bold)
                        style += QStringLiteral("font-weight:bold;");
                    if (it.italic)
                        style += QStringLiteral("font-style:italic;");
                    // Overrides the stylesheet's pre so wrapped text can break lines.
                    if (it.wordWrap)
                        style += QStringLiteral("white-space:normal;");
                    if (it.fill.isValid())
                        style += QStringLiteral("background:%1;").arg(it.fill.name());
                    if (it.frame)
                        style += QStringLiteral("border:0.2mm solid %1;").arg(it.color.name());
                    // Escaped, so report text cannot inject markup.
                    body = it.text.toHtmlEscaped();
                    break;
                }
                case ReportObject::Kind::Line:
                    // A line is drawn as the top border of a zero-height box spanning the item's
                    // width.
                    style += QStringLiteral("height:0;border-top:%1 solid %2;").arg(mm(it.lineWidth), it.color.name());
                    break;
                case ReportObject::Kind::Rect:
                    style += QStringLiteral("border:%1 solid %2;").arg(mm(it.lineWidth), it.color.name());
                    if (it.fill.isValid())
                        style += QStringLiteral("background:%1;").arg(it.fill.name());
                    break;
                case ReportObject::Kind::CheckBox:
                    body = it.checked ? QStringLiteral("&#9745;") : QStringLiteral("&#9744;");
                    break;
                case ReportObject::Kind::Picture:
                    // The picture is embedded as a base64 PNG data URI, so the HTML needs no side
                    // files; a null image leaves an empty box.
                    if (!it.image.isNull()) {
                        QByteArray png;
                        QBuffer b(&png);
                        b.open(QIODevice::WriteOnly);
                        it.image.save(&b, "PNG");
                        body = QStringLiteral("<img style=\"max-width:100%;max-height:100%\" src=\"data:image/png;base64,%1\">")
                                   .arg(QString::fromLatin1(png.toBase64()));
                    }
                    break;
                }
                h += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, body);
            }
            h += QStringLiteral("</div>\n");
        }
        h += QStringLiteral("</body></html>\n");
        // The whole document goes out in one UTF-8 write; a negative result means the write
        // failed.
        if (f.write(h.toUtf8()) < 0)
            return fail(error, path, f.errorString());
        return commit(f, error);
    }
    case ExportKind::Csv: {
        QSaveFile f(path);
        if (!openSave(f, error))
            return false;
        QString text;
        for (const QStringList &row : reportRows(r)) {
            QStringList cells;
            for (const QString &c : row)
                cells << csvCell(c);
            // Cells are separated by semicolons, and each row ends with CRLF.
            text += cells.join(u';') + QStringLiteral("\r\n");
        }
        // The shop's spreadsheet reads the Turkish code page, as the old
        // exports wrote it; UTF-8 where the code page is not available.
        QStringEncoder enc("windows-1254");
        const QByteArray bytes = enc.isValid() ? QByteArray(enc.encode(text)) : text.toUtf8();
        if (f.write(bytes) < 0)
            return fail(error, path, f.errorString());
        return commit(f, error);
    }
    case ExportKind::Xlsx: {
        const QFileInfo target(path);
        // Checks up front that the target folder can be written, before any temporary file is
        // made.
        if (!QFileInfo(target.absolutePath()).isWritable())
            return fail(error, path, QStringLiteral("Klasöre yazılamıyor."));
        // Written beside the target and moved over it when complete.
        QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.kuryon-XXXXXX.xlsx"));
        // Opening reserves a unique name; closing lets libxlsxwriter create the file at that name
        // itself.
        if (!tmp.open())
            return fail(error, path, tmp.errorString());
        tmp.close();
        const QByteArray file = QFile::encodeName(tmp.fileName());
        lxw_workbook *wb = workbook_new(file.constData());
        if (!wb)
            return fail(error, path, QStringLiteral("Çalışma kitabı oluşturulamadı."));
        // A null sheet name leaves the library's default name.
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        lxw_row_t rowNo = 0;
        for (const QStringList &row : reportRows(r)) {
            lxw_col_t col = 0;
            for (const QString &c : row)
                worksheet_write_string(ws, rowNo, col++, c.toUtf8().constData(), nullptr);
            ++rowNo;
        }
        // workbook_close writes the file and frees the workbook whether or not it succeeds.
        if (workbook_close(wb) != LXW_NO_ERROR)
            return fail(error, path, QStringLiteral("Çalışma kitabı yazılamadı."));
        // QFile::rename does not overwrite an existing file, so the old target is removed first.
        QFile::remove(path);
        if (!tmp.rename(path))
            return fail(error, path, tmp.errorString());
        // After the rename the temporary object names the target, so auto-removal is switched off
        // to keep the finished file.
        tmp.setAutoRemove(false);
        return true;
    }
    }
    // Reached only for a value outside the enum.
    return false;
}

} // namespace report
