#pragma once
// A report template: page settings and bands holding objects, measured in
// millimetres. Templates are banded XML files of our own (docs/report-templates.md);
// the model has no widget in it, so kuryon-admin renders without windows.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace report {

// A template that cannot be read: the message names the file and the line.
class TemplateError : public std::runtime_error {
public:
    TemplateError(const QString &file, qint64 line, const QString &what);
    QString file;
    qint64 line = 0;
    QString reason;
    QString message() const; // Turkish, for the operator
};

struct PageSettings {
    double width = 210;  // mm, portrait width
    double height = 297; // mm, portrait height
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10;

    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
    double contentWidth() const { return pageWidth() - left - right; }
    double contentHeight() const { return pageHeight() - top - bottom; }
};

struct ReportObject {
    enum class Kind { Text, Line, Rect, Picture, CheckBox };
    enum class Align { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };
    // Frame sides of a text or picture.
    enum Frame { NoFrame = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

    Kind kind = Kind::Text;
    double x = 0, y = 0, w = 40, h = 5; // mm inside the band; a line runs from (x,y) to (x+w,y+h)
    QString text;                       // text objects: literal text and [expressions]
    QString field;                      // pictures and check boxes: DATASET."FIELD"
    QString format;                     // auto, text, money, quantity, date, time, integer, flag
    QString fontFamily;                 // empty: the page's font
    double fontSize = 0;                // 0: the page's size
    bool bold = false, italic = false, underline = false;
    Align align = Align::Left;
    VAlign valign = VAlign::Center;
    bool wordWrap = false;
    int frame = NoFrame;
    double lineWidth = 0.2; // mm, lines and frames
    QColor color = Qt::black;
    QColor fill; // invalid: none
};

struct Band {
    enum class Kind { ReportTitle, PageHeader, GroupHeader, MasterData, DetailData, GroupFooter, Summary, PageFooter };
    Kind kind = Kind::MasterData;
    double height = 10; // mm
    QString dataset;    // data bands: the dataset the band repeats over
    QString condition;  // group headers: the expression whose change starts a group
    QList<ReportObject> objects;
};

struct Template {
    QString name;
    PageSettings page;
    QList<Band> bands;
};

// Band kinds as they are written in the file and as the designer shows them.
QString bandKindName(Band::Kind kind);
QString bandKindCaption(Band::Kind kind);
QList<Band::Kind> allBandKinds();

// Reads a template; throws TemplateError naming the file (as given) and
// the line. fileName is used for messages only.
Template parseTemplate(const QByteArray &xml, const QString &fileName);
Template loadTemplate(const QString &path);
QByteArray writeTemplate(const Template &t);
// Writes through a temporary file: an old template is replaced only by a
// complete new one. Returns false with a Turkish message on failure.
bool saveTemplate(const Template &t, const QString &path, QString *error = nullptr);

// A template with only the page settings and a page footer showing the page
// number at the right: what a missing template prints.
Template emptyTemplate();

} // namespace report
