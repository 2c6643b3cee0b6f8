// The .xlsx reader: a zip archive (ZipReader) of XML parts. Only what the first
// worksheet's cells need is read (the workbook's sheet list, its relations,
// the shared strings, the cell formats that make a number a date, the
// sheet). Every part is read as a stream through a byte cap, so a small file
// that unpacks to gigabytes stops at the cap instead of filling the memory.
#include "data/Workbook.h"
#include "data/ZipReader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QVector>
#include <QXmlStreamReader>

#include <algorithm>

namespace data {
namespace {

// The sheet's bounds: cell addresses outside them are refused while reading and read empty in
// cell(), and key() relies on column ≤ MaxColumn.
constexpr int MaxRow = 1048576;
constexpr int MaxColumn = 16384;

// Reads at most cap bytes from the source; one more and it reports the end
// of data with exceeded() set.
class CappedDevice : public QIODevice {
public:
    // Opens itself at once, so the XML reader can read from it as soon as it is built.
    CappedDevice(QIODevice *source, qint64 cap) : m_source(source), m_cap(cap) { open(QIODevice::ReadOnly); }
    bool exceeded() const { return m_exceeded; }
    // Sequential, so readers neither seek nor trust a size.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_exceeded)
            return -1;
        // Asks for at most one byte beyond the cap, which is enough to notice crossing it. With a
        // cap of 100 and 100 already read, one more byte makes m_read 101, and reading stops.
        const qint64 n = m_source->read(data, std::min(maxSize, m_cap - m_read + 1));
        if (n <= 0)
            return n == 0 && m_source->atEnd() ? -1 : n;
        m_read += n;
        if (m_read > m_cap) {
            m_exceeded = true;
            // The XML reader then sees the data end early and sets an error. readPart checks
            // exceeded() before that error, so the size message wins.
            return -1;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_source;
    qint64 m_cap;
    qint64 m_read = 0;
    bool m_exceeded = false;
};

enum class Shown { Number, Date, DateTime, Time };

// What a number format code shows: a date or time when it holds a date or
// time letter outside quoted text, escapes and [colour] sections.
Shown shownByCode(const QString &code)
{
    // A bare 'm' means minutes beside an hour or second and a month otherwise, so it is only noted
    // here and decided after the scan.
    bool date = false, time = false, month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"') {
            // Quoted literal text is skipped up to its closing quote. An unclosed quote ends the
            // scan.
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // The character after a backslash, '_' or '*' is a literal, padding or fill character,
            // never a date letter, so it is skipped.
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // [h]:mm elapsed time counts; [Red], [$-41F] do not
            if (!inside.isEmpty() && (inside.at(0) == u'h' || inside.at(0) == u'm' || inside.at(0) == u's'))
                time = true;
            if (end < 0)
                break;
            i = end;
        } else if (c == u';') {
            // Only the first section, the one for positive numbers, decides what the cell shows.
            break; // the positive section decides
        } else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'y')
                date = true;
            else if (l == u'h' || l == u's')
                time = true;
            else if (l == u'm')
                month = true;
        }
    }
    // "mm.yyyy" or "d.m" is a date, because their m has no hour or second beside it. In "hh:mm" or
    // "mm:ss" the m is minutes, so those are Time, and "d.m.yy h:mm" is DateTime. "0.00" sets no
    // flag and is Number.
    if (month && !time)
        date = true;
    if (date && time)
        return Shown::DateTime;
    if (date)
        return Shown::Date;
    return time ? Shown::Time : Shown::Number;
}

Shown shownByBuiltIn(int id)
{
    // These ranges are the built-in date, date-time and time formats this reader recognises. Any
    // other id, unless a numFmt of the styles part redefines it, reads as a number.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return Shown::Date;
    if (id == 22)
        return Shown::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47))
        return Shown::Time;
    return Shown::Number;
}

bool isWholeNumber(const QString &text)
{
    // up to 15 digits: exact in a double as well
    const qsizetype start = text.startsWith(u'-') ? 1 : 0;
    // 1 to 15 digits after an optional minus; "-" alone fails.
    if (text.size() - start < 1 || text.size() - start > 15)
        return false;
    // isDigit also accepts non-ASCII digits, which toLongLong would not read, hence the check for
    // a code above 127.
    for (qsizetype i = start; i < text.size(); ++i)
        if (!text.at(i).isDigit() || text.at(i).unicode() > 127)
            return false;
    return true;
}

