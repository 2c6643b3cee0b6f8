/*
 * Reads and writes report templates as XML. The Reader class walks a QXmlStreamReader through the
 * report root element, its page settings and each band with its objects, checks every attribute,
 * and throws TemplateError with the reader's current line at the first problem. writeTemplate
 * produces the same format and leaves out attributes that equal the reader's fallbacks, so a
 * written template reads back to the same values. The kKinds, kAlign and kVAlign tables serve both
 * directions, mapping enum values to the words in the file. saveTemplate commits the bytes through
 * QSaveFile, and emptyTemplate gives the page-number layout used when no template exists.
 */
#include "report/Template.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace report {

// std::runtime_error gets the reason as UTF-8 for what(), while reason keeps the QString that
// message() uses.
TemplateError::TemplateError(const QString &f, qint64 l, const QString &what)
    : std::runtime_error(what.toStdString()), file(f), line(l), reason(what)
{
}

QString TemplateError::message() const
{
    if (line > 0)
        return QStringLiteral("Rapor şablonu okunamadı: %1, satır %2: %3").arg(file).arg(line).arg(reason);
    return QStringLiteral("Rapor şablonu okunamadı: %1: %2").arg(file, reason);
}

namespace {

struct KindName {
    Band::Kind kind;
    const char *name;
    const char *caption;
};
// One row for each of the eight Band::Kind values; allBandKinds returns them in this order, and
// lookups in both directions scan the table linearly.
const KindName kKinds[] = {
    {Band::Kind::ReportTitle, "reportTitle", "Rapor Başlığı"},
    {Band::Kind::PageHeader, "pageHeader", "Sayfa Başlığı"},
    {Band::Kind::GroupHeader, "groupHeader", "Grup Başlığı"},
    {Band::Kind::MasterData, "masterData", "Ana Veri"},
    {Band::Kind::DetailData, "detailData", "Alt Veri"},
    {Band::Kind::GroupFooter, "groupFooter", "Grup Altlığı"},
    {Band::Kind::Summary, "summary", "Rapor Özeti"},
    {Band::Kind::PageFooter, "pageFooter", "Sayfa Altlığı"},
};

// The index of each word is the enum value: choice() casts the index to Align or VAlign, and
// writeTemplate indexes by int(value), so the order must follow the enum declarations.
const char *kAlign[] = {"left", "center", "right"};
const char *kVAlign[] = {"top", "center", "bottom"};
// The only values the format attribute may take; an object without the attribute gets auto.
const QStringList kFormats{QStringLiteral("auto"),    QStringLiteral("text"), QStringLiteral("money"),
                           QStringLiteral("quantity"), QStringLiteral("date"), QStringLiteral("time"),
                           QStringLiteral("datetime"), QStringLiteral("integer"), QStringLiteral("flag")};

// Each Reader parses one document: read() consumes the stream from the root to the end, and every
// helper reads attributes of the element the stream is currently on.
class Reader {
public:
    Reader(const QByteArray &xml, const QString &file) : x(xml), file(file) {}

    // The line is the stream's current position, so a message points at the element being read.
    [[noreturn]] void fail(const QString &what) const { throw TemplateError(file, x.lineNumber(), what); }
    // The reader's own error in words the operator reads.
    QString xmlError() const
    {
        // A truncated file gets its own wording instead of the reader's error text.
        if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return QStringLiteral("dosya yarıda kesilmiş");
        return QStringLiteral("XML hatası (%1)").arg(x.errorString());
    }

