#pragma once
// A list grid's layout as its layout file holds it: column order, widths,
// visibility and grouping, and (read only, for hand-made files) filter and
// summary settings. Widget-free.
//
// The file is outside input: a value is kept only when it names a column the
// grid has and makes sense for it; widths are clamped to sane sizes and
// everything else in the file is ignored, so no file can stall or break the
// grid.
#include "common/GridColumn.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace common {

struct GridLayoutState {
    // Sizes a stored width is clamped to.
    static constexpr int MinWidth = 16;
    static constexpr int MaxWidth = 2000;
    // A filter text longer than this is cut (the grid cuts further to what
    // its column holds).
    static constexpr int MaxFilterLength = 250;
    // Entries of the column list looked at; a real grid has far fewer.
    static constexpr int MaxColumnEntries = 1000;

    struct Column {
        QString key;
        GridColumn::Band band = GridColumn::Band::Middle;
        std::optional<int> width;    // none: the designed width
        std::optional<bool> visible; // none: as designed
    };

    QList<Column> columns;                        // on-screen order: left, middle, right
    QStringList grouping;                         // keys, outermost first
    QHash<QString, QString> filters;              // key -> filter value
    QHash<QString, GridColumn::Summary> summaries; // key -> footer summary

    // Writes the columns and the grouping (never filters or summaries),
    // replacing the file; creates its folder. False when it cannot be written.
    bool write(const QString &file) const;

    // Reads a layout file for a grid with these columns. Nothing when the
    // file is missing, unreadable, not a layout or names none of the columns.
    static std::optional<GridLayoutState> read(const QString &file, const QList<GridColumn> &known);
};

} // namespace common