class XlsxWorkbook : public Workbook {
public:
    // Everything is read here, in this order. The workbook part names the other parts. Formats and
    // shared strings must exist before the sheet, because cells refer to both by index.
    XlsxWorkbook(const QString &path, const Limits &limits)
        : m_zip(path), m_limits(limits), m_name(QFileInfo(path).fileName())
    {
        QString why;
        if (!m_zip.open(&why))
            fail(QStringLiteral("açılamadı: %1.").arg(why));
        readWorkbook();
        if (!m_stylesPart.isEmpty())
            readStyles();
        if (!m_stringsPart.isEmpty())
            readSharedStrings();
        readSheet();
        // Only m_cells is used after construction, so the shared strings and formats are dropped
        // to free their memory.
        m_shared.clear();
        m_shown.clear();
    }

    QString cell(int row, int column) const override
    {
        // Checked first because key() gives each address a distinct number only while column ≤
        // MaxColumn. For example, key(2, 1) is 2*16385+1 = 32771.
        if (row < 1 || column < 1 || row > MaxRow || column > MaxColumn)
            return QString();
        return m_cells.value(key(row, column));
    }
    int rowCount() const override { return m_rows; }
    void close() override
    {
        // After this cell() reads empty and rowCount() reads 0.
        m_cells.clear();
        m_rows = 0;
    }

private:
    static quint64 key(int row, int column) { return quint64(row) * (MaxColumn + 1) + quint64(column); }

    [[noreturn]] void fail(const QString &why) const
    {
        throw WorkbookError(QStringLiteral("\"%1\" %2").arg(m_name, why));
    }

    // Streams one part of the archive through the reader; false when the
    // part is not there.
    template <typename Handler>
    bool readPart(const QString &part, bool required, Handler &&handle)
    {
        // A missing optional part returns false without running the handler; a missing required
        // part is an error.
        if (!m_zip.contains(part)) {
            if (required)
                fail(QStringLiteral("okunamadı: çalışma kitabının \"%1\" bölümü yok.").arg(part));
            return false;
        }
        // The declared size is refused before anything is unpacked. Because that size is only what
        // the archive claims, the stream is also capped below.
        if (m_zip.declaredSize(part) > m_limits.partBytes)
            tooBig();
        QString why;
        const std::unique_ptr<ZipReader::Entry> entry = m_zip.openEntry(part, &why);
        if (!entry)
            fail(QStringLiteral("okunamadı: \"%1\" bölümü %2.").arg(part, why));
        CappedDevice capped(entry.get(), m_limits.partBytes);
        QXmlStreamReader xml(&capped);
        handle(xml);
        // Checked before the archive error and the XML error, since cutting the stream at the cap
        // also causes both of them.
        if (capped.exceeded())
            tooBig();
        if (entry->failed())
            fail(QStringLiteral("okunamadı: \"%1\" bölümü bozuk.").arg(part));
        if (xml.hasError())
            fail(QStringLiteral("okunamadı: \"%1\" bölümü bozuk (satır %2: %3).")
                     .arg(part)
                     .arg(xml.lineNumber())
                     .arg(xml.errorString()));
        return true;
    }

    [[noreturn]] void tooBig() const
    {
        fail(QStringLiteral("çok büyük: bir bölümü açıldığında %1 MB'ı geçiyor.").arg(m_limits.partBytes / (1024 * 1024)));
    }

    // One running total for shared strings and for the other cell texts, checked against textChars
    // after each addition.
    void chargeText(qsizetype chars)
    {
        m_chars += chars;
        if (m_chars > m_limits.textChars)
            fail(QStringLiteral("çok büyük: %1 milyon karakterden fazla metin tutuyor.").arg(m_limits.textChars / 1000000));
    }

    // The part a relation points at, from the folder of the part that has it.
    static QString resolve(const QString &fromFolder, const QString &target)
    {
        // A target starting with '/' is taken from the archive root; any other target is joined to
        // the owner's folder. resolve("xl/", "worksheets/sheet1.xml") gives
        // "xl/worksheets/sheet1.xml". A target that climbs above the root, like "xl/" + "../../x",
        // cleans to "../x" and comes back empty.
        QString path = target.startsWith(u'/') ? target.mid(1) : fromFolder + target;
        path = QDir::cleanPath(path);
        return path.startsWith(QStringLiteral("../")) ? QString() : path;
    }

