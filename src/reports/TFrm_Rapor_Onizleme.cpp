/*
 * A modal preview dialog that renders a template with its data into pages and shows one page at a
 * time as an image at the chosen zoom. It also offers printing, page setup, export and text
 * search. rebuild renders the whole report and clears the find hit. showPage paints the current
 * page and marks the hit when it is on that page, and zoom, page moves and find all end in
 * showPage. Page setup changes only the dialog's own copy of the template, so it affects this
 * preview, its printouts and its exports, not the template file.
 */
#include "reports/TFrm_Rapor_Onizleme.h"

#include "common/Prompt.h"
#include "reports/TFrm_DataModule_Rapor.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace reports {

// One page as a picture at the zoom, with the last find hit marked.
class PageView : public QWidget {
public:
    using QWidget::QWidget;
    // The widget is 20 pixels larger than the image, leaving a 10-pixel grey border; hit is in
    // image pixels.
    void setPage(const QImage &img, const QRectF &hit)
    {
        m_img = img;
        m_hit = hit;
        setFixedSize(img.size() + QSize(20, 20));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        p.drawImage(10, 10, m_img);
        // A null rect means there is no hit on this page.
        if (!m_hit.isNull()) {
            p.setPen(QPen(QColor(255, 140, 0), 2));
            p.setBrush(QColor(255, 200, 0, 70));
            p.drawRect(m_hit.translated(10, 10));
        }
    }

private:
    QImage m_img;
    QRectF m_hit;
};

TFrm_Rapor_Onizleme::TFrm_Rapor_Onizleme(const report::Template &t, const report::ReportData &data, QWidget *parent)
    : QDialog(parent), m_template(t), m_data(data)
{
    setWindowTitle(QStringLiteral("Ön İzleme"));
    setModal(true);
    setObjectName(QStringLiteral("TFrm_Rapor_Onizleme"));
    auto *bar = new QHBoxLayout;
    // Each button is owned by the dialog and added to the bar in call order, so the order of calls
    // sets the toolbar's layout.
    auto button = [this, bar](const QString &text, const char *icon) {
        auto *b = new QPushButton(QIcon::fromTheme(QString::fromLatin1(icon)), text, this);
        bar->addWidget(b);
        return b;
    };
    btnPrint = button(QStringLiteral("Yazdır"), "document-print");
    btnPageSetup = button(QStringLiteral("Sayfa Düzeni"), "document-page-setup");
    btnExport = new QToolButton(this);
    btnExport->setText(QStringLiteral("Dışa Aktar"));
    btnExport->setIcon(QIcon::fromTheme(QStringLiteral("document-export")));
    btnExport->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnExport->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(btnExport);
    const std::pair<const char *, report::ExportKind> kinds[] = {
        {"PDF", report::ExportKind::Pdf}, {"HTML", report::ExportKind::Html}, {"CSV", report::ExportKind::Csv},
        {"Excel (XLSX)", report::ExportKind::Xlsx}, {"Resim (PNG)", report::ExportKind::Png}};
    for (const auto &[name, kind] : kinds) {
        // A structured binding cannot be captured by a lambda before C++20, so the kind is copied
        // first.
        const report::ExportKind k = kind;
        menu->addAction(QString::fromUtf8(name), this, [this, k] { onExport(k); });
    }
    btnExport->setMenu(menu);
    bar->addWidget(btnExport);
    bar->addSpacing(12);

    cmbZoom = new QComboBox(this);
    cmbZoom->setEditable(true);
    // Each entry keeps its percent as item data; the text is only for display.
    for (int z : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        cmbZoom->addItem(QStringLiteral("%1 %").arg(z), z);
    cmbZoom->setAccessibleName(QStringLiteral("Yakınlaştırma"));
    bar->addWidget(cmbZoom);
    connect(cmbZoom, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index -1, an empty selection, is ignored.
        if (i >= 0)
            setZoom(cmbZoom->itemData(i).toInt());
    });
    bar->addSpacing(12);
    connect(button(QStringLiteral("İlk"), "go-first"), &QPushButton::clicked, this, [this] { onFirst(); });
    connect(button(QStringLiteral("Önceki"), "go-previous"), &QPushButton::clicked, this, [this] { onPrevious(); });
    lblPage = new QLabel(this);
    lblPage->setMinimumWidth(60);
    lblPage->setAlignment(Qt::AlignCenter);
    bar->addWidget(lblPage);
    connect(button(QStringLiteral("Sonraki"), "go-next"), &QPushButton::clicked, this, [this] { onNext(); });
    connect(button(QStringLiteral("Son"), "go-last"), &QPushButton::clicked, this, [this] { onLast(); });
    bar->addSpacing(12);
    edtFind = new QLineEdit(this);
    edtFind->setPlaceholderText(QStringLiteral("Bul"));
    edtFind->setAccessibleName(QStringLiteral("Bul"));
    edtFind->setMaximumWidth(180);
    bar->addWidget(edtFind);
    auto *btnFind = button(QStringLiteral("Bul"), "edit-find");
    connect(btnFind, &QPushButton::clicked, this, [this] { find(edtFind->text()); });
    connect(edtFind, &QLineEdit::returnPressed, this, [this] { find(edtFind->text()); });
    bar->addStretch();
    btnClose = button(QStringLiteral("Kapat"), "window-close");
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnPrint, &QPushButton::clicked, this, [this] { onPrint(); });
    connect(btnPageSetup, &QPushButton::clicked, this, [this] { onPageSetup(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(m_scroll, 1);
    resize(1000, 900);

    // The report is rendered before the zoom is chosen; selecting 100 then fires
    // currentIndexChanged, which calls setZoom.
    rebuild();
    cmbZoom->setCurrentIndex(cmbZoom->findData(100));
}

TFrm_Rapor_Onizleme::~TFrm_Rapor_Onizleme() = default;

void TFrm_Rapor_Onizleme::rebuild()
{
    m_report = report::render(m_template, m_data);
    m_hitPage = m_hitItem = -1;
    // Page setup can change the page count, so the current page is clamped to the new one.
    m_page = std::clamp(m_page, 0, int(m_report.pages.size()) - 1);
    showPage();
}

void TFrm_Rapor_Onizleme::showPage()
{
    // Pixels per inch at this zoom; for example 96 dpi at 150 % gives 144.
    const double dpi = logicalDpiX() * m_zoom / 100.0;
    QRectF hit;
    if (m_hitPage == m_page && m_hitItem >= 0) {
        // Rendered item rects are in millimetres, and k turns them into image pixels; 144 dpi
        // gives about 5.67 pixels per millimetre.
        const QRectF mm = m_report.pages[m_page].items[m_hitItem].rect;
        const double k = dpi / 25.4;
        hit = QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
    }
    m_view->setPage(report::pageImage(m_report, m_page, dpi), hit);
    lblPage->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_report.pages.size()));
}

