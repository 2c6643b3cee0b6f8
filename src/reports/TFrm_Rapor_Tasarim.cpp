/*
 * Edits one report template in a modal dialog, keeping the working copy in m_t and the current
 * band or object in m_sel. Every change copies m_t, edits the copy and hands it to apply, which
 * pushes a Snapshot of the whole template before and after onto the undo stack. The Snapshot's
 * setter replaces m_t and the selection, schedules a scene rebuild and re-renders the live
 * preview. The scene holds band items with their object items as children, and mouse moves,
 * resizes and drops on those items call back into moveObject, setBandHeight and dropText. While
 * rebuild or fillProperties write into the scene or the editors, m_filling makes the signal
 * handlers ignore the changes those writes cause. Closing goes through done, which offers to save
 * when the undo stack is not at its clean index.
 */
#include "reports/TFrm_Rapor_Tasarim.h"

#include "common/Prompt.h"
#include "report/Renderer.h"
#include "report/Templates.h"
#include "reports/TFrm_DataModule_Rapor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace reports {

using report::Band;
using report::ReportObject;

namespace {

// One change of the template: the whole template before and after it.
class Snapshot : public QUndoCommand {
public:
    // Holds the setter and both full states, so undo and redo each just hand one state and its
    // selection back to the setter.
    Snapshot(std::function<void(const report::Template &, DesignRef)> set, report::Template before, DesignRef selBefore,
             report::Template after, DesignRef selAfter)
        : m_set(std::move(set)), m_before(std::move(before)), m_after(std::move(after)), m_selBefore(selBefore), m_selAfter(selAfter)
    {
    }
    void undo() override { m_set(m_before, m_selBefore); }
    void redo() override { m_set(m_after, m_selAfter); }

private:
    std::function<void(const report::Template &, DesignRef)> m_set;
    report::Template m_before, m_after;
    DesignRef m_selBefore, m_selAfter;
};

// The field list drags the expression of a field.
class FieldList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // The drag carries the expression kept under Qt::UserRole of the first dragged item. Dataset
    // header items keep an empty string there, so dragging one yields empty text, which dropText
    // ignores.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        auto *m = new QMimeData;
        if (!items.isEmpty())
            m->setText(items.first()->data(0, Qt::UserRole).toString());
        return m;
    }
};

// Pairs of format key and caption: buildObjectPanel stores the key as item data and shows the
// caption, and fillProperties finds the combo entry by the key.
const char *kFormats[][2] = {{"auto", "Otomatik"}, {"text", "Metin"},   {"money", "Para"},         {"quantity", "Miktar"},
                             {"date", "Tarih"},    {"time", "Saat"},    {"datetime", "Tarih ve Saat"}, {"integer", "Tam Sayı"},
                             {"flag", "Evet/Hayır"}};

} // namespace