    static QString folderOf(const QString &part)
    {
        const qsizetype slash = part.lastIndexOf(u'/');
        return slash < 0 ? QString() : part.left(slash + 1);
    }

    static QString relsOf(const QString &part)
    {
        // relsOf("xl/workbook.xml") gives "xl/_rels/workbook.xml.rels", and relsOf("a.xml") gives
        // "_rels/a.xml.rels".
        return folderOf(part) + QStringLiteral("_rels/") + part.mid(folderOf(part).size()) + QStringLiteral(".rels");
    }

    // Relation id -> (type, target part) of one .rels part.
    QHash<QString, QPair<QString, QString>> readRelations(const QString &owner, const QString &relsPart)
    {
        QHash<QString, QPair<QString, QString>> out;
        readPart(relsPart, false, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"Relationship") {
                    const auto a = xml.attributes();
                    // External relations point outside the archive and are never followed.
                    if (a.value(QLatin1StringView("TargetMode")) == u"External")
                        continue;
                    out.insert(a.value(QLatin1StringView("Id")).toString(),
                               {a.value(QLatin1StringView("Type")).toString(), resolve(folderOf(owner), a.value(QLatin1StringView("Target")).toString())});
                }
            }
        });
        return out;
    }

    void readWorkbook()
    {
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        // The root relations name the main document. Without such a relation the usual
        // "xl/workbook.xml" is tried; with several, the last wins.
        for (const auto &rel : readRelations(QString(), QStringLiteral("_rels/.rels")))
            if (rel.first.endsWith(QStringLiteral("/officeDocument")) && !rel.second.isEmpty())
                workbookPart = rel.second;

        QString firstSheetId;
        readPart(workbookPart, true, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == u"workbookPr") {
                    const auto v = xml.attributes().value(QLatin1StringView("date1904"));
                    // Both "1" and "true" switch on the 1904 date system used by dateText.
                    m_1904 = v == u"1" || v == u"true";
                } else if (xml.name() == u"sheet" && firstSheetId.isEmpty()) {
                    // The sheet's relation id is its namespaced "id" attribute. Without one, "?"
                    // still marks that a sheet was seen; it matches no relation, so the lookup
                    // below falls back to worksheets/sheet1.xml.
                    for (const QXmlStreamAttribute &a : xml.attributes())
                        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                            firstSheetId = a.value().toString();
                    if (firstSheetId.isEmpty())
                        firstSheetId = QStringLiteral("?");
                }
            }
        });
        if (firstSheetId.isEmpty())
            fail(QStringLiteral("okunamadı: çalışma kitabında sayfa yok."));

        const auto rels = readRelations(workbookPart, relsOf(workbookPart));
        const QString folder = folderOf(workbookPart);
        m_sheetPart = rels.value(firstSheetId).second;
        if (m_sheetPart.isEmpty())
            m_sheetPart = folder + QStringLiteral("worksheets/sheet1.xml");
        // The usual names are the defaults; any sharedStrings or styles relation of the workbook
        // overrides them.
        m_stringsPart = folder + QStringLiteral("sharedStrings.xml");
        m_stylesPart = folder + QStringLiteral("styles.xml");
        for (const auto &rel : rels) {
            if (rel.first.endsWith(QStringLiteral("/sharedStrings")))
                m_stringsPart = rel.second;
            else if (rel.first.endsWith(QStringLiteral("/styles")))
                m_stylesPart = rel.second;
        }
    }

    void readStyles()
    {
        QHash<int, Shown> custom;
        QVector<int> xfFormats;
        readPart(m_stylesPart, false, [&](QXmlStreamReader &xml) {
            bool inCellXfs = false;
            while (!xml.atEnd()) {
                xml.readNext();
                // xf elements also appear outside cellXfs; only those inside it are counted, so an
                // xf's position equals the style number s that cells use.
                if (xml.isEndElement() && xml.name() == u"cellXfs")
                    inCellXfs = false;
                if (!xml.isStartElement())
                    continue;
                const auto a = xml.attributes();
                if (xml.name() == u"numFmt") {
                    // A custom format code is classified once here. It replaces the built-in
                    // meaning of the same id when m_shown is built below.
                    custom.insert(a.value(QLatin1StringView("numFmtId")).toInt(), shownByCode(a.value(QLatin1StringView("formatCode")).toString()));
                } else if (xml.name() == u"cellXfs") {
                    inCellXfs = true;
                } else if (inCellXfs && xml.name() == u"xf") {
                    // The number of formats is capped by the cell limit, so a crafted styles part
                    // cannot grow the list without bound.
                    if (xfFormats.size() >= m_limits.cells)
                        fail(QStringLiteral("okunamadı: hücre biçimleri sınırı aşıyor."));
                    xfFormats.append(a.value(QLatin1StringView("numFmtId")).toInt());
                }
            }
        });
        m_shown.reserve(xfFormats.size());
        for (int id : std::as_const(xfFormats))
            m_shown.append(custom.contains(id) ? custom.value(id) : shownByBuiltIn(id));
    }

    // The text of a rich or plain string item (<si> or <is>), leaving out
    // phonetic runs; the reader stands on the item's start.
    QString itemText(QXmlStreamReader &xml)
    {
        // Phonetic runs (rPh) are skipped, and the text of every other t element is joined in
        // order. Text longer than one cell can hold stops the read.
        const QString item = xml.name().toString();
        QString text;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == item)
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"rPh")
                xml.skipCurrentElement();
            else if (xml.name() == u"t")
                text += xml.readElementText();
            if (text.size() > 32767) // what one cell can hold
                fail(QStringLiteral("okunamadı: bir hücrenin metni çok uzun."));
        }
        return text;
    }

    void readSharedStrings()
    {
        readPart(m_stringsPart, false, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"si") {
                    // The position of each item is the index a t="s" cell refers to. Their count
                    // is capped like the cells themselves.
                    if (m_shared.size() >= m_limits.cells)
                        fail(QStringLiteral("çok büyük: %1 hücreden fazlasını tutuyor.").arg(m_limits.cells));
                    m_shared.append(itemText(xml));
                    chargeText(m_shared.last().size());
                }
            }
        });
    }

    // "B12" -> row 12, column 2; false when it is no cell address.
    static bool parseRef(QStringView ref, int *row, int *column)
    {
        qsizetype i = 0;
        int col = 0;
        // At most three ASCII letters: "B12" gives column 2 and row 12, "AB1" gives column 28. A
        // fourth letter is then not a digit and the address fails.
        while (i < ref.size() && ref.at(i).isLetter() && i < 3) {
            const char16_t c = QChar::toUpper(ref.at(i).unicode());
            if (c < u'A' || c > u'Z')
                return false;
            col = col * 26 + (c - u'A' + 1);
            ++i;
        }
        bool ok = false;
        const int r = ref.mid(i).toInt(&ok);
        // The check that a digit follows the letters refuses "B+12" or "B 12", which toInt would
        // otherwise read. A letters-only address fails because toInt of an empty text is not ok.
        if (i == 0 || !ok || r < 1 || r > MaxRow || col > MaxColumn || !ref.at(i).isDigit())
            return false;
        *row = r;
        *column = col;
        return true;
    }

    QString valueText(const QString &type, int style, const QString &v) const
    {
        // A shared-string index outside the list is an error rather than an empty cell.
        if (type == u"s") {
            bool ok = false;
            const int i = v.toInt(&ok);
            if (!ok || i < 0 || i >= m_shared.size())
                fail(QStringLiteral("okunamadı: bir hücre olmayan bir metne bağlı."));
            return m_shared.at(i);
        }
        if (type == u"str" || type == u"e" || type == u"inlineStr")
            return v;
        // Any value other than "1" reads as False.
        if (type == u"b")
            return v == u"1" ? QStringLiteral("True") : QStringLiteral("False");
        // An empty value gives an empty text, which readSheet does not store.
        if (v.isEmpty())
            return QString();
        if (type == u"d") {
            const QDateTime at = QDateTime::fromString(v, Qt::ISODate);
            if (!at.isValid())
                return v;
            return at.time() == QTime(0, 0) ? at.date().toString(QStringLiteral("dd.MM.yyyy"))
                                            : at.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        }
        // A style number outside the format list, or no style, reads as a plain number.
        const Shown shown = style >= 0 && style < m_shown.size() ? m_shown.at(style) : Shown::Number;
        // Whole numbers skip the double, so "5321234567" keeps every digit. A non-negative one is
        // normalised through toLongLong; a negative one is returned as written.
        if (shown == Shown::Number && isWholeNumber(v))
            return v.startsWith(u'-') ? v : QString::number(v.toLongLong()); // exact, whatever its length
        bool ok = false;
        const double number = v.toDouble(&ok);
        // A number cell that does not parse makes the whole file fail rather than reading empty.
        if (!ok)
            fail(QStringLiteral("okunamadı: bir sayı hücresinde \"%1\" var.").arg(v.left(40)));
        switch (shown) {
        case Shown::Date:
            return dateText(number, DateShown::Date, m_1904);
        case Shown::DateTime:
            return dateText(number, DateShown::DateTime, m_1904);
        case Shown::Time:
            return dateText(number, DateShown::Time, m_1904);
        case Shown::Number:
            break;
        }
        return numberText(number);
    }

    void readSheet()
    {
        readPart(m_sheetPart, true, [&](QXmlStreamReader &xml) {
            int row = 0, column = 0;
            while (!xml.atEnd()) {
                xml.readNext();
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == u"row") {
                    const auto r = xml.attributes().value(QLatin1StringView("r"));
                    bool ok = true;
                    // A row without r is the one after the previous row. The column resets, so
                    // cells without r count from column 1.
                    row = r.isEmpty() ? row + 1 : r.toInt(&ok);
                    if (!ok || row < 1 || row > MaxRow)
                        fail(QStringLiteral("okunamadı: geçersiz satır numarası \"%1\".").arg(r.left(20)));
                    column = 0;
                } else if (xml.name() == u"c") {
                    const auto a = xml.attributes();
                    const auto ref = a.value(QLatin1StringView("r"));
                    // A cell without r takes the next column of its row. With r, parseRef sets
                    // both row and column, and later cells without r continue from there.
                    if (ref.isEmpty()) {
                        ++column;
                        if (row < 1 || column > MaxColumn)
                            fail(QStringLiteral("okunamadı: yeri belirsiz bir hücre var."));
                    } else if (!parseRef(ref, &row, &column)) {
                        fail(QStringLiteral("okunamadı: geçersiz hücre adresi \"%1\".").arg(ref.left(20)));
                    }
                    const QString type = a.value(QLatin1StringView("t")).toString();
                    const int style = a.hasAttribute(QLatin1StringView("s")) ? a.value(QLatin1StringView("s")).toInt() : -1;
                    QString raw;
                    while (!xml.atEnd()) {
                        xml.readNext();
                        if (xml.isEndElement() && xml.name() == u"c")
                            break;
                        if (!xml.isStartElement())
                            continue;
                        // Only v (the stored value) and is (an inline string) are read; every
                        // other child element is skipped.
                        if (xml.name() == u"v")
                            raw = xml.readElementText();
                        else if (xml.name() == u"is")
                            raw = itemText(xml);
                        else
                            xml.skipCurrentElement();
                        if (raw.size() > 32767)
                            fail(QStringLiteral("okunamadı: bir hücrenin metni çok uzun."));
                    }
                    // Returns on an XML error without storing the cell; readPart then reports the
                    // error.
                    if (xml.hasError())
                        return;
                    const QString text = valueText(type, style, raw);
                    // Blank cells are not stored, so m_rows is the last row with a non-empty cell.
                    if (text.isEmpty())
                        continue;
                    if (m_cells.size() >= m_limits.cells)
                        fail(QStringLiteral("çok büyük: %1 hücreden fazlasını tutuyor.").arg(m_limits.cells));
                    // A shared string was charged once when it was read, so repeating it in many
                    // cells costs no more text.
                    if (type != u"s") // shared strings were counted once
                        chargeText(text.size());
                    // A later cell at the same address replaces the earlier one.
                    m_cells.insert(key(row, column), text);
                    m_rows = std::max(m_rows, row);
                }
            }
        });
    }

    ZipReader m_zip;
    Limits m_limits;
    QString m_name;
    QString m_sheetPart, m_stringsPart, m_stylesPart;
    bool m_1904 = false;
    // Filled during construction and cleared at its end, together with m_shown.
    QVector<QString> m_shared;
    QVector<Shown> m_shown;
    QHash<quint64, QString> m_cells;
    // Text characters charged so far, against m_limits.textChars.
    qint64 m_chars = 0;
    int m_rows = 0;
};

} // namespace

namespace detail {
std::unique_ptr<Workbook> openXlsx(const QString &path, const Workbook::Limits &limits)
{
    return std::make_unique<XlsxWorkbook>(path, limits);
}
} // namespace detail

} // namespace data
