#pragma once
// Makes the pages of a report from a template and its datasets, and paints
// them on any QPainter (screen, PDF, printer, picture). QtGui only.
#include "report/ReportData.h"
#include "report/Template.h"

#include <QDateTime>
#include <QImage>
#include <QRectF>

class QPainter;

namespace report {

// One thing drawn on a page; rectangles in millimetres from the page's
// top-left corner.
struct RenderItem {
    ReportObject::Kind kind = ReportObject::Kind::Text;
    QRectF rect;
    QString text;
    QString fontFamily;
    double fontSize = 10;
    bool bold = false, italic = false, underline = false;
    ReportObject::Align align = ReportObject::Align::Left;
    ReportObject::VAlign valign = ReportObject::VAlign::Center;
    bool wordWrap = false;
    int frame = 0;
    double lineWidth = 0.2;
    QColor color = Qt::black;
    QColor fill;
    QImage image;
    bool checked = false;
    int band = 0; // which printed band it belongs to (rows of a table export)
};

struct RenderedPage {
    QList<RenderItem> items;
};

struct RenderedReport {
    PageSettings page;
    QList<RenderedPage> pages;
    // Expressions that name a dataset or field the data does not have.
    QStringList warnings;
};

// Evaluates the [expressions] of a text: DATASET."FIELD" (the dataset's
// current row), SUM(DATASET."FIELD"), COUNT(DATASET), PAGE, PAGES, DATE,
// TIME. Exposed for the designer's checks.
QString evaluateText(const QString &text, const QString &format, const ReportData &data, QStringList *warnings = nullptr);

RenderedReport render(const Template &t, const ReportData &data, const QDateTime &now = QDateTime::currentDateTime());

// Paints one page at the painter's device resolution (its logical DPI),
// with the page's top-left corner at the painter's origin.
void paintPage(const RenderedReport &r, int page, QPainter &painter);
// The page as a picture at the given resolution (dots per inch).
QImage pageImage(const RenderedReport &r, int page, double dpi);

} // namespace report
