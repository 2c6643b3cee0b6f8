/*
 * Lays out a template's bands over a ReportData into pages of placed items, then paints those
 * items. Evaluator replaces the bracketed tags in texts with page numbers, date and time, field
 * values, and SUM or COUNT results. It reads each dataset at its current row and can limit totals
 * to a row range, then formats the result. Layout walks the bands: on every new page the title
 * (first page only) and page headers, then the data section, then the summary bands. It moves y
 * down and breaks the page whenever a band does not fit above the page footers. The total page
 * count is inserted only after every page exists. paintPage turns the millimetre rectangles into
 * device pixels and draws the items; pageImage does the same into a white image at a given dpi.
 */
#include "report/Renderer.h"

#include "db/Decimal.h"
#include "db/Values.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>

namespace report {

namespace {

// Stands for the page count until every page is made.
const QString kPagesMark = QStringLiteral("\u0001PAGES\u0001");

// The rows first..last of one dataset that SUM and COUNT are limited to. The default, with no
// dataset and last -1, matches no dataset.
struct Range {
    QString dataset; // upper case; empty: none
    int first = 0, last = -1;
};

// Holds the per-render state that tag evaluation reads: the current row of each dataset, the group
// range, the page number and the render time.
class Evaluator {
public:
    Evaluator(const ReportData &d, QStringList *w) : data(d), warnings(w) {}

    const ReportData &data;
    QStringList *warnings;
    // A dataset with no entry is read at row 0.
    QHash<QString, int> current; // upper-case dataset name -> row
    Range range;
    int page = 1;
    // Layout overwrites this with the render's time, so every page shows the same date and time.
    QDateTime now = QDateTime::currentDateTime();

    // Keeps warnings unique, so an expression that fails on every row warns only once. With a null
    // list, warnings are dropped.
    void warn(const QString &w) const
    {
        if (warnings && !warnings->contains(w))
            *warnings << w;
    }

    int rowOf(const DataSet &ds) const { return current.value(ds.name.toUpper(), 0); }

    // A dataset and field, or nullptr with a warning.
    const DataSet *lookup(const QString &set, const QString &field, const QString &expr) const
    {
        const DataSet *ds = data.find(set);
        if (!ds) {
            warn(QStringLiteral("Veri kümesi bulunamadı: %1").arg(expr));
            return nullptr;
        }
        // An unbound name has no fields at all: it just gives nothing.
        if (!field.isEmpty() && !ds->fields.isEmpty() && ds->fieldIndex(field) < 0) {
            warn(QStringLiteral("Alan bulunamadı: %1").arg(expr));
            return nullptr;
        }
        return ds;
    }

    // Decimal cells are added exactly as db::Decimal. Any other numeric cell turns the result into
    // a double, with the decimal total added on at the end. Example: 1.50 and 2.25 as decimals
    // plus 1 as a double give the double 4.75. With no numeric cell the result is qint64 0.
    QVariant sum(const DataSet &ds, const QString &field) const
    {
        int first = 0, last = int(ds.rows.size()) - 1;
        if (range.dataset == ds.name.toUpper()) {
            first = range.first;
            last = range.last;
        }
        const int col = ds.fieldIndex(field);
        if (col < 0)
            return {};
        std::optional<db::Decimal> dec;
        double dbl = 0;
        bool isDouble = false;
        // The row-count bound also covers a range that runs past the last row.
        for (int r = first; r <= last && r < ds.rows.size(); ++r) {
            const QVariant v = ds.rows[r].value(col);
            if (auto d = db::toDecimal(v)) {
                dec = dec ? *dec + *d : *d;
            } else if (auto n = data::CellFormatter::numberOf(v)) {
                dbl += *n;
                isDouble = true;
            }
        }
        if (isDouble)
            return dbl + (dec ? dec->toDouble() : 0);
        return dec ? QVariant::fromValue(*dec) : QVariant(qint64(0));
    }

