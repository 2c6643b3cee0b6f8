#pragma once
// "Excel'e Aktar": the content of a list grid as a spreadsheet workbook.
#include <QString>

class QWidget;

namespace common {

class ListGrid;

// The save dialog's file type.
QString exportFileFilter();

// Writes what the grid shows to an .xlsx workbook: a header row with the
// captions of the visible columns in their on-screen order, then every row
// that passes the filter (all of them, read to the end for a paged list),
// with every group expanded and the group sums and the footer, in the grid's
// display formats (numbers stay numbers, dates dates). An existing file is
// replaced. On failure returns false and, if asked, a Turkish message.
bool exportGridToXlsx(const ListGrid &grid, const QString &path, QString *error = nullptr);

// Runs the save dialog (starting from lastName, not asking before
// overwriting) and exports the grid to the chosen file; lastName then holds
// that file. A cancelled dialog does nothing; a failure is shown as a
// message. Returns whether a file was written.
bool runExportDialog(QWidget *parent, const ListGrid &grid, QString &lastName);

// The file name the export dialog remembers while the program runs, shared
// by every list.
QString &lastExportName();

} // namespace common