    double number(const QString &attr, double fallback, double min = -1e6, double max = 1e6)
    {
        // A missing attribute returns fallback without any range check; a present one must parse
        // and lie within min..max inclusive.
        const QStringView v = x.attributes().value(attr);
        if (v.isNull())
            return fallback;
        bool ok = false;
        // A comma is accepted as the decimal sign: "12,5" reads as 12.5, while "abc" fails.
        const double d = v.toString().replace(u',', u'.').toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" niteliği sayı olmalı, \"%2\" yazılmış").arg(attr, v.toString()));
        if (d < min || d > max)
            fail(QStringLiteral("\"%1\" niteliği %2 ile %3 arasında olmalı").arg(attr).arg(min).arg(max));
        return d;
    }
    bool flag(const QString &attr, bool fallback)
    {
        const QString v = x.attributes().value(attr).toString();
        // Missing or empty gives the fallback; only true, 1, false and 0 are accepted, so "yes"
        // fails. fail() does not return, so no value follows it.
        if (v.isEmpty())
            return fallback;
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("\"%1\" niteliği true ya da false olmalı").arg(attr));
    }
    QString text(const QString &attr, const QString &fallback = {})
    {
        const QStringView v = x.attributes().value(attr);
        // A missing attribute gives fallback, but a present empty one gives an empty string:
        // format="" is not replaced by auto and then fails the kFormats check.
        return v.isNull() ? fallback : v.toString();
    }
    template <typename E, std::size_t N>
    E choice(const QString &attr, const char *(&names)[N], E fallback)
    {
        const QString v = text(attr);
        if (v.isEmpty())
            return fallback;
        // Matching is exact and case-sensitive, so align="Right" fails.
        for (std::size_t i = 0; i < N; ++i)
            if (v == QLatin1String(names[i]))
                return E(i);
        fail(QStringLiteral("\"%1\" niteliği için bilinmeyen değer: \"%2\"").arg(attr, v));
    }
    QColor color(const QString &attr, const QColor &fallback)
    {
        const QString v = text(attr);
        if (v.isEmpty())
            return fallback;
        // QColor::fromString also accepts named colours; a value it cannot parse gives an invalid
        // colour and fails. A missing fill stays invalid, meaning no fill.
        const QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(QStringLiteral("\"%1\" niteliği bir renk olmalı (#rrggbb)").arg(attr));
        return c;
    }

    ReportObject object(ReportObject::Kind kind)
    {
        ReportObject o;
        o.kind = kind;
        // A line keeps its start point and signed offsets: x1=10 and x2=60 give x=10, w=50, x2=5
        // gives w=-5, and a missing x2 or y2 makes that offset 0.
        if (kind == ReportObject::Kind::Line) {
            const double x1 = number(QStringLiteral("x1"), 0, 0, 2000), y1 = number(QStringLiteral("y1"), 0, 0, 2000);
            o.x = x1;
            o.y = y1;
            o.w = number(QStringLiteral("x2"), x1, 0, 2000) - x1;
            o.h = number(QStringLiteral("y2"), y1, 0, 2000) - y1;
        } else {
            // Other kinds default to a 40 by 5 box at the band's origin.
            o.x = number(QStringLiteral("x"), 0, 0, 2000);
            o.y = number(QStringLiteral("y"), 0, 0, 2000);
            o.w = number(QStringLiteral("w"), 40, 0, 2000);
            o.h = number(QStringLiteral("h"), 5, 0, 2000);
        }
        o.field = text(QStringLiteral("field"));
        o.format = text(QStringLiteral("format"), QStringLiteral("auto"));
        if (!kFormats.contains(o.format))
            fail(QStringLiteral("bilinmeyen biçim: \"%1\" (%2)").arg(o.format, kFormats.join(QStringLiteral(", "))));
        o.fontFamily = text(QStringLiteral("font"));
        // The fallback 0 means the page's font size.
        o.fontSize = number(QStringLiteral("size"), 0, 0, 200);
        o.bold = flag(QStringLiteral("bold"), false);
        o.italic = flag(QStringLiteral("italic"), false);
        o.underline = flag(QStringLiteral("underline"), false);
        o.align = choice(QStringLiteral("align"), kAlign, ReportObject::Align::Left);
        o.valign = choice(QStringLiteral("valign"), kVAlign, ReportObject::VAlign::Center);
        o.wordWrap = flag(QStringLiteral("wrap"), false);
        o.lineWidth = number(QStringLiteral("lineWidth"), 0.2, 0, 20);
        o.color = color(QStringLiteral("color"), Qt::black);
        o.fill = color(QStringLiteral("fill"), QColor());
        const QString frame = text(QStringLiteral("frame"));
        // Sides are separated by commas and ORed together: "left, top" gives 1|2 = 3, "all" gives
        // 15, "none" adds nothing, and an empty value leaves NoFrame.
        o.frame = ReportObject::NoFrame;
        for (const QString &side : frame.split(u',', Qt::SkipEmptyParts)) {
            const QString s = side.trimmed();
            if (s == QLatin1String("all"))
                o.frame |= ReportObject::FrameAll;
            else if (s == QLatin1String("left"))
                o.frame |= ReportObject::FrameLeft;
            else if (s == QLatin1String("top"))
                o.frame |= ReportObject::FrameTop;
            else if (s == QLatin1String("right"))
                o.frame |= ReportObject::FrameRight;
            else if (s == QLatin1String("bottom"))
                o.frame |= ReportObject::FrameBottom;
            else if (s != QLatin1String("none"))
                fail(QStringLiteral("bilinmeyen çerçeve kenarı: \"%1\"").arg(s));
        }
        // Every attribute is read before this, because once readElementText has run the stream
        // sits on the end element and attributes() no longer returns them.
        // ErrorOnUnexpectedElement turns a child element inside a text into an error, caught by
        // the hasError check below.
        if (kind == ReportObject::Kind::Text)
            o.text = x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        else
            x.skipCurrentElement();
        if (x.hasError())
            fail(xmlError());
        if ((kind == ReportObject::Kind::Picture || kind == ReportObject::Kind::CheckBox) && o.field.isEmpty())
            fail(QStringLiteral("resim ve onay kutusu için \"field\" niteliği gerekli"));
        return o;
    }

    Band band()
    {
        Band b;
        // A missing type reads as empty and matches no name, so it fails like an unknown one.
        const QString kind = text(QStringLiteral("type"));
        bool known = false;
        for (const KindName &k : kKinds)
            if (kind == QLatin1String(k.name)) {
                b.kind = k.kind;
                known = true;
            }
        if (!known)
            fail(QStringLiteral("bilinmeyen bant türü: \"%1\"").arg(kind));
        b.height = number(QStringLiteral("height"), 10, 0, 2000);
        b.dataset = text(QStringLiteral("dataset"));
        b.condition = text(QStringLiteral("condition"));
        // Each object() call consumes its whole element, so readNextStartElement moves to the next
        // child and returns false at the band's end tag or on an XML error, which read() reports
        // after its own loop.
        while (x.readNextStartElement()) {
            const QStringView n = x.name();
            if (n == QLatin1String("text"))
                b.objects << object(ReportObject::Kind::Text);
            else if (n == QLatin1String("line"))
                b.objects << object(ReportObject::Kind::Line);
            else if (n == QLatin1String("rect"))
                b.objects << object(ReportObject::Kind::Rect);
            else if (n == QLatin1String("picture"))
                b.objects << object(ReportObject::Kind::Picture);
            else if (n == QLatin1String("checkbox"))
                b.objects << object(ReportObject::Kind::CheckBox);
            else
                fail(QStringLiteral("bantta bilinmeyen nesne: <%1>").arg(n.toString()));
        }
        return b;
    }

    Template read()
    {
        Template t;
        // An empty input hits the end before any element and is reported as an empty file; any
        // other XML error keeps the reader's message.
        if (!x.readNextStartElement())
            fail(x.hasError() && x.error() != QXmlStreamReader::PrematureEndOfDocumentError ? xmlError()
                                                                                            : QStringLiteral("dosya boş"));
        if (x.name() != QLatin1String("report"))
            fail(QStringLiteral("kök öğe <report> olmalı, <%1> bulundu").arg(x.name().toString()));
        // A missing version counts as 1; only files marked with a higher version are refused.
        if (number(QStringLiteral("version"), 1) > 1)
            fail(QStringLiteral("şablon bu programdan yeni bir sürümle yazılmış"));
        t.name = text(QStringLiteral("name"));
        while (x.readNextStartElement()) {
            // A repeated page element overwrites the earlier settings; without one the
            // PageSettings defaults stay.
            if (x.name() == QLatin1String("page")) {
                PageSettings &p = t.page;
                p.width = number(QStringLiteral("width"), 210, 20, 2000);
                p.height = number(QStringLiteral("height"), 297, 20, 5000);
                // Any value other than landscape, including a missing one, means portrait.
                p.landscape = text(QStringLiteral("orientation")) == QLatin1String("landscape");
                p.left = number(QStringLiteral("left"), 10, 0, 500);
                p.top = number(QStringLiteral("top"), 10, 0, 500);
                p.right = number(QStringLiteral("right"), 10, 0, 500);
                p.bottom = number(QStringLiteral("bottom"), 10, 0, 500);
                p.fontFamily = text(QStringLiteral("font"), QStringLiteral("Arial"));
                p.fontSize = number(QStringLiteral("size"), 10, 1, 200);
                // Children of the page element are skipped unread.
                x.skipCurrentElement();
            } else if (x.name() == QLatin1String("band")) {
                t.bands << band();
            } else {
                fail(QStringLiteral("bilinmeyen öğe: <%1>").arg(x.name().toString()));
            }
        }
        // Catches XML errors that ended the band or root loops early, which would otherwise return
        // a partial template.
        if (x.hasError())
            fail(xmlError());
        return t;
    }

    QXmlStreamReader x;
    QString file;
};

