/*
 * Exports a list grid to an .xlsx workbook through libxlsxwriter. runExportDialog asks for a file
 * name, fixes its suffix, and calls exportGridToXlsx under a wait cursor. The export reads every
 * row, takes the shown columns in on-screen order, makes the cell formats, and writes the header.
 * It then walks the model's rows (data, group captions, group sums) and finally the footer. The
 * first write error stops further writing. The workbook is closed in every case, and that first
 * error is reported ahead of any close error.
 */
#include "common/GridExport.h"

#include "common/Command.h"
#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "data/CellFormatter.h"
#include "db/Decimal.h"
#include "db/Error.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QFileInfo>
#include <QTime>
#include <xlsxwriter.h>


namespace common {

namespace {

using data::CellFormatter;

QString numberFormat(int decimals)
{
    // Builds an Excel number format: 2 gives "#,##0.00", 0 gives "#,##0".
    return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0') : QStringLiteral("#,##0");
}

QString xlsxMessage(lxw_error e)
{
    switch (e) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("Dosya oluşturulamadı. Klasörün var olduğunu ve dosyanın başka bir programda açık olmadığını kontrol ediniz.");
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("Bellek yetersiz.");
    default:
        return QStringLiteral("Dosya yazılırken bir hata oluştu (hata kodu %1).").arg(int(e));
    }
}

} // namespace

QString exportFileFilter()
{
    return QStringLiteral("Microsoft Excel Belgesi (*.xlsx)");
}

QString &lastExportName()
{
    // One name per program run, shared by every caller.
    static QString name;
    return name;
}

