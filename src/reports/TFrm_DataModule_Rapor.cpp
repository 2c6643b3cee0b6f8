/*
 * Static entry points shared by every printout. They find and install templates, build the base
 * ReportData, and load a template with a fallback to the shipped one. They also open the preview,
 * print and designer dialogs. The firm dataset comes from a callback held in a function-local
 * static, which setFirmSource sets and baseData calls each time.
 */
#include "reports/TFrm_DataModule_Rapor.h"

#include "app/core/ProgramHome.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "report/Templates.h"
#include "reports/TFrm_Rapor_Onizleme.h"
#include "reports/TFrm_Rapor_Tasarim.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace reports {

namespace {
std::function<report::DataSet()> &firmSource()
{
    // A function-local static is created on first use, so setFirmSource works whatever the order
    // of static initialisation.
    static std::function<report::DataSet()> source;
    return source;
}
} // namespace

void TFrm_DataModule_Rapor::setFirmSource(std::function<report::DataSet()> source)
{
    firmSource() = std::move(source);
}

QString TFrm_DataModule_Rapor::folder()
{
    return app::ProgramHome::reportsFolder();
}

void TFrm_DataModule_Rapor::installTemplates()
{
    report::installDefaultTemplates(folder());
}

report::ReportData TFrm_DataModule_Rapor::baseData(const data::TFrm_DataModule &dm)
{
    report::ReportData d;
    d.formatter.setFormats(dm.para_ondalik_format, dm.miktar_ondalik_format);
    report::DataSet firm;
    if (firmSource())
        firm = firmSource()();
    // The name is set after the source runs, so reports always find the firm as Fr_Firma, even
    // when no source is set and the set is empty.
    firm.name = QStringLiteral("Fr_Firma");
    d.set(firm);
    d.addUnbound();
    return d;
}

std::optional<report::Template> TFrm_DataModule_Rapor::loadTemplate(QWidget *parent, const QString &code)
{
    try {
        // A missing file comes back as the empty template without any prompt; only a read error
        // reaches the catch.
        return report::templateFor(folder(), code);
    } catch (const report::TemplateError &e) {
        // A code without a built-in template only shows the error.
        if (!report::hasShippedTemplate(code)) {
            common::Prompt::instance().error(parent, e.message());
            return std::nullopt;
        }
        if (!common::Prompt::instance().confirm(parent, e.message() + QStringLiteral("\r\n\r\nProgramla gelen şablon kullanılsın mı?"),
                                                QStringLiteral("Uyarı"), common::Prompt::Icon::Warning))
            return std::nullopt;
        return report::shippedTemplate(code);
    }
}

void TFrm_DataModule_Rapor::preview(QWidget *parent, const report::Template &t, const report::ReportData &data)
{
    TFrm_Rapor_Onizleme w(t, data, parent);
    w.exec();
}

QString TFrm_DataModule_Rapor::noPrinterText()
{
    return QStringLiteral("Yazıcı bulunamadı !\r\nBu bilgisayarda tanımlı bir yazıcı yok; raporu PDF olarak kaydedebilirsiniz.");
}

bool TFrm_DataModule_Rapor::print(QWidget *parent, const report::RenderedReport &r)
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        common::Prompt::instance().info(parent, noPrinterText());
        return false;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QSizeF(r.page.width, r.page.height), QPageSize::Millimeter));
    printer.setPageOrientation(r.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFromTo(1, int(r.pages.size()));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Dialog page numbers start at 1 and report indices at 0. Pages 2 to 3 of 5 give first 1 and
    // last 2, and the end is clamped to the rendered pages.
    int first = 0, last = int(r.pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, printer.toPage() - 1);
    }
    QPainter p;
    // If begin fails, nothing is printed and the operator is told.
    if (!p.begin(&printer)) {
        common::Prompt::instance().error(parent, QStringLiteral("Yazıcıya bağlanılamadı."));
        return false;
    }
    for (int i = first; i <= last; ++i) {
        // newPage goes only between pages, so no blank sheet comes before or after.
        if (i > first)
            printer.newPage();
        report::paintPage(r, i, p);
    }
    p.end();
    return true;
}

void TFrm_DataModule_Rapor::design(QWidget *parent, const QString &code, const report::ReportData &data)
{
    TFrm_Rapor_Tasarim w(code, data, parent);
    // A designer that is not ready is never shown.
    if (!w.isReady())
        return;
    w.exec();
}

} // namespace reports
