#pragma once
// The report preview (modal): the made pages at a zoom (100 % at start),
// page by page, with find, print, page setup and exports.
#include "report/Export.h"
#include "report/Renderer.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QPushButton;

namespace reports {

class PageView;

class TFrm_Rapor_Onizleme : public QDialog {
    Q_OBJECT
public:
    TFrm_Rapor_Onizleme(const report::Template &t, const report::ReportData &data, QWidget *parent = nullptr);
    ~TFrm_Rapor_Onizleme() override;

    const report::RenderedReport &report() const { return m_report; }
    int currentPage() const { return m_page; }
    int zoom() const { return m_zoom; }

    // Commands, as the buttons run them.
    void setZoom(int percent);
    void goToPage(int page); // 0-based, clamped
    void onFirst() { goToPage(0); }
    void onPrevious() { goToPage(m_page - 1); }
    void onNext() { goToPage(m_page + 1); }
    void onLast() { goToPage(int(m_report.pages.size()) - 1); }
    // Finds the text after the last hit; false (with a notice) when it is
    // nowhere.
    bool find(const QString &text);
    void onPrint();
    void onPageSetup();
    // Asks for a file and writes the report to it.
    void onExport(report::ExportKind kind);
    // Writes the report to a file; a failure is shown and leaves nothing.
    bool exportTo(report::ExportKind kind, const QString &path);
    // Page settings changed: the pages are made again.
    void applyPageSettings(const report::PageSettings &page);

    QComboBox *cmbZoom;
    QLabel *lblPage;
    QLineEdit *edtFind;
    QPushButton *btnPrint, *btnPageSetup, *btnClose;
    QToolButton *btnExport;

private:
    void rebuild();
    void showPage();

    report::Template m_template;
    report::ReportData m_data;
    report::RenderedReport m_report;
    int m_page = 0;
    int m_zoom = 100;
    // the last hit: page and item
    int m_hitPage = -1, m_hitItem = -1;
    QString m_lastFind;
    QScrollArea *m_scroll;
    PageView *m_view;
};

} // namespace reports
