#pragma once
// How one column of a list grid shows a field of its dataset. Lists describe
// their columns once with these and the grid does the rest: formatting,
// icons, the filter cell, sorting, sums.
#include "data/CellFormatter.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace db { class Dataset; }

namespace common {

struct GridColumn {
    enum class Kind {
        Text,      // as stored; line breaks shown as blanks
        Date,      // dd.MM.yyyy
        Time,      // HH:mm
        Money,     // the firm's money format
        Quantity,  // the firm's quantity format
        Integer,
        Map,       // a value shown as a label with an icon
        Flag,      // "True" shown "Evet" with a tick, "False" "Hayır"
        Check,     // "True"/"False" as a check box
        Notes,     // a marker when the field holds a text; the text as tool tip
        RowNumber  // "#": position of the row as shown, from 1
    };
    enum class Band { Left, Middle, Right };
    enum class Summary { None, Sum, Count };

    struct MapEntry {
        QVariant value;
        QString label;
        QIcon icon;
    };
    // The custom-drawing hook: an icon drawn before the cell's text.
    using Decoration = std::function<QIcon(const db::Dataset &ds, int row)>;

    QString caption;
    QString field;  // dataset column; empty for "#"
    int width = 100;
    Kind kind = Kind::Text;
    Band band = Band::Middle;
    QList<MapEntry> map;
    bool filterable = true;
    bool sortable = true;
    bool focusable = true;
    bool visible = true;
    std::optional<Qt::SortOrder> defaultSort; // e.g. a hidden key sorted ascending
    Summary footer = Summary::None;           // in the grid's footer
    Summary groupSummary = Summary::None;     // below each group's rows
    Decoration decoration;
    // A whole number shown with thousands dots and this word after it
    // ("1.095 Gün"); empty: the number alone.
    QString unit;
    // Where the text sits when not where its kind puts it.
    std::optional<Qt::Alignment> alignment;

    // The name the layout file and the filter know the column by.
    QString key() const { return field.isEmpty() ? caption : field.toUpper(); }

    // How the cell formatter writes the column's values as text (check
    // boxes and note markers only where a text is asked for, as in a group
    // caption).
    data::CellFormatter::Kind formatKind() const
    {
        using F = data::CellFormatter::Kind;
        switch (kind) {
        case Kind::Text:
        case Kind::Notes:
            return F::Text;
        case Kind::Date:
            return F::Date;
        case Kind::Time:
            return F::Time;
        case Kind::Money:
            return F::Money;
        case Kind::Quantity:
            return F::Quantity;
        case Kind::Integer:
        case Kind::RowNumber:
            return F::Integer;
        case Kind::Map:
            return F::Map;
        case Kind::Flag:
        case Kind::Check:
            return F::Flag;
        }
        return F::Text;
    }

    // --- building
    static GridColumn make(Kind kind, const QString &caption, const QString &field, int width)
    {
        GridColumn c;
        c.kind = kind;
        c.caption = caption;
        c.field = field;
        c.width = width;
        return c;
    }
    static GridColumn text(const QString &caption, const QString &field, int width = 100) { return make(Kind::Text, caption, field, width); }
    static GridColumn date(const QString &caption, const QString &field, int width = 80) { return make(Kind::Date, caption, field, width); }
    static GridColumn time(const QString &caption, const QString &field, int width = 50) { return make(Kind::Time, caption, field, width); }
    static GridColumn money(const QString &caption, const QString &field, int width = 90) { return make(Kind::Money, caption, field, width); }
    static GridColumn quantity(const QString &caption, const QString &field, int width = 70) { return make(Kind::Quantity, caption, field, width); }
    static GridColumn integer(const QString &caption, const QString &field, int width = 60) { return make(Kind::Integer, caption, field, width); }
    static GridColumn flag(const QString &caption, const QString &field, int width = 70) { return make(Kind::Flag, caption, field, width); }
    static GridColumn check(const QString &caption, const QString &field, int width = 60) { return make(Kind::Check, caption, field, width); }
    static GridColumn notes(const QString &caption, const QString &field, int width = 40) { return make(Kind::Notes, caption, field, width); }
    static GridColumn mapped(const QString &caption, const QString &field, QList<MapEntry> entries, int width = 90)
    {
        GridColumn c = make(Kind::Map, caption, field, width);
        c.map = std::move(entries);
        return c;
    }
    // The running row number: never sorted, filtered or focused.
    static GridColumn rowNumber(int width = 36)
    {
        GridColumn c = make(Kind::RowNumber, QStringLiteral("#"), {}, width);
        c.filterable = c.sortable = c.focusable = false;
        return c;
    }

    GridColumn &inBand(Band b) { band = b; return *this; }
    GridColumn &notFilterable() { filterable = false; return *this; }
    GridColumn &notSortable() { sortable = false; return *this; }
    GridColumn &notFocusable() { focusable = false; return *this; }
    GridColumn &hidden() { visible = false; return *this; }
    GridColumn &sortedByDefault(Qt::SortOrder order = Qt::AscendingOrder) { defaultSort = order; return *this; }
    GridColumn &withFooter(Summary s) { footer = s; return *this; }
    GridColumn &withGroupSummary(Summary s) { groupSummary = s; return *this; }
    GridColumn &withDecoration(Decoration d) { decoration = std::move(d); return *this; }
    GridColumn &withUnit(const QString &u) { unit = u; return *this; }
    GridColumn &aligned(Qt::Alignment a) { alignment = a; return *this; }
};

} // namespace common