TFrm_Rapor_Tasarim::TFrm_Rapor_Tasarim(const QString &code, const report::ReportData &data, QWidget *parent)
    : QDialog(parent), m_code(code), m_data(data)
{
    setWindowTitle(QStringLiteral("Çıktı Tasarla - %1").arg(report::templateFileName(code)));
    setObjectName(QStringLiteral("TFrm_Rapor_Tasarim"));
    setModal(true);
    // The path is worked out even when loading fails, so save can still write the template there.
    m_path = report::templatePath(TFrm_DataModule_Rapor::folder(), code);
    // When loading gives no template, m_t keeps its default value and isReady() reports false.
    const std::optional<report::Template> t = TFrm_DataModule_Rapor::loadTemplate(parent, code);
    m_ready = t.has_value();
    if (t)
        m_t = *t;
    m_data.addUnbound();
    m_undo = new QUndoStack(this);
    // Pixels per millimetre: logical DPI divided by 25.4 mm per inch. At 96 dpi this gives about
    // 3.78, the member's default.
    m_scale = logicalDpiX() / 25.4;

    auto *bar = new QHBoxLayout;
    // Each call appends the new button to the bar, so the order of the calls below sets the
    // toolbar's order.
    auto button = [this, bar](const QString &text, const char *icon) {
        auto *b = new QPushButton(QIcon::fromTheme(QString::fromLatin1(icon)), text, this);
        bar->addWidget(b);
        return b;
    };
    btnSave = button(QStringLiteral("Kaydet"), "document-save");
    btnUndo = button(QStringLiteral("Geri Al"), "edit-undo");
    btnRedo = button(QStringLiteral("Yinele"), "edit-redo");
    bar->addSpacing(12);
    auto *bands = new QToolButton(this);
    bands->setText(QStringLiteral("Bant Ekle"));
    bands->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bands);
    // One menu action per band kind, and each lambda captures its own kind.
    for (Band::Kind k : report::allBandKinds())
        bandMenu->addAction(report::bandKindCaption(k), this, [this, k] { addBand(k); });
    bands->setMenu(bandMenu);
    bar->addWidget(bands);
    const std::pair<const char *, ReportObject::Kind> objects[] = {{"Metin", ReportObject::Kind::Text},
                                                                   {"Çizgi", ReportObject::Kind::Line},
                                                                   {"Dikdörtgen", ReportObject::Kind::Rect},
                                                                   {"Resim", ReportObject::Kind::Picture},
                                                                   {"Onay Kutusu", ReportObject::Kind::CheckBox}};
    for (const auto &[name, kind] : objects) {
        // Copied into a plain variable because a lambda could not capture a structured binding
        // before C++20.
        const ReportObject::Kind k = kind;
        connect(button(QString::fromUtf8(name), ""), &QPushButton::clicked, this, [this, k] { addObject(k); });
    }
    btnDelete = button(QStringLiteral("Sil"), "edit-delete");
    bar->addSpacing(12);
    btnPreview = button(QStringLiteral("Ön İzleme"), "document-preview");
    bar->addStretch();
    btnClose = button(QStringLiteral("Kapat"), "window-close");
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnUndo, &QPushButton::clicked, this, [this] { undo(); });
    connect(btnRedo, &QPushButton::clicked, this, [this] { redo(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteSelection(); });
    connect(btnPreview, &QPushButton::clicked, this, [this] { showPreview(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The undo and redo buttons follow the stack's canUndo and canRedo signals. These fire only on
    // a change, hence the explicit disabled start below.
    connect(m_undo, &QUndoStack::canUndoChanged, btnUndo, &QWidget::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, btnRedo, &QWidget::setEnabled);
    btnUndo->setEnabled(false);
    btnRedo->setEnabled(false);
    btnSave->setShortcut(QKeySequence::Save);
    btnUndo->setShortcut(QKeySequence::Undo);
    btnRedo->setShortcut(QKeySequence::Redo);

    auto *fields = new FieldList(this);
    lstFields = fields;
    lstFields->setHeaderLabels({QStringLiteral("Alan"), QStringLiteral("Değer")});
    lstFields->setDragEnabled(true);
    lstFields->setDragDropMode(QAbstractItemView::DragOnly);
    lstFields->setAccessibleName(QStringLiteral("Alanlar"));

    m_scene = new QGraphicsScene(this);
    view = new QGraphicsView(m_scene, this);
    view->setBackgroundBrush(QColor(128, 128, 128));
    view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view->setDragMode(QGraphicsView::RubberBandDrag);
    // Delete removes the selected object only while the page has the focus,
    // never a character of a property being typed
    auto *del = new QShortcut(QKeySequence::Delete, view, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(del, &QShortcut::activated, this, [this] { deleteSelection(); });
    // Only the first selected item counts. An object gives its own ref, a band gives {index, -1},
    // and anything else or an empty selection gives a default DesignRef. The selection is set
    // directly, not through apply, so selecting is never an undo step.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (m_filling)
            return;
        const QList<QGraphicsItem *> sel = m_scene->selectedItems();
        DesignRef ref;
        if (!sel.isEmpty()) {
            if (auto *o = dynamic_cast<DesignObjectItem *>(sel.first()))
                ref = o->ref();
            else if (auto *b = dynamic_cast<DesignBandItem *>(sel.first()))
                ref = DesignRef{b->index(), -1};
        }
        m_sel = ref;
        fillProperties();
    });

    tabs = new QTabWidget(this);
    tabs->addTab(view, QStringLiteral("Tasarım"));
    auto *scroll = new QScrollArea(this);
    m_previewLabel = new QLabel;
    m_previewLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(m_previewLabel);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);
    tabs->addTab(scroll, QStringLiteral("Canlı Ön İzleme"));
    // Tab index 1 is the live preview, and updateLivePreview paints only while that tab is
    // current, so switching tabs repaints it.
    connect(tabs, &QTabWidget::currentChanged, this, [this] { updateLivePreview(); });

    // The page order (0 hint, 1 object, 2 band) must match the indices fillProperties passes to
    // setCurrentIndex.
    props = new QStackedWidget(this);
    props->addWidget(new QLabel(QStringLiteral("Bir bant ya da nesne seçiniz."), this));
    props->addWidget(buildObjectPanel());
    props->addWidget(buildBandPanel());
    props->setMinimumWidth(260);

    auto *split = new QSplitter(this);
    split->addWidget(lstFields);
    split->addWidget(tabs);
    split->addWidget(props);
    // Only the middle page view grows with the dialog; the field list and property panel keep
    // their sizes.
    split->setStretchFactor(1, 1);
    split->setSizes({260, 900, 280});

    lblWarnings = new QLabel(this);
    lblWarnings->setWordWrap(true);
    lblWarnings->setStyleSheet(QStringLiteral("color: #a00000"));
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(split, 1);
    lay->addWidget(lblWarnings);
    resize(1500, 950);

    // Fields come first, then the scene, then the preview, and the panel last, so that
    // fillProperties sees the loaded template and selection.
    fillFields();
    rebuild();
    updateLivePreview();
    fillProperties();
}

TFrm_Rapor_Tasarim::~TFrm_Rapor_Tasarim()
{
    // The scene is deleted with the widget's children, after this object is
    // no longer a designer; its items' destruction changes the selection,
    // which must not reach the handlers here.
    if (m_scene)
        QObject::disconnect(m_scene, nullptr, this, nullptr);
}

bool TFrm_Rapor_Tasarim::isModified() const
{
    // The clean index is set by save, so undoing back to the saved state also counts as
    // unmodified.
    return !m_undo->isClean();
}

// Each editor's signal becomes a one-field edit passed to changeObject. No command merges with
// another, so every keystroke or spin step is its own undo step. changeObject ignores the signals
// that fillProperties causes while m_filling is set.
QWidget *TFrm_Rapor_Tasarim::buildObjectPanel()
{
    auto *w = new QWidget(this);
    auto *f = new QFormLayout(w);
    auto row = [w, f](const QString &caption, QWidget *editor) {
        auto *l = new QLabel(caption, w);
        l->setBuddy(editor);
        f->addRow(l, editor);
    };
    edtText = new QPlainTextEdit(w);
    edtText->setMaximumHeight(90);
    row(QStringLiteral("Metin :"), edtText);
    edtField = new QLineEdit(w);
    row(QStringLiteral("Alan :"), edtField);
    cmbFont = new QFontComboBox(w);
    row(QStringLiteral("Yazı Tipi :"), cmbFont);
    auto spin = [w](double min, double max, double step) {
        auto *s = new QDoubleSpinBox(w);
        s->setRange(min, max);
        s->setSingleStep(step);
        s->setDecimals(1);
        return s;
    };
    spnSize = spin(0, 200, 1);
    // The minimum value 0 is shown as the special text rather than as a number.
    spnSize->setSpecialValueText(QStringLiteral("Sayfanınki"));
    row(QStringLiteral("Boyut :"), spnSize);
    chkBold = new QCheckBox(QStringLiteral("Kalın"), w);
    chkItalic = new QCheckBox(QStringLiteral("İtalik"), w);
    chkUnderline = new QCheckBox(QStringLiteral("Altı Çizili"), w);
    chkWrap = new QCheckBox(QStringLiteral("Satır Kaydır"), w);
    auto *styles = new QHBoxLayout;
    for (QCheckBox *c : {chkBold, chkItalic, chkUnderline})
        styles->addWidget(c);
    f->addRow(styles);
    f->addRow(chkWrap);
    cmbAlign = new QComboBox(w);
    cmbAlign->addItems({QStringLiteral("Sol"), QStringLiteral("Orta"), QStringLiteral("Sağ")});
    row(QStringLiteral("Hizalama :"), cmbAlign);
    cmbFrame = new QComboBox(w);
    // The item data is the frame bit mask; the last entry combines top and bottom. Masks not
    // listed here fall back to the first entry in fillProperties.
    cmbFrame->addItem(QStringLiteral("Yok"), int(ReportObject::NoFrame));
    cmbFrame->addItem(QStringLiteral("Tam"), int(ReportObject::FrameAll));
    cmbFrame->addItem(QStringLiteral("Alt"), int(ReportObject::FrameBottom));
    cmbFrame->addItem(QStringLiteral("Üst"), int(ReportObject::FrameTop));
    cmbFrame->addItem(QStringLiteral("Üst ve Alt"), int(ReportObject::FrameTop | ReportObject::FrameBottom));
    row(QStringLiteral("Çerçeve :"), cmbFrame);
    cmbFormat = new QComboBox(w);
    for (const auto &fm : kFormats)
        cmbFormat->addItem(QString::fromUtf8(fm[1]), QString::fromLatin1(fm[0]));
    row(QStringLiteral("Biçim :"), cmbFormat);
    spnX = spin(0, 2000, 0.5);
    spnY = spin(0, 2000, 0.5);
    spnW = spin(0, 2000, 0.5);
    spnH = spin(0, 2000, 0.5);
    row(QStringLiteral("Sol (mm) :"), spnX);
    row(QStringLiteral("Üst (mm) :"), spnY);
    row(QStringLiteral("Genişlik (mm) :"), spnW);
    row(QStringLiteral("Yükseklik (mm) :"), spnH);

    // textChanged also fires on setPlainText, so the m_filling check in changeObject is what keeps
    // fillProperties from recording an edit here.
    connect(edtText, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = edtText->toPlainText();
        changeObject([t](ReportObject &o) { o.text = t; });
    });
    // textEdited fires only for user typing, not for setText, so filling the panel never reaches
    // changeObject through this line.
    connect(edtField, &QLineEdit::textEdited, this, [this](const QString &t) { changeObject([t](ReportObject &o) { o.field = t; }); });
    connect(cmbFont, &QFontComboBox::currentFontChanged, this,
            [this](const QFont &font) { changeObject([font](ReportObject &o) { o.fontFamily = font.family(); }); });
    connect(spnSize, &QDoubleSpinBox::valueChanged, this, [this](double v) { changeObject([v](ReportObject &o) { o.fontSize = v; }); });
    connect(chkBold, &QCheckBox::toggled, this, [this](bool on) { changeObject([on](ReportObject &o) { o.bold = on; }); });
    connect(chkItalic, &QCheckBox::toggled, this, [this](bool on) { changeObject([on](ReportObject &o) { o.italic = on; }); });
    connect(chkUnderline, &QCheckBox::toggled, this, [this](bool on) { changeObject([on](ReportObject &o) { o.underline = on; }); });
    connect(chkWrap, &QCheckBox::toggled, this, [this](bool on) { changeObject([on](ReportObject &o) { o.wordWrap = on; }); });
    connect(cmbAlign, &QComboBox::currentIndexChanged, this,
            [this](int i) { changeObject([i](ReportObject &o) { o.align = ReportObject::Align(std::clamp(i, 0, 2)); }); });
    connect(cmbFrame, &QComboBox::currentIndexChanged, this, [this](int i) {
        const int frame = cmbFrame->itemData(i).toInt();
        changeObject([frame](ReportObject &o) { o.frame = frame; });
    });
    connect(cmbFormat, &QComboBox::currentIndexChanged, this, [this](int i) {
        const QString fmt = cmbFormat->itemData(i).toString();
        changeObject([fmt](ReportObject &o) { o.format = fmt; });
    });
    connect(spnX, &QDoubleSpinBox::valueChanged, this, [this](double v) { changeObject([v](ReportObject &o) { o.x = v; }); });
    connect(spnY, &QDoubleSpinBox::valueChanged, this, [this](double v) { changeObject([v](ReportObject &o) { o.y = v; }); });
    connect(spnW, &QDoubleSpinBox::valueChanged, this, [this](double v) { changeObject([v](ReportObject &o) { o.w = v; }); });
    connect(spnH, &QDoubleSpinBox::valueChanged, this, [this](double v) { changeObject([v](ReportObject &o) { o.h = v; }); });
    return w;
}

