#pragma once
// Workbooks the tests write themselves (.xlsx through libxlsxwriter):
//
//     testsupport::writeXlsx(path, {{"Adı", "Telefon"}, {"Ali", 5321234567.0}});
//
// Each inner list is one row from row 1, column A. A QString is a text
// cell, a number a number cell, a QDate or QDateTime a date cell shown as
// day.month.year (with the time for a QDateTime), an invalid QVariant no
// cell. constantMemory writes the strings inline instead of shared.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <xlsxwriter.h>

namespace testsupport {

inline void writeXlsx(const QString &path, const QList<QVariantList> &rows, bool constantMemory = false,
                      const QList<QVariantList> &secondSheet = {})
{
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    const QByteArray file = path.toUtf8();
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        throw std::runtime_error("workbook_new_opt failed");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *stamp = workbook_add_format(book);
    format_set_num_format(stamp, "dd.mm.yyyy hh:mm");
    auto fill = [&](const char *name, const QList<QVariantList> &data) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, name);
        for (int r = 0; r < data.size(); ++r) {
            for (int c = 0; c < data[r].size(); ++c) {
                const QVariant &v = data[r][c];
                const auto row = lxw_row_t(r);
                const auto col = lxw_col_t(c);
                if (!v.isValid())
                    continue;
                if (v.typeId() == QMetaType::QString) {
                    worksheet_write_string(sheet, row, col, v.toString().toUtf8().constData(), nullptr);
                } else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
                    const QDateTime at = v.toDateTime();
                    lxw_datetime dt{at.date().year(), at.date().month(), at.date().day(),
                                    at.time().hour(), at.time().minute(), double(at.time().second())};
                    worksheet_write_datetime(sheet, row, col, &dt, v.typeId() == QMetaType::QDate ? date : stamp);
                } else {
                    worksheet_write_number(sheet, row, col, v.toDouble(), nullptr);
                }
            }
        }
    };
    fill("Sayfa1", rows);
    if (!secondSheet.isEmpty())
        fill("Sayfa2", secondSheet);
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("workbook_close failed");
}

} // namespace testsupport