bool exportGridToXlsx(const ListGrid &grid, const QString &path, QString *error)
{
    // fail fills the message with the path in native separators and returns false, so every
    // failure can be "return fail(...)".
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Excel dosyası yazılamadı !\r\n%1\r\n%2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    GridModel *model = grid.model();
    const data::CellFormatter &format = model->formatter();
    try {
        // Reading the remaining rows can throw db::Error.
        model->fetchAllRows(); // every record, not only those read so far
    } catch (const db::Error &e) {
        // The message names the file the export was for, as every other
        // failure of it does.
        return fail(errorText(e));
    }

    QList<int> cols;
    // cols maps sheet column i to the model's column index.
    for (const QString &k : grid.shownColumns())
        cols << grid.columnIndex(k);
    const QList<GridColumn> &defs = grid.columns();

    // Rows are written in order, so the workbook need not hold them all.
    lxw_workbook_options options{};
    // In libxlsxwriter's constant-memory mode, each row is flushed once a later row is written.
    // Writing is therefore kept strictly top-down, with row only ever advancing.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    // Null when the file cannot be created, for example when the folder is missing.
    lxw_workbook *raw = workbook_new_opt(file.constData(), &options);
    if (!raw)
        return fail(xlsxMessage(LXW_ERROR_CREATING_XLSX_FILE));
    lxw_workbook *wb = raw;
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);

    lxw_format *header = workbook_add_format(wb);
    format_set_bold(header);
    format_set_bg_color(header, 0xDDDDDD);
    format_set_border(header, LXW_BORDER_THIN);
    // The decimals come from the model's money and quantity formats, so the sheet shows as many
    // places as the grid.
    const QByteArray moneyPattern = numberFormat(model->moneyFormat().decimals()).toUtf8();
    const QByteArray quantityPattern = numberFormat(model->quantityFormat().decimals()).toUtf8();
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, moneyPattern.constData());
    lxw_format *quantity = workbook_add_format(wb);
    format_set_num_format(quantity, quantityPattern.constData());
    lxw_format *moneyBold = workbook_add_format(wb);
    format_set_num_format(moneyBold, moneyPattern.constData());
    format_set_bold(moneyBold);
    lxw_format *quantityBold = workbook_add_format(wb);
    format_set_num_format(quantityBold, quantityPattern.constData());
    format_set_bold(quantityBold);
    lxw_format *bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *time = workbook_add_format(wb);
    format_set_num_format(time, "hh:mm");

    for (int i = 0; i < cols.size(); ++i)
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), std::max(4.0, grid.columnWidth(cols[i]) / 7.0), nullptr);

    lxw_row_t row = 0;
    for (int i = 0; i < cols.size(); ++i)
        worksheet_write_string(ws, row, lxw_col_t(i), defs[cols[i]].caption.toUtf8().constData(), header);
    // The first row is frozen, so the captions stay in view while scrolling.
    worksheet_freeze_panes(ws, 1, 0);
    ++row;

    // strong selects the bold variants used for group sums and footer sums.
    auto numberFormatFor = [&](int c, bool strong) -> lxw_format * {
        switch (defs[c].kind) {
        case GridColumn::Kind::Money:
            return strong ? moneyBold : money;
        case GridColumn::Kind::Quantity:
            return strong ? quantityBold : quantity;
        default:
            return strong ? bold : nullptr;
        }
    };

    // err is shared by both lambdas. Once it is set, the cell loops stop and later rows are
    // skipped.
    lxw_error err = LXW_NO_ERROR;
    auto writeDataRow = [&](int r) {
        for (int i = 0; i < cols.size() && err == LXW_NO_ERROR; ++i) {
            const int c = cols[i];
            const GridColumn &col = defs[c];
            const lxw_col_t x = lxw_col_t(i);
            const QVariant v = model->rawValue(r, c);
            switch (col.kind) {
            case GridColumn::Kind::RowNumber:
                // The number is the one the grid shows at that row's position, so it follows the
                // current sort and grouping.
                err = worksheet_write_number(ws, row, x, model->rowNumber(model->indexOfDatasetRow(r)), nullptr);
                break;
            case GridColumn::Kind::Money:
            case GridColumn::Kind::Quantity:
            case GridColumn::Kind::Integer:
                // A value that gives no number leaves the cell empty.
                if (auto n = CellFormatter::numberOf(v))
                    err = worksheet_write_number(ws, row, x, *n, numberFormatFor(c, false));
                break;
            case GridColumn::Kind::Date: {
                const QDate d = CellFormatter::dateOf(v);
                if (d.isValid()) {
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    err = worksheet_write_datetime(ws, row, x, &dt, date);
                }
                break;
            }
            case GridColumn::Kind::Time: {
                const QTime t = CellFormatter::timeOf(v);
                if (t.isValid()) {
                    // With the date parts zero, libxlsxwriter writes a time of day only.
                    lxw_datetime dt{0, 0, 0, t.hour(), t.minute(), double(t.second())};
                    err = worksheet_write_datetime(ws, row, x, &dt, time);
                }
                break;
            }
            case GridColumn::Kind::Check:
                if (!CellFormatter::isNull(v))
                    err = worksheet_write_boolean(ws, row, x, CellFormatter::isTrue(v), nullptr);
                break;
            case GridColumn::Kind::Notes: {
                // The whole note, line breaks and all: a cell can hold them.
                const QString s = v.toString();
                if (!s.isEmpty())
                    err = worksheet_write_string(ws, row, x, s.toUtf8().constData(), nullptr);
                break;
            }
            default: {
                // Covers text, mapped values and flags: the grid's own text, with the column's
                // labels for mapped values.
                const QString s = format.text(col.formatKind(), v, model->labels(c));
                if (!s.isEmpty())
                    err = worksheet_write_string(ws, row, x, s.toUtf8().constData(), nullptr);
                break;
            }
            }
        }
        // row advances even when every cell was empty, so the sheet keeps one row per grid row.
        ++row;
    };

    model->forEachRow([&](const QModelIndex &i) {
        // Rows beyond the sheet's last row are left out rather than failing the export.
        if (err != LXW_NO_ERROR || row >= LXW_ROW_MAX)
            return;
        switch (model->rowKind(i)) {
        case GridModel::RowKind::Data:
            writeDataRow(model->datasetRow(i));
            break;
        case GridModel::RowKind::Group: {
            const int level = model->groupLevel(i);
            // Four spaces per group level: a level-2 caption starts with 8 spaces.
            const QString caption = QString(level * 4, u' ') + model->groupCaption(i);
            if (!cols.isEmpty())
                err = worksheet_write_string(ws, row, 0, caption.toUtf8().constData(), bold);
            ++row;
            break;
        }
        case GridModel::RowKind::GroupFooter:
            for (int k = 0; k < cols.size() && err == LXW_NO_ERROR; ++k) {
                const int c = cols[k];
                if (defs[c].groupSummary == GridColumn::Summary::None)
                    continue;
                const QVariant v = model->groupSummaryValue(i, c);
                // Counts are written as whole numbers; sums use the column's bold number format.
                if (defs[c].groupSummary == GridColumn::Summary::Count)
                    err = worksheet_write_number(ws, row, lxw_col_t(k), double(v.toLongLong()), bold);
                else if (auto n = CellFormatter::numberOf(v))
                    err = worksheet_write_number(ws, row, lxw_col_t(k), *n, numberFormatFor(c, true));
            }
            ++row;
            break;
        }
    });

    if (err == LXW_NO_ERROR && model->hasFooter()) {
        for (int k = 0; k < cols.size() && err == LXW_NO_ERROR; ++k) {
            const int c = cols[k];
            const QVariant v = model->footerValue(c);
            // A null value marks a column without a footer, and its cell stays empty.
            if (CellFormatter::isNull(v))
                continue;
            if (defs[c].footer == GridColumn::Summary::Count)
                err = worksheet_write_number(ws, row, lxw_col_t(k), double(v.toLongLong()), bold);
            else if (auto n = CellFormatter::numberOf(v))
                err = worksheet_write_number(ws, row, lxw_col_t(k), *n, numberFormatFor(c, true));
        }
        ++row;
    }

    // Closing finishes the file even after a write error. The write error is reported first, since
    // it came first.
    const lxw_error closed = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        return fail(xlsxMessage(err));
    if (closed != LXW_NO_ERROR)
        return fail(xlsxMessage(closed));
    return true;
}

bool runExportDialog(QWidget *parent, const ListGrid &grid, QString &lastName)
{
    QFileDialog dlg(parent);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilter(exportFileFilter());
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    // The overwrite question is switched off; the export replaces an existing file.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!lastName.isEmpty()) {
        dlg.selectFile(lastName);
    } else {
        // The first export of a run starts where people keep documents,
        // not in whatever folder the program was started from.
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Falls back to the home folder when the documents folder does not exist.
        dlg.setDirectory(QDir(docs).exists() ? docs : QDir::homePath());
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    QString path = dlg.selectedFiles().constFirst();
    // The workbook is always an .xlsx; a name typed as .xls would mislead Excel.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Compared in lower case: "a.xls" becomes "a.xlsx", "Rapor" becomes "Rapor.xlsx", and "a.XLSX"
    // is kept as is.
    if (suffix == QLatin1String("xls"))
        path += u'x';
    else if (suffix != QLatin1String("xlsx"))
        path += QStringLiteral(".xlsx");
    // Stored before exporting, so even after a failure the next dialog starts from this name.
    lastName = path;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = exportGridToXlsx(grid, path, &error);
    // The cursor is restored before the error message, so the message box does not show the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!ok)
        Prompt::instance().error(parent, error);
    return ok;
}

} // namespace common