QWidget *TFrm_Rapor_Tasarim::buildBandPanel()
{
    auto *w = new QWidget(this);
    auto *f = new QFormLayout(w);
    spnBandHeight = new QDoubleSpinBox(w);
    spnBandHeight->setRange(0, 2000);
    spnBandHeight->setSingleStep(0.5);
    spnBandHeight->setDecimals(1);
    cmbDataset = new QComboBox(w);
    // The empty first entry lets a band have no dataset.
    cmbDataset->addItem(QString());
    cmbDataset->addItems(report::ReportData::knownNames());
    edtCondition = new QLineEdit(w);
    edtCondition->setPlaceholderText(QStringLiteral("[Rp1.\"TARIH\"]"));
    auto row = [w, f](const QString &caption, QWidget *editor) {
        auto *l = new QLabel(caption, w);
        l->setBuddy(editor);
        f->addRow(l, editor);
    };
    row(QStringLiteral("Yükseklik (mm) :"), spnBandHeight);
    row(QStringLiteral("Veri Kümesi :"), cmbDataset);
    row(QStringLiteral("Grup Koşulu :"), edtCondition);
    connect(spnBandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) { changeBand([v](Band &b) { b.height = v; }); });
    // currentTextChanged also fires on setCurrentText in fillProperties, which changeBand ignores
    // while m_filling is set.
    connect(cmbDataset, &QComboBox::currentTextChanged, this, [this](const QString &t) { changeBand([t](Band &b) { b.dataset = t; }); });
    connect(edtCondition, &QLineEdit::textEdited, this, [this](const QString &t) { changeBand([t](Band &b) { b.condition = t; }); });
    return w;
}

