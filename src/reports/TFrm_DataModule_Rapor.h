#pragma once
// The report module: where the templates lie, the firm record (Fr_Firma),
// and the commands every printout shares: load a template (a broken one is
// reported and the shipped one offered), preview, print, design.
#include "report/Renderer.h"
#include "report/ReportData.h"
#include "report/Template.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace data { class TFrm_DataModule; }

namespace reports {

class TFrm_DataModule_Rapor {
public:
    // The firm the operator logged into, as Fr_Firma; set by the login.
    static void setFirmSource(std::function<report::DataSet()> source);

    // Rapor/ under the program's home; the shipped templates are copied
    // there when missing (at start).
    static QString folder();
    static void installTemplates();

    // The datasets every report has: Fr_Firma, the unbound names, and the
    // firm's money and quantity formats.
    static report::ReportData baseData(const data::TFrm_DataModule &dm);

    // The template of a code from the folder. A missing file gives the
    // empty page; a broken one is reported with its file and line and the
    // shipped template is offered: nullopt when the operator declines.
    static std::optional<report::Template> loadTemplate(QWidget *parent, const QString &code);

    // The modal preview.
    static void preview(QWidget *parent, const report::Template &t, const report::ReportData &data);
    // The system's print dialog on the default printer, then the pages;
    // without a printer the operator is told so.
    static bool print(QWidget *parent, const report::RenderedReport &r);
    // The modal designer on the code's file.
    static void design(QWidget *parent, const QString &code, const report::ReportData &data);

    // What "Yazdır" says on a machine without a printer.
    static QString noPrinterText();
};

} // namespace reports
