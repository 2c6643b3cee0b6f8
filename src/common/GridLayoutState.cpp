/*
 * Saves a grid's column layout to an INI file through QSettings and reads one back, keeping only
 * what fits the grid's known columns. write() replaces the whole file with a Layout group (version
 * and grouping) and a Columns array. read() walks that array by its numbered entries and matches
 * each key case-insensitively against the known columns. It then takes grouping, Filter and
 * Summary entries only where the column exists and the value suits it. Unusable values are dropped
 * rather than failing the read; only a file with no usable column yields nothing.
 */
#include "common/GridLayoutState.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <algorithm>

namespace common {

namespace {

// Middle, and any value the switch does not name, are written as "Middle".
QString bandName(GridColumn::Band b)
{
    switch (b) {
    case GridColumn::Band::Left:
        return QStringLiteral("Left");
    case GridColumn::Band::Right:
        return QStringLiteral("Right");
    case GridColumn::Band::Middle:
        break;
    }
    return QStringLiteral("Middle");
}

// Keys match after trimming and ignoring case, e.g. " amount " finds a column keyed "AMOUNT"; an
// empty key matches nothing. The pointer points into known, so it is valid only while that list
// lives.
const GridColumn *find(const QList<GridColumn> &known, const QString &key)
{
    const QString k = key.trimmed().toUpper();
    if (k.isEmpty())
        return nullptr;
    for (const GridColumn &c : known)
        if (c.key().toUpper() == k)
            return &c;
    return nullptr;
}

// Accepts the words QSettings writes for a bool and the digits 1 and 0, in any case; anything
// else, or no value, gives no setting.
std::optional<bool> readBool(const QVariant &v)
{
    if (!v.isValid())
        return std::nullopt;
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Non-numbers and widths of zero or less give no setting; the rest are clamped, e.g. 5 becomes 16
// and 99999 becomes 2000.
std::optional<int> readWidth(const QVariant &v)
{
    bool ok = false;
    const qlonglong w = v.toString().trimmed().toLongLong(&ok);
    if (!ok || w <= 0)
        return std::nullopt;
    return static_cast<int>(std::clamp<qlonglong>(w, GridLayoutState::MinWidth, GridLayoutState::MaxWidth));
}

// A filter the column can take: a choice column only one of its values.
std::optional<QString> readFilter(const GridColumn &c, const QString &text)
{
    if (!c.filterable || c.field.isEmpty())
        return std::nullopt;
    switch (c.kind) {
    case GridColumn::Kind::Map:
        for (const GridColumn::MapEntry &e : c.map)
            if (e.value.toString() == text)
                return text;
        return std::nullopt;
    case GridColumn::Kind::Flag:
    case GridColumn::Kind::Check:
        // Only these exact spellings are kept; any other text for a flag or check column is
        // dropped.
        if (text == QLatin1String("True") || text == QLatin1String("False"))
            return text;
        return std::nullopt;
    default:
        return text.left(GridLayoutState::MaxFilterLength);
    }
}

std::optional<GridColumn::Summary> readSummary(const QString &text)
{
    const QString v = text.trimmed().toLower();
    if (v == QLatin1String("sum"))
        return GridColumn::Summary::Sum;
    if (v == QLatin1String("count"))
        return GridColumn::Summary::Count;
    if (v == QLatin1String("none"))
        return GridColumn::Summary::None;
    return std::nullopt;
}

} // namespace

bool GridLayoutState::write(const QString &file) const
{
    const QFileInfo fi(file);
    QDir().mkpath(fi.absolutePath());
    QSettings s(file, QSettings::IniFormat);
    // Clearing removes every earlier key, including Filter and Summary settings that a hand-made
    // file may hold, since those are never written back.
    s.clear();
    s.beginGroup(QStringLiteral("Layout"));
    s.setValue(QStringLiteral("Version"), 1);
    s.setValue(QStringLiteral("Grouping"), grouping);
    s.endGroup();
    s.beginWriteArray(QStringLiteral("Columns"), static_cast<int>(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("Key"), c.key);
        s.setValue(QStringLiteral("Band"), bandName(c.band));
        // An unset width or visibility is left out, so the designed value applies when the file is
        // read again.
        if (c.width)
            s.setValue(QStringLiteral("Width"), *c.width);
        if (c.visible)
            s.setValue(QStringLiteral("Visible"), *c.visible);
    }
    s.endArray();
    s.sync();
    return s.status() == QSettings::NoError;
}

std::optional<GridLayoutState> GridLayoutState::read(const QString &file, const QList<GridColumn> &known)
{
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return std::nullopt;
    QSettings s(file, QSettings::IniFormat);
    // Only the presence of Layout/Version is checked, not its value.
    if (s.status() != QSettings::NoError || !s.contains(QStringLiteral("Layout/Version")))
        return std::nullopt;

    GridLayoutState state;
    // The column list is read by the entries the file holds, never by the
    // count it claims: "size" may say anything.
    s.beginGroup(QStringLiteral("Columns"));
    QList<int> entries;
    for (const QString &g : s.childGroups()) {
        bool ok = false;
        const int i = g.toInt(&ok);
        // Only canonical positive numbers count, e.g. "3" but not "03", "0" or "-1"; sorting them
        // keeps the file's column order.
        if (ok && i > 0 && QString::number(i) == g)
            entries << i;
    }
    std::sort(entries.begin(), entries.end());
    if (entries.size() > MaxColumnEntries)
        entries.resize(MaxColumnEntries);
    QSet<QString> seen;
    for (int i : entries) {
        if (seen.size() == known.size())
            break; // every column placed; the rest can only repeat them
        s.beginGroup(QString::number(i));
        const GridColumn *c = find(known, s.value(QStringLiteral("Key")).toString());
        // An entry that names no known column or repeats an earlier one is skipped. The band comes
        // from the known column, not from the file.
        if (c && !seen.contains(c->key())) {
            seen.insert(c->key());
            state.columns.append({c->key(), c->band, readWidth(s.value(QStringLiteral("Width"))),
                                  readBool(s.value(QStringLiteral("Visible")))});
        }
        s.endGroup();
    }
    s.endGroup();
    if (state.columns.isEmpty())
        return std::nullopt;

    for (const QString &k : s.value(QStringLiteral("Layout/Grouping")).toStringList()) {
        const GridColumn *c = find(known, k);
        // Grouping keeps only columns backed by a field, each once, in the file's order.
        if (c && !c->field.isEmpty() && !state.grouping.contains(c->key()))
            state.grouping << c->key();
    }
    s.beginGroup(QStringLiteral("Filter"));
    for (const QString &k : s.childKeys()) {
        const GridColumn *c = find(known, k);
        if (!c)
            continue;
        // Empty filters are dropped as well as unsuitable ones.
        if (auto text = readFilter(*c, s.value(k).toString()); text && !text->isEmpty())
            state.filters.insert(c->key(), *text);
    }
    s.endGroup();
    s.beginGroup(QStringLiteral("Summary"));
    for (const QString &k : s.childKeys()) {
        const GridColumn *c = find(known, k);
        if (!c)
            continue;
        if (auto summary = readSummary(s.value(k).toString()))
            state.summaries.insert(c->key(), *summary);
    }
    s.endGroup();
    return state;
}

} // namespace common