QString num(double d)
{
    // 'g' with 8 significant digits writes 210 as "210" and 0.2 as "0.2"; QString::number always
    // uses a dot, which number() reads back.
    return QString::number(d, 'g', 8);
}

} // namespace

QString bandKindName(Band::Kind kind)
{
    for (const KindName &k : kKinds)
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    return {};
}

QString bandKindCaption(Band::Kind kind)
{
    for (const KindName &k : kKinds)
        if (k.kind == kind)
            return QString::fromUtf8(k.caption);
    return {};
}

QList<Band::Kind> allBandKinds()
{
    QList<Band::Kind> out;
    for (const KindName &k : kKinds)
        out << k.kind;
    return out;
}

Template parseTemplate(const QByteArray &xml, const QString &fileName)
{
    // fileName only feeds TemplateError messages; the bytes are parsed exactly as given.
    Reader r(xml, fileName);
    return r.read();
}

Template loadTemplate(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TemplateError(path, 0, QStringLiteral("dosya açılamadı (%1)").arg(f.errorString()));
    return parseTemplate(f.readAll(), path);
}

QByteArray writeTemplate(const Template &t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    // Always version 1, the highest the reader accepts.
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!t.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), t.name);
    const PageSettings &p = t.page;
    // The page element is always written in full, even when it holds only defaults.
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("width"), num(p.width));
    w.writeAttribute(QStringLiteral("height"), num(p.height));
    w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(p.left));
    w.writeAttribute(QStringLiteral("top"), num(p.top));
    w.writeAttribute(QStringLiteral("right"), num(p.right));
    w.writeAttribute(QStringLiteral("bottom"), num(p.bottom));
    w.writeAttribute(QStringLiteral("font"), p.fontFamily);
    w.writeAttribute(QStringLiteral("size"), num(p.fontSize));
    for (const Band &b : t.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("type"), bandKindName(b.kind));
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        if (!b.dataset.isEmpty())
            w.writeAttribute(QStringLiteral("dataset"), b.dataset);
        if (!b.condition.isEmpty())
            w.writeAttribute(QStringLiteral("condition"), b.condition);
        for (const ReportObject &o : b.objects) {
            // Indexed by int(o.kind), so the order follows ReportObject::Kind and matches the
            // element names band() accepts.
            static const char *names[] = {"text", "line", "rect", "picture", "checkbox"};
            w.writeStartElement(QString::fromLatin1(names[int(o.kind)]));
            if (o.kind == ReportObject::Kind::Line) {
                w.writeAttribute(QStringLiteral("x1"), num(o.x));
                w.writeAttribute(QStringLiteral("y1"), num(o.y));
                // Offsets are turned back into end points: x=10 and w=50 write x2="60".
                w.writeAttribute(QStringLiteral("x2"), num(o.x + o.w));
                w.writeAttribute(QStringLiteral("y2"), num(o.y + o.h));
            } else {
                w.writeAttribute(QStringLiteral("x"), num(o.x));
                w.writeAttribute(QStringLiteral("y"), num(o.y));
                w.writeAttribute(QStringLiteral("w"), num(o.w));
                w.writeAttribute(QStringLiteral("h"), num(o.h));
            }
            if (!o.field.isEmpty())
                w.writeAttribute(QStringLiteral("field"), o.field);
            // An empty format is left out as well and reads back as auto.
            if (!o.format.isEmpty() && o.format != QLatin1String("auto"))
                w.writeAttribute(QStringLiteral("format"), o.format);
            if (!o.fontFamily.isEmpty())
                w.writeAttribute(QStringLiteral("font"), o.fontFamily);
            // A size of 0 is omitted, matching the reader's fallback of 0.
            if (o.fontSize > 0)
                w.writeAttribute(QStringLiteral("size"), num(o.fontSize));
            if (o.bold)
                w.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
            if (o.italic)
                w.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
            if (o.underline)
                w.writeAttribute(QStringLiteral("underline"), QStringLiteral("true"));
            if (o.align != ReportObject::Align::Left)
                w.writeAttribute(QStringLiteral("align"), QString::fromLatin1(kAlign[int(o.align)]));
            if (o.valign != ReportObject::VAlign::Center)
                w.writeAttribute(QStringLiteral("valign"), QString::fromLatin1(kVAlign[int(o.valign)]));
            if (o.wordWrap)
                w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("true"));
            if (o.frame != ReportObject::NoFrame) {
                QStringList sides;
                // Exactly all four sides are written as "all"; any other mix lists its sides in
                // left, top, right, bottom order.
                if (o.frame == ReportObject::FrameAll)
                    sides << QStringLiteral("all");
                else {
                    if (o.frame & ReportObject::FrameLeft)
                        sides << QStringLiteral("left");
                    if (o.frame & ReportObject::FrameTop)
                        sides << QStringLiteral("top");
                    if (o.frame & ReportObject::FrameRight)
                        sides << QStringLiteral("right");
                    if (o.frame & ReportObject::FrameBottom)
                        sides << QStringLiteral("bottom");
                }
                w.writeAttribute(QStringLiteral("frame"), sides.join(u','));
            }
            // Like the attributes above, this is written only when it differs from the reader's
            // fallback, so leaving it out reads back the same value.
            if (o.lineWidth != 0.2)
                w.writeAttribute(QStringLiteral("lineWidth"), num(o.lineWidth));
            // name() writes the #rrggbb form, which color() parses back.
            if (o.color != QColor(Qt::black))
                w.writeAttribute(QStringLiteral("color"), o.color.name());
            if (o.fill.isValid())
                w.writeAttribute(QStringLiteral("fill"), o.fill.name());
            // Text goes out as escaped characters, and readElementText restores it.
            if (o.kind == ReportObject::Kind::Text)
                w.writeCharacters(o.text);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool saveTemplate(const Template &t, const QString &path, QString *error)
{
    QSaveFile f(path);
    // The checks short-circuit in order: a failed open skips the write, and commit() replaces the
    // target only when open and write both succeeded.
    if (!f.open(QIODevice::WriteOnly) || f.write(writeTemplate(t)) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("Rapor şablonu kaydedilemedi: %1\r\n%2").arg(QFileInfo(path).absoluteFilePath(), f.errorString());
        return false;
    }
    return true;
}

Template emptyTemplate()
{
    Template t;
    Band footer;
    footer.kind = Band::Kind::PageFooter;
    footer.height = 6;
    ReportObject page;
    // The box ends at the right margin: on the default A4 portrait page the content is 210 - 10 -
    // 10 = 190 mm wide, so it spans x 150 to 190.
    page.x = t.page.contentWidth() - 40;
    page.y = 0;
    page.w = 40;
    page.h = 6;
    page.align = ReportObject::Align::Right;
    page.text = QStringLiteral("[PAGE]");
    footer.objects << page;
    t.bands << footer;
    return t;
}

} // namespace report