// Known dataset names come first, then the name of any other dataset in m_data not already listed
// (compared case-insensitively). A known name with no dataset gets an empty header with no
// children.
void TFrm_Rapor_Tasarim::fillFields()
{
    lstFields->clear();
    QStringList names = report::ReportData::knownNames();
    for (auto it = m_data.sets.cbegin(); it != m_data.sets.cend(); ++it)
        if (!names.contains(it->name, Qt::CaseInsensitive))
            names << it->name;
    for (const QString &name : names) {
        const report::DataSet *ds = m_data.find(name);
        auto *top = new QTreeWidgetItem(lstFields, {name, ds ? QStringLiteral("%1 satır").arg(ds->rows.size()) : QString()});
        top->setData(0, Qt::UserRole, QString());
        if (!ds)
            continue;
        for (const QString &field : ds->fields) {
            // For dataset Rp1 and field TARIH the expression is [Rp1."TARIH"], the same form as
            // the group-condition placeholder.
            const QString expr = QStringLiteral("[%1.\"%2\"]").arg(name, field);
            // The sample value is evaluated with the auto format only when the dataset has rows;
            // otherwise it is left empty.
            const QString value = ds->rows.isEmpty() ? QString() : report::evaluateText(expr, QStringLiteral("auto"), m_data);
            auto *item = new QTreeWidgetItem(top, {field, value});
            item->setData(0, Qt::UserRole, expr);
            item->setToolTip(0, expr);
        }
    }
    // the printout's own row first
    if (QTreeWidgetItem *rp1 = lstFields->topLevelItemCount() > 1 ? lstFields->topLevelItem(1) : nullptr)
        rp1->setExpanded(true);
    lstFields->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void TFrm_Rapor_Tasarim::apply(const report::Template &next, DesignRef sel)
{
    // QUndoStack::push runs redo() at once, so m_t becomes next before push returns. The selection
    // is compared before it is assigned. The panel is refilled only when the selection changed,
    // because setPlainText on the edit being typed in would reset its text and cursor.
    m_undo->push(new Snapshot(
        [this](const report::Template &t, DesignRef s) {
            const bool selChanged = !(s == m_sel);
            m_t = t;
            m_sel = s;
            rebuildLater();
            updateLivePreview();
            if (selChanged)
                fillProperties();
        },
        m_t, m_sel, next, sel));
}

void TFrm_Rapor_Tasarim::rebuildLater()
{
    // Warnings are refreshed at once, while the scene rebuild waits for the event loop. Several
    // calls before it runs collapse into one rebuild.
    updateWarnings();
    // Items report their own moves: they must not be deleted under them.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

// Band tops are stacked from scene y 20 with a 20 px gap after each band. At scale 3.78, bands of
// 10 and 6 mm get tops 20 and 77.8, and y ends at 120.48. m_bandTops records those tops for
// bandAt, and the selection is restored from m_sel while m_filling keeps selectionChanged quiet.
void TFrm_Rapor_Tasarim::rebuild()
{
    m_rebuildPending = false;
    m_filling = true;
    m_scene->clear();
    m_bandTops.clear();
    const report::PageSettings &pg = m_t.page;
    const double width = pg.contentWidth();
    double y = 20;
    for (int i = 0; i < m_t.bands.size(); ++i) {
        const Band &b = m_t.bands[i];
        auto *bi = new DesignBandItem(
            b, i, width, m_scale, [this](int band, double h) { setBandHeight(band, h); },
            [this](int band, QPointF mm, const QString &text) { dropText(band, mm, text); });
        m_scene->addItem(bi);
        bi->setPos(0, y);
        m_bandTops << y;
        // Object items are made children of their band item, so they are positioned within the
        // band and leave the scene with it on clear.
        for (int j = 0; j < b.objects.size(); ++j) {
            auto *oi = new DesignObjectItem(b.objects[j], DesignRef{i, j}, m_scale, pg.fontFamily, pg.fontSize,
                                            [this](DesignRef ref, QRectF mm) { moveObject(ref, mm); }, bi);
            if (m_sel == DesignRef{i, j})
                oi->setSelected(true);
        }
        if (m_sel == DesignRef{i, -1})
            bi->setSelected(true);
        y += b.height * m_scale + 20;
    }
    // The scene rect leaves 20 px at each side of the content width and 20 px below the last gap.
    m_scene->setSceneRect(QRectF(-20, 0, width * m_scale + 40, y + 20));
    m_filling = false;
    updateWarnings();
}

void TFrm_Rapor_Tasarim::updateWarnings()
{
    QStringList w;
    // Evaluates each text object's text with its own format, and the bracketed field of any other
    // object that has one, only to collect warnings into w. The evaluated values are thrown away.
    for (const Band &b : m_t.bands)
        for (const ReportObject &o : b.objects) {
            if (o.kind == ReportObject::Kind::Text)
                report::evaluateText(o.text, o.format, m_data, &w);
            else if (!o.field.isEmpty())
                report::evaluateText(u'[' + o.field + u']', QStringLiteral("text"), m_data, &w);
        }
    // The same missing field used in several objects is reported once.
    w.removeDuplicates();
    m_warnings = w;
    lblWarnings->setText(w.isEmpty() ? QString() : QStringLiteral("Uyarı: ") + w.join(QStringLiteral("; ")) + QStringLiteral(" (boş basılır)"));
}

void TFrm_Rapor_Tasarim::updateLivePreview()
{
    // The whole template is rendered on every change, so livePreview() stays current even when the
    // preview tab is hidden. Only page 0 is painted, at 0.8 times the logical DPI.
    m_preview = report::render(m_t, m_data);
    if (tabs->currentIndex() == 1 && !m_preview.pages.isEmpty())
        m_previewLabel->setPixmap(QPixmap::fromImage(report::pageImage(m_preview, 0, logicalDpiX() * 0.8)));
}

void TFrm_Rapor_Tasarim::fillProperties()
{
    m_filling = true;
    // The selection is checked against the current template, because undo or delete can leave
    // indices that no longer exist. Out-of-range refs show the hint page.
    const bool isObject = m_sel.isValid() && m_sel.object >= 0 && m_sel.band < m_t.bands.size()
                          && m_sel.object < m_t.bands[m_sel.band].objects.size();
    const bool isBand = m_sel.isValid() && m_sel.object < 0 && m_sel.band < m_t.bands.size();
    props->setCurrentIndex(isObject ? 1 : isBand ? 2 : 0);
    if (isObject) {
        const ReportObject &o = m_t.bands[m_sel.band].objects[m_sel.object];
        const bool text = o.kind == ReportObject::Kind::Text;
        edtText->setPlainText(o.text);
        // The text edit is enabled only for Text objects, and the field edit only for Picture and
        // CheckBox objects.
        edtText->setEnabled(text);
        edtField->setText(o.field);
        edtField->setEnabled(o.kind == ReportObject::Kind::Picture || o.kind == ReportObject::Kind::CheckBox);
        // An object with no font family shows the page's family.
        cmbFont->setCurrentFont(QFont(o.fontFamily.isEmpty() ? m_t.page.fontFamily : o.fontFamily));
        spnSize->setValue(o.fontSize);
        chkBold->setChecked(o.bold);
        chkItalic->setChecked(o.italic);
        chkUnderline->setChecked(o.underline);
        chkWrap->setChecked(o.wordWrap);
        cmbAlign->setCurrentIndex(int(o.align));
        const int frame = cmbFrame->findData(o.frame);
        cmbFrame->setCurrentIndex(frame >= 0 ? frame : 0);
        // An empty format is shown as auto, and a format missing from the list falls back to the
        // first entry.
        const int fmt = cmbFormat->findData(o.format.isEmpty() ? QStringLiteral("auto") : o.format);
        cmbFormat->setCurrentIndex(fmt >= 0 ? fmt : 0);
        spnX->setValue(o.x);
        spnY->setValue(o.y);
        spnW->setValue(o.w);
        spnH->setValue(o.h);
    } else if (isBand) {
        const Band &b = m_t.bands[m_sel.band];
        spnBandHeight->setValue(b.height);
        cmbDataset->setCurrentText(b.dataset);
        // Only master and detail data bands take a dataset, and only group headers take a
        // condition.
        const bool data = b.kind == Band::Kind::MasterData || b.kind == Band::Kind::DetailData;
        cmbDataset->setEnabled(data);
        edtCondition->setText(b.condition);
        edtCondition->setEnabled(b.kind == Band::Kind::GroupHeader);
    }
    m_filling = false;
}

// Selects synchronously, without an undo step, and rebuilds the scene so that the matching item is
// the one selected.
void TFrm_Rapor_Tasarim::select(DesignRef ref)
{
    m_sel = ref;
    rebuild();
    fillProperties();
}

void TFrm_Rapor_Tasarim::changeObject(const std::function<void(ReportObject &)> &edit)
{
    // Ignored while the panel is being filled, or when the selection is not an object inside the
    // template.
    if (m_filling || m_sel.object < 0 || m_sel.band >= m_t.bands.size() || m_sel.object >= m_t.bands[m_sel.band].objects.size())
        return;
    report::Template next = m_t;
    edit(next.bands[m_sel.band].objects[m_sel.object]);
    apply(next, m_sel);
}

// Ignored while the panel is being filled, or when the selection is not a band inside the
// template.
void TFrm_Rapor_Tasarim::changeBand(const std::function<void(Band &)> &edit)
{
    if (m_filling || !m_sel.isValid() || m_sel.object >= 0 || m_sel.band >= m_t.bands.size())
        return;
    report::Template next = m_t;
    edit(next.bands[m_sel.band]);
    apply(next, m_sel);
}

void TFrm_Rapor_Tasarim::addBand(Band::Kind kind)
{
    report::Template next = m_t;
    Band b;
    b.kind = kind;
    // Data bands start 6 mm high and bound to Rp1; every other kind starts 10 mm high.
    b.height = kind == Band::Kind::MasterData || kind == Band::Kind::DetailData ? 6 : 10;
    if (kind == Band::Kind::MasterData || kind == Band::Kind::DetailData)
        b.dataset = QStringLiteral("Rp1");
    int at = int(next.bands.size());
    // The band goes after the selected band, or after the band of the selected object. With band 2
    // selected it is inserted at 3; with no valid selection it is appended. The new band becomes
    // the selection.
    if (m_sel.isValid() && m_sel.band < next.bands.size())
        at = m_sel.band + 1;
    next.bands.insert(at, b);
    apply(next, DesignRef{at, -1});
}

void TFrm_Rapor_Tasarim::addObject(ReportObject::Kind kind)
{
    report::Template next = m_t;
    // An empty template first gets a 20 mm report title band, so the object always has a band to
    // go in.
    if (next.bands.isEmpty()) {
        Band b;
        b.kind = Band::Kind::ReportTitle;
        b.height = 20;
        next.bands << b;
    }
    // The object goes in the selected band (or the band of the selected object), else band 0. It
    // is appended last and selected.
    const int band = m_sel.isValid() && m_sel.band < next.bands.size() ? m_sel.band : 0;
    ReportObject o;
    o.kind = kind;
    switch (kind) {
    case ReportObject::Kind::Text:
        o.text = QStringLiteral("Metin");
        break;
    case ReportObject::Kind::Line:
        o.h = 0;
        break;
    case ReportObject::Kind::Picture:
        o.field = QStringLiteral("Rp1.\"RESIM\"");
        o.w = o.h = 25;
        break;
    case ReportObject::Kind::CheckBox:
        o.field = QStringLiteral("Rp1.\"TESLIM_EDILDI\"");
        o.w = o.h = 4;
        break;
    case ReportObject::Kind::Rect:
        o.h = 10;
        break;
    }
    next.bands[band].objects << o;
    apply(next, DesignRef{band, int(next.bands[band].objects.size()) - 1});
}

void TFrm_Rapor_Tasarim::dropText(int band, QPointF mm, const QString &text)
{
    // Empty text, as from dragging a dataset header, and an out-of-range band add nothing.
    if (band < 0 || band >= m_t.bands.size() || text.isEmpty())
        return;
    report::Template next = m_t;
    ReportObject o;
    // The drop point in millimetres within the band becomes the new object's position. Its kind
    // and size keep ReportObject's defaults, and the dropped expression becomes its text.
    o.x = mm.x();
    o.y = mm.y();
    o.text = text;
    next.bands[band].objects << o;
    apply(next, DesignRef{band, int(next.bands[band].objects.size()) - 1});
}

void TFrm_Rapor_Tasarim::moveObject(DesignRef ref, QRectF mm)
{
    // Refs from items that no longer match the template are ignored.
    if (ref.band < 0 || ref.band >= m_t.bands.size() || ref.object < 0 || ref.object >= m_t.bands[ref.band].objects.size())
        return;
    report::Template next = m_t;
    ReportObject &o = next.bands[ref.band].objects[ref.object];
    o.x = mm.x();
    o.y = mm.y();
    o.w = mm.width();
    o.h = mm.height();
    apply(next, ref);
    // The selection usually stays the same, so apply's setter does not refresh the panel; this
    // refreshes the position and size spin boxes.
    fillProperties();
}

void TFrm_Rapor_Tasarim::setBandHeight(int band, double mm)
{
    if (band < 0 || band >= m_t.bands.size())
        return;
    report::Template next = m_t;
    next.bands[band].height = mm;
    apply(next, DesignRef{band, -1});
    // The panel is refreshed for the same reason as in moveObject, so the height spin box shows
    // the dragged height.
    fillProperties();
}

void TFrm_Rapor_Tasarim::deleteSelection()
{
    if (!m_sel.isValid() || m_sel.band >= m_t.bands.size())
        return;
    report::Template next = m_t;
    // Removes only the object, or the whole band with all its objects. Later indices shift down,
    // and the selection is cleared.
    if (m_sel.object >= 0) {
        if (m_sel.object >= next.bands[m_sel.band].objects.size())
            return;
        next.bands[m_sel.band].objects.removeAt(m_sel.object);
    } else {
        next.bands.removeAt(m_sel.band);
    }
    apply(next, DesignRef{});
}

void TFrm_Rapor_Tasarim::undo()
{
    m_undo->undo();
    // The setter refills the panel only when the selection changes, but an undone edit can change
    // values under the same selection.
    fillProperties();
}

void TFrm_Rapor_Tasarim::redo()
{
    m_undo->redo();
    fillProperties();
}

bool TFrm_Rapor_Tasarim::save()
{
    // Creates the template folder if missing. When saving fails, the error is shown and the stack
    // stays unclean, so the template still counts as modified.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QString error;
    if (!report::saveTemplate(m_t, m_path, &error)) {
        common::Prompt::instance().error(this, error);
        return false;
    }
    m_undo->setClean();
    return true;
}

void TFrm_Rapor_Tasarim::showPreview()
{
    TFrm_DataModule_Rapor::preview(this, m_t, m_data);
}

void TFrm_Rapor_Tasarim::done(int r)
{
    // The Close button, Esc and any accept all end here. Confirming starts a save, and if that
    // save fails the dialog stays open; declining closes and drops the changes.
    if (isModified()) {
        if (common::Prompt::instance().confirm(this, QStringLiteral("Şablondaki değişiklikler kaydedilsin mi?")) && !save())
            return;
    }
    QDialog::done(r);
}

int TFrm_Rapor_Tasarim::bandAt(double sceneY) const
{
    // The last band whose top is at or above sceneY wins. With tops 20 and 77.8, y 50 gives 0 and
    // y 10 gives -1. Any y below the last top gives the last band, since bottoms are not checked.
    for (int i = int(m_bandTops.size()) - 1; i >= 0; --i)
        if (sceneY >= m_bandTops[i])
            return i;
    return -1;
}

} // namespace reports