void TFrm_Rapor_Onizleme::setZoom(int percent)
{
    percent = std::clamp(percent, 10, 800);
    // The same zoom is skipped only once the view has a size, so the first call still paints.
    if (percent == m_zoom && !m_view->size().isEmpty())
        return;
    m_zoom = percent;
    showPage();
}

void TFrm_Rapor_Onizleme::goToPage(int page)
{
    page = std::clamp(page, 0, int(m_report.pages.size()) - 1);
    // On the same page, nothing is repainted and the scroll position stays; a new page scrolls
    // back to the top.
    if (page == m_page)
        return;
    m_page = page;
    showPage();
    m_scroll->verticalScrollBar()->setValue(0);
}

bool TFrm_Rapor_Onizleme::find(const QString &text)
{
    if (text.isEmpty())
        return false;
    int page = 0, item = -1;
    // Repeating the last text continues after the last hit; a new text starts on the current page
    // from its first item.
    if (text == m_lastFind && m_hitPage >= 0) {
        page = m_hitPage;
        item = m_hitItem;
    } else {
        page = m_page;
    }
    m_lastFind = text;
    // The search runs forward to the last page without wrapping around. item is reset to -1, so
    // each later page is searched from its first item. Only text items match, and case is ignored.
    for (; page < m_report.pages.size(); ++page, item = -1) {
        const auto &items = m_report.pages[page].items;
        for (int i = item + 1; i < items.size(); ++i)
            if (items[i].kind == report::ReportObject::Kind::Text && items[i].text.contains(text, Qt::CaseInsensitive)) {
                m_hitPage = page;
                m_hitItem = i;
                m_page = page;
                showPage();
                return true;
            }
    }
    // With no further match, the mark is cleared, the page repainted and the operator told.
    // Because m_hitPage is now -1, the next search for the same text starts again from the current
    // page.
    m_hitPage = m_hitItem = -1;
    showPage();
    common::Prompt::instance().info(this, QStringLiteral("\"%1\" bulunamadı.").arg(text));
    return false;
}

void TFrm_Rapor_Onizleme::onPrint()
{
    TFrm_DataModule_Rapor::print(this, m_report);
}

void TFrm_Rapor_Onizleme::onPageSetup()
{
    const report::PageSettings &pg = m_template.page;
    // Without any printer, the layout is edited on a PDF printer at screen resolution.
    QPrinter printer(QPrinterInfo::availablePrinters().isEmpty() ? QPrinter::ScreenResolution : QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(pg.width, pg.height), QPageSize::Millimeter),
                                      pg.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(pg.left, pg.top, pg.right, pg.bottom), QPageLayout::Millimeter));
    QPageSetupDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Sayfa Düzeni"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's size, orientation and margins are read back in millimetres onto a copy of the
    // page; the other PageSettings fields stay as they were.
    const QPageLayout layout = printer.pageLayout();
    report::PageSettings next = pg;
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    next.width = size.width();
    next.height = size.height();
    next.landscape = layout.orientation() == QPageLayout::Landscape;
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    next.left = m.left();
    next.top = m.top();
    next.right = m.right();
    next.bottom = m.bottom();
    applyPageSettings(next);
}

void TFrm_Rapor_Onizleme::applyPageSettings(const report::PageSettings &page)
{
    m_template.page = page;
    rebuild();
}

void TFrm_Rapor_Onizleme::onExport(report::ExportKind kind)
{
    // Static, so the folder is remembered from one export to the next, across dialogs, while the
    // program runs.
    static QString lastFolder;
    const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Dışa Aktar"), lastFolder, report::exportFilter(kind));
    if (name.isEmpty())
        return;
    lastFolder = QFileInfo(name).absolutePath();
    QString path = name;
    // The extension is the text after the filter's last '.', without its final character; a filter
    // ending in "(*.pdf)" gives "pdf". It is added only when the chosen name has no suffix.
    const QString ext = report::exportFilter(kind).section(u'.', -1).chopped(1);
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + ext;
    exportTo(kind, path);
}

bool TFrm_Rapor_Onizleme::exportTo(report::ExportKind kind, const QString &path)
{
    QString error;
    // On failure, the message left in error is shown to the operator.
    if (report::exportReport(m_report, kind, path, &error))
        return true;
    common::Prompt::instance().error(this, error);
    return false;
}

} // namespace reports