    // The value of one tag's expression; formatKind names the format the
    // value suggests when the object has none.
    QVariant value(const QString &rawExpr, bool *isPageMark) const
    {
        // "SUM(Lines."Amount")" captures SUM, Lines and Amount, while "COUNT(Lines)" captures no
        // field. The quotes are optional and letter case is ignored. The field reference pattern
        // below is case-sensitive, but only for the aggregate words it never has to match.
        static const QRegularExpression agg(QStringLiteral(R"re(^(SUM|COUNT)\s*\(\s*([A-Za-z_][\w]*)\s*(?:\.\s*"?([^"\)]+?)"?)?\s*\)$)re"),
                                            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression ref(QStringLiteral(R"re(^([A-Za-z_][\w]*)\s*\.\s*"?([^"]+?)"?$)re"));
        const QString expr = rawExpr.trimmed();
        const QString up = expr.toUpper();
        if (up == QLatin1String("PAGE") || up == QLatin1String("PAGE#"))
            return page;
        if (up == QLatin1String("PAGES") || up == QLatin1String("TOTALPAGES#")) {
            *isPageMark = true;
            return kPagesMark;
        }
        if (up == QLatin1String("DATE"))
            return now.date();
        if (up == QLatin1String("TIME"))
            return now.time();
        if (const auto m = agg.match(expr); m.hasMatch()) {
            const bool isSum = m.captured(1).toUpper() == QLatin1String("SUM");
            const DataSet *ds = lookup(m.captured(2), isSum ? m.captured(3) : QString(), expr);
            if (!ds)
                return {};
            if (!isSum) {
                // Inside a group footer COUNT counts only the group's rows: a range of 3..5 gives
                // 3.
                if (range.dataset == ds->name.toUpper())
                    return qint64(range.last - range.first + 1);
                return qint64(ds->rows.size());
            }
            return sum(*ds, m.captured(3));
        }
        if (const auto m = ref.match(expr); m.hasMatch()) {
            const DataSet *ds = lookup(m.captured(1), m.captured(2), expr);
            if (!ds)
                return {};
            return ds->value(rowOf(*ds), m.captured(2));
        }
        warn(QStringLiteral("Anlaşılmayan ifade: [%1]").arg(expr));
        return {};
    }

    // Numbers come from the grid's formats, which end in a blank for the
    // grid's right edge; a report aligns them itself.
    QString format(const QVariant &v, const QString &fmt) const { return formatPadded(v, fmt).trimmed(); }

    QString formatPadded(const QVariant &v, const QString &fmt) const
    {
        using K = data::CellFormatter::Kind;
        const data::CellFormatter &f = data.formatter;
        if (fmt == QLatin1String("money"))
            return f.text(K::Money, v);
        if (fmt == QLatin1String("quantity"))
            return f.text(K::Quantity, v);
        if (fmt == QLatin1String("date"))
            return f.text(K::Date, v);
        if (fmt == QLatin1String("time"))
            return f.text(K::Time, v);
        if (fmt == QLatin1String("datetime"))
            return (f.text(K::Date, v) + u' ' + f.text(K::Time, v)).trimmed();
        if (fmt == QLatin1String("integer"))
            return f.text(K::Integer, v);
        if (fmt == QLatin1String("flag"))
            return f.text(K::Flag, v);
        if (fmt == QLatin1String("text"))
            return data::CellFormatter::isNull(v) ? QString() : v.toString();
        // auto: by the value's own type; decimals of six places are money,
        // of fewer places quantities (the schema's two kinds of numbers).
        if (data::CellFormatter::isNull(v))
            return {};
        // A decimal with scale 5 or more is formatted as money, and one with a smaller scale as a
        // quantity. Example: scale 6 is money, scale 3 is a quantity.
        if (v.typeId() == qMetaTypeId<db::Decimal>())
            return f.text(v.value<db::Decimal>().scale() >= 5 ? K::Money : K::Quantity, v);
        switch (v.typeId()) {
        case QMetaType::QDate:
            return f.text(K::Date, v);
        case QMetaType::QTime:
            return f.text(K::Time, v);
        case QMetaType::QDateTime:
            return (f.text(K::Date, v) + u' ' + f.text(K::Time, v)).trimmed();
        case QMetaType::Double:
            return f.text(K::Money, v);
        // Byte arrays, such as pictures, print as nothing.
        case QMetaType::QByteArray:
            return {};
        default:
            return v.toString();
        }
    }

    // Copies the text and replaces each [expr] with its formatted value. An unclosed "[" copies
    // the rest verbatim, and brackets do not nest: "[a[b]" evaluates "a[b". Example: "Sayfa
    // [PAGE]/[PAGES]" on page 2 gives "Sayfa 2/" followed by the pages mark.
    QString text(const QString &text, const QString &fmt) const
    {
        QString out;
        int i = 0;
        while (i < text.size()) {
            const int open = text.indexOf(u'[', i);
            if (open < 0) {
                out += text.mid(i);
                break;
            }
            const int close = text.indexOf(u']', open + 1);
            if (close < 0) {
                out += text.mid(i);
                break;
            }
            out += text.mid(i, open - i);
            bool mark = false;
            const QVariant v = value(text.mid(open + 1, close - open - 1), &mark);
            out += mark ? v.toString() : format(v, fmt);
            i = close + 1;
        }
        return out;
    }

    // A bare expression with no brackets, used by pictures and check boxes.
    QVariant fieldValue(const QString &field) const
    {
        bool mark = false;
        return value(field, &mark);
    }
};

// Positions are in millimetres. y is measured from the page's top margin, and each band's objects
// are offset by the margins plus y.
class Layout {
public:
    // ev receives &out.warnings. This works because out is declared before ev, so out is built
    // first; reordering those members would hand ev a pointer into an unbuilt object.
    Layout(const Template &t, const ReportData &d, const QDateTime &now) : t(t), ev(d, &out.warnings)
    {
        ev.now = now;
        out.page = t.page;
        for (const Band &b : t.bands) {
            if (b.kind == Band::Kind::PageFooter)
                footerHeight += b.height;
        }
    }

    // The summary bands come after all the data, then the last page's footers. Only then is the
    // page count known and put in place of every mark.
    RenderedReport run()
    {
        startPage();
        dataSection();
        for (const Band &b : t.bands)
            if (b.kind == Band::Kind::Summary)
                put(b);
        finishPage();
        const QString count = QString::number(out.pages.size());
        for (RenderedPage &p : out.pages)
            for (RenderItem &it : p.items)
                it.text.replace(kPagesMark, count);
        return out;
    }

private:
    // The y at which the page footers begin. Example: a content height of 270 with footers
    // totalling 15 gives 255.
    double limit() const { return t.page.contentHeight() - footerHeight; }

    // ev.page is set to the page's 1-based number before any band is placed, so [PAGE] in the
    // headers is already right.
    void startPage()
    {
        out.pages << RenderedPage{};
        ev.page = int(out.pages.size());
        y = 0;
        // the report's title comes first on the first page, above the page header
        if (out.pages.size() == 1)
            for (const Band &b : t.bands)
                if (b.kind == Band::Kind::ReportTitle)
                    place(b);
        for (const Band &b : t.bands)
            if (b.kind == Band::Kind::PageHeader)
                place(b);
        headerEnd = y;
    }

    // Footers go at the reserved bottom area, however far the content got, one below another.
    void finishPage()
    {
        y = limit();
        for (const Band &b : t.bands)
            if (b.kind == Band::Kind::PageFooter)
                place(b);
    }

    // The page breaks only when the band does not fit and something besides the headers is already
    // on the page. A band taller than the free space is therefore placed anyway, overrunning the
    // page, instead of opening empty pages forever. Example: with a limit of 255, y of 250 and a
    // band height of 8, 258 > 255.001, so a new page starts. The 0.001 absorbs rounding.
    void put(const Band &b)
    {
        if (y + b.height > limit() + 0.001 && y > headerEnd + 0.001) {
            finishPage();
            startPage();
        }
        place(b);
    }

    // Places a band at y with no break check; the title, headers and footers come here directly.
    void place(const Band &b)
    {
        // Numbers every placed band, so the items of one printed band can be told apart from the
        // next.
        ++bandSeq;
        const double left = t.page.left;
        const double top = t.page.top + y;
        for (const ReportObject &o : b.objects) {
            RenderItem it;
            it.kind = o.kind;
            it.rect = QRectF(left + o.x, top + o.y, o.w, o.h);
            it.fontFamily = o.fontFamily.isEmpty() ? t.page.fontFamily : o.fontFamily;
            it.fontSize = o.fontSize > 0 ? o.fontSize : t.page.fontSize;
            it.bold = o.bold;
            it.italic = o.italic;
            it.underline = o.underline;
            it.align = o.align;
            it.valign = o.valign;
            it.wordWrap = o.wordWrap;
            it.frame = o.frame;
            it.lineWidth = o.lineWidth;
            it.color = o.color;
            it.fill = o.fill;
            it.band = bandSeq;
            switch (o.kind) {
            case ReportObject::Kind::Text:
                it.text = ev.text(o.text, o.format);
                break;
            case ReportObject::Kind::Picture: {
                const QVariant v = ev.fieldValue(o.field);
                // Only byte arrays are decoded. Any other value leaves a null image, which paints
                // nothing.
                if (v.typeId() == QMetaType::QByteArray)
                    it.image = QImage::fromData(v.toByteArray());
                break;
            }
            case ReportObject::Kind::CheckBox:
                it.checked = data::CellFormatter::isTrue(ev.fieldValue(o.field));
                break;
            default:
                break;
            }
            out.pages.last().items << it;
        }
        y += b.height;
    }

    // Group headers, data bands and group footers in the order of the file:
    // the headers before a master band group its rows, the detail bands and
    // footers after it belong to it.
    void dataSection()
    {
        QList<const Band *> headers;
        for (int i = 0; i < t.bands.size(); ++i) {
            const Band &b = t.bands[i];
            if (b.kind == Band::Kind::GroupHeader) {
                headers << &b;
            } else if (b.kind == Band::Kind::MasterData || b.kind == Band::Kind::DetailData) {
                QList<const Band *> details, footers;
                int j = i + 1;
                for (; j < t.bands.size(); ++j) {
                    const Band &n = t.bands[j];
                    if (n.kind == Band::Kind::DetailData && footers.isEmpty() && b.kind == Band::Kind::MasterData)
                        details << &n;
                    else if (n.kind == Band::Kind::GroupFooter)
                        footers << &n;
                    else if (n.kind == Band::Kind::GroupHeader || n.kind == Band::Kind::MasterData
                             || n.kind == Band::Kind::DetailData)
                        break;
                }
                master(b, headers, details, footers);
                headers.clear();
                i = j - 1;
            } else if (b.kind == Band::Kind::GroupFooter) {
                put(b); // a footer without a data band before it
            }
        }
    }

    void master(const Band &m, const QList<const Band *> &headers, const QList<const Band *> &details,
                const QList<const Band *> &footers)
    {
        // An unbound data band is printed once, together with its group headers, details and
        // footers.
        if (m.dataset.isEmpty()) { // not bound: printed once
            for (const Band *h : headers)
                put(*h);
            put(m);
            for (const Band *d : details)
                detail(*d);
            for (const Band *f : footers)
                put(*f);
            return;
        }
        const DataSet *ds = ev.data.find(m.dataset);
        if (!ds) {
            ev.warn(QStringLiteral("Veri kümesi bulunamadı: %1").arg(m.dataset));
            return;
        }
        const QString key = ds->name.toUpper();
        // keys holds each header level's last key, and starts holds the first row of that level's
        // open group.
        const int n = int(headers.size());
        QVector<QString> keys(n);
        QVector<int> starts(n, 0);
        // Footers pair with headers from the innermost outwards. With 2 headers and 3 footers,
        // footer 0 closes level 1, footer 1 closes level 0 and footer 2 (level -1) closes the
        // whole list. Only levels at fromLevel or deeper close. The current row is the group's
        // last row, and the range limits SUM and COUNT to that group.
        auto closeGroups = [&](int fromLevel, int lastRow) {
            // footer j closes header n-1-j: the innermost group first
            for (int j = 0; j < footers.size(); ++j) {
                const int level = n - 1 - j;
                if (level < fromLevel && level >= 0)
                    continue;
                if (level < 0 && lastRow < int(ds->rows.size()) - 1)
                    continue; // a footer of the whole list only at its end
                ev.current[key] = lastRow;
                ev.range = Range{key, level >= 0 ? starts[level] : 0, lastRow};
                put(*footers[j]);
            }
            ev.range = Range{};
        };
        for (int r = 0; r < ds->rows.size(); ++r) {
            ev.current[key] = r;
            // The outermost level whose key changed; every level inside it restarts too. Example:
            // keys going from (A,x) to (A,y) give 1, which closes level 1's group and prints
            // header 1 again.
            int changed = n;
            for (int l = 0; l < n; ++l) {
                const QString k = ev.text(headers[l]->condition, QStringLiteral("text"));
                if (r == 0 || k != keys[l]) {
                    changed = std::min(changed, l);
                }
                keys[l] = k;
            }
            if (r == 0)
                changed = 0;
            if (r > 0 && changed < n)
                closeGroups(changed, r - 1);
            // closeGroups moved the current row back to r - 1, so it is set to r again before the
            // headers print.
            ev.current[key] = r;
            for (int l = changed; l < n; ++l) {
                starts[l] = r;
                put(*headers[l]);
            }
            put(m);
            for (const Band *d : details)
                detail(*d);
        }
        // With no rows, group headers and group footers are skipped. Only footers past the header
        // count print, and their totals come to 0.
        if (!ds->rows.isEmpty()) {
            closeGroups(0, int(ds->rows.size()) - 1);
        } else {
            // footers of the whole list (totals) print without rows too
            for (int j = n; j < footers.size(); ++j)
                put(*footers[j]);
        }
    }

    // Prints one band for every row of its dataset each time it is called. Afterwards the current
    // row is dropped, so later tags read row 0.
    void detail(const Band &d)
    {
        const DataSet *ds = ev.data.find(d.dataset);
        if (!ds) {
            if (!d.dataset.isEmpty())
                ev.warn(QStringLiteral("Veri kümesi bulunamadı: %1").arg(d.dataset));
            return;
        }
        for (int r = 0; r < ds->rows.size(); ++r) {
            ev.current[ds->name.toUpper()] = r;
            put(d);
        }
        ev.current.remove(ds->name.toUpper());
    }

    const Template &t;
    RenderedReport out;
    Evaluator ev;
    double footerHeight = 0;
    double y = 0;
    double headerEnd = 0;
    int bandSeq = 0;
};

int alignFlags(const RenderItem &it)
{
    int f = 0;
    switch (it.align) {
    case ReportObject::Align::Left:
        f |= Qt::AlignLeft;
        break;
    case ReportObject::Align::Center:
        f |= Qt::AlignHCenter;
        break;
    case ReportObject::Align::Right:
        f |= Qt::AlignRight;
        break;
    }
    switch (it.valign) {
    case ReportObject::VAlign::Top:
        f |= Qt::AlignTop;
        break;
    case ReportObject::VAlign::Center:
        f |= Qt::AlignVCenter;
        break;
    case ReportObject::VAlign::Bottom:
        f |= Qt::AlignBottom;
        break;
    }
    if (it.wordWrap)
        f |= Qt::TextWordWrap;
    return f;
}

} // namespace

QString evaluateText(const QString &text, const QString &format, const ReportData &data, QStringList *warnings)
{
    Evaluator ev(data, warnings);
    return ev.text(text, format);
}

RenderedReport render(const Template &t, const ReportData &data, const QDateTime &now)
{
    Layout l(t, data, now);
    return l.run();
}

// A page index out of range draws nothing. save/restore hands the caller's painter back unchanged.
void paintPage(const RenderedReport &r, int page, QPainter &p)
{
    if (page < 0 || page >= r.pages.size())
        return;
    const double dpi = p.device()->logicalDpiX();
    // Millimetres to device pixels. Example: at 96 dpi k is about 3.78, so 10 mm becomes 37.8 px.
    const double k = dpi / 25.4;
    auto px = [k](const QRectF &mm) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const RenderItem &it : r.pages[page].items) {
        const QRectF rc = px(it.rect);
        QPen pen(it.color);
        // Pens are at least half a device pixel wide, so thin lines stay visible.
        pen.setWidthF(std::max(0.5, it.lineWidth * k));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (it.kind) {
        case ReportObject::Kind::Line:
            p.drawLine(rc.topLeft(), rc.bottomRight());
            // Lines and rectangles skip the frame step below; pictures and texts fall through to
            // it.
            continue;
        case ReportObject::Kind::Rect:
            if (it.fill.isValid())
                p.setBrush(it.fill);
            p.drawRect(rc);
            continue;
        case ReportObject::Kind::CheckBox: {
            // A square with the shorter side, centred vertically, with the tick drawn as two
            // strokes.
            const double s = std::min(rc.width(), rc.height());
            const QRectF box(rc.x(), rc.y() + (rc.height() - s) / 2, s, s);
            p.drawRect(box);
            if (it.checked) {
                p.drawLine(QPointF(box.left() + s * 0.2, box.top() + s * 0.55), QPointF(box.left() + s * 0.42, box.bottom() - s * 0.2));
                p.drawLine(QPointF(box.left() + s * 0.42, box.bottom() - s * 0.2), QPointF(box.right() - s * 0.18, box.top() + s * 0.2));
            }
            continue;
        }
        case ReportObject::Kind::Picture:
            if (!it.image.isNull()) {
                // Scaled to fit while keeping its aspect ratio, then centred in the rectangle.
                const QSizeF sz = QSizeF(it.image.size()).scaled(rc.size(), Qt::KeepAspectRatio);
                const QRectF target(rc.x() + (rc.width() - sz.width()) / 2, rc.y() + (rc.height() - sz.height()) / 2, sz.width(), sz.height());
                p.drawImage(target, it.image);
            }
            break;
        case ReportObject::Kind::Text: {
            if (it.fill.isValid())
                p.fillRect(rc, it.fill);
            QFont f(it.fontFamily);
            f.setPointSizeF(it.fontSize);
            f.setBold(it.bold);
            f.setItalic(it.italic);
            f.setUnderline(it.underline);
            p.setFont(f);
            // Half a millimetre of inset on the left and right keeps text off the frame lines.
            const double pad = 0.5 * k;
            p.drawText(rc.adjusted(pad, 0, -pad, 0), alignFlags(it), it.text);
            break;
        }
        }
        if (it.frame) {
            if (it.frame & ReportObject::FrameLeft)
                p.drawLine(rc.topLeft(), rc.bottomLeft());
            if (it.frame & ReportObject::FrameTop)
                p.drawLine(rc.topLeft(), rc.topRight());
            if (it.frame & ReportObject::FrameRight)
                p.drawLine(rc.topRight(), rc.bottomRight());
            if (it.frame & ReportObject::FrameBottom)
                p.drawLine(rc.bottomLeft(), rc.bottomRight());
        }
    }
    p.restore();
}

QImage pageImage(const RenderedReport &r, int page, double dpi)
{
    const double k = dpi / 25.4;
    // Rounded to the nearest pixel. Example: 210 mm at 150 dpi is 1240.2, which gives 1240 px; the
    // dots per metre come to 5906.
    QImage img(QSize(int(r.page.pageWidth() * k + 0.5), int(r.page.pageHeight() * k + 0.5)), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(r, page, p);
    p.end();
    return img;
}

} // namespace report
