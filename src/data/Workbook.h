#pragma once
// Reading a shop's spreadsheet: the first worksheet of an .xls or .xlsx
// workbook, one cell at a time, as the text its value shows.
//
//     auto book = data::Workbook::open(path);   // throws data::WorkbookError
//     QString name = book->cell(2, 1);          // row 2, column A; 1-based
//     book->close();
//
// Cell text follows the program's own formats, whatever the sheet's number
// format says: a whole number as its digits (a phone typed as a number,
// 5321234567, stays 5321234567), other numbers with the decimal comma and
// no grouping (12,5), dates as day.month.year, an empty or missing cell as
// an empty text. The file is outside input: a broken or crafted file fails
// with a Turkish message, and the memory the reader keeps is capped.
#include "db/Error.h"

#include <QString>
#include <memory>

namespace data {

// A workbook that cannot be read; message() says why, in Turkish.
class WorkbookError : public db::Error {
public:
    explicit WorkbookError(const QString &message) : db::Error(message) {}
};

class Workbook {
public:
    // What a workbook may hold before it is refused: cells kept, characters
    // of text kept, bytes of one unpacked part of an .xlsx, bytes of an .xls.
    struct Limits {
        qint64 cells = 2'000'000;
        qint64 textChars = 64'000'000;
        qint64 partBytes = 256LL * 1024 * 1024;
        qint64 fileBytes = 128LL * 1024 * 1024;
    };

    virtual ~Workbook();

    // Opens the file and its first worksheet. The format is taken from the
    // file's content, not its name.
    static std::unique_ptr<Workbook> open(const QString &path);
    static std::unique_ptr<Workbook> open(const QString &path, const Limits &limits);

    // The text of the cell at a 1-based row and column; empty outside the
    // sheet.
    virtual QString cell(int row, int column) const = 0;
    // The last row that holds anything (0 for an empty sheet).
    virtual int rowCount() const = 0;
    // Lets the file go; cell() then reads empty.
    virtual void close() = 0;

    // The program's text for a number a cell holds, and for a date serial
    // of the 1900 (or 1904) date system with what the cell's format shows.
    static QString numberText(double value);
    enum class DateShown { Date, DateTime, Time };
    static QString dateText(double serial, DateShown shown, bool system1904 = false);
};

} // namespace data
