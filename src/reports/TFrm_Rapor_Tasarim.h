#pragma once
// The report designer (modal) on one template file of Rapor/: bands and
// objects placed, moved and resized with the mouse, the fields of the bound
// datasets (with their current rows) to drag from, a property panel,
// undo/redo, a live preview, saving back to the same file.
#include "report/Renderer.h"
#include "report/ReportData.h"
#include "report/Template.h"
#include "reports/DesignerItems.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QUndoStack;

namespace reports {

class TFrm_Rapor_Tasarim : public QDialog {
    Q_OBJECT
public:
    TFrm_Rapor_Tasarim(const QString &code, const report::ReportData &data, QWidget *parent = nullptr);
    ~TFrm_Rapor_Tasarim() override;

    // False when the file could not be read and the operator did not take
    // the shipped template instead.
    bool isReady() const { return m_ready; }
    bool isModified() const;
    const report::Template &templ() const { return m_t; }
    QString filePath() const { return m_path; }
    DesignRef selection() const { return m_sel; }
    // Expressions that name a missing dataset or field.
    QStringList warnings() const { return m_warnings; }

    // Commands, as the buttons and the mouse run them.
    void addBand(report::Band::Kind kind);
    void addObject(report::ReportObject::Kind kind);
    // What dropping a field of the list on a band does.
    void dropText(int band, QPointF mm, const QString &text);
    void moveObject(DesignRef ref, QRectF mm);
    void setBandHeight(int band, double mm);
    void select(DesignRef ref);
    void deleteSelection();
    // The property panel's edits go through here.
    void changeObject(const std::function<void(report::ReportObject &)> &edit);
    void changeBand(const std::function<void(report::Band &)> &edit);
    void undo();
    void redo();
    bool save();
    void showPreview();
    // The rendered first page of the live preview.
    const report::RenderedReport &livePreview() const { return m_preview; }

    QTreeWidget *lstFields;
    QGraphicsView *view;
    QTabWidget *tabs;
    QLabel *lblWarnings;
    QPushButton *btnSave, *btnUndo, *btnRedo, *btnPreview, *btnDelete, *btnClose;
    // properties
    QPlainTextEdit *edtText;
    QLineEdit *edtField;
    QFontComboBox *cmbFont;
    QDoubleSpinBox *spnSize, *spnX, *spnY, *spnW, *spnH, *spnBandHeight;
    QCheckBox *chkBold, *chkItalic, *chkUnderline, *chkWrap;
    QComboBox *cmbAlign, *cmbFrame, *cmbFormat, *cmbDataset;
    QLineEdit *edtCondition;
    QStackedWidget *props;

protected:
    void done(int r) override;

private:
    void apply(const report::Template &next, DesignRef sel);
    void rebuildLater();
    void rebuild();
    void fillProperties();
    void fillFields();
    void updateWarnings();
    void updateLivePreview();
    QWidget *buildObjectPanel();
    QWidget *buildBandPanel();
    int bandAt(double sceneY) const;

    QString m_code;
    QString m_path;
    report::ReportData m_data;
    report::Template m_t;
    DesignRef m_sel;
    bool m_ready = false;
    bool m_filling = false;
    bool m_rebuildPending = false;
    QStringList m_warnings;
    report::RenderedReport m_preview;
    QLabel *m_previewLabel = nullptr;
    QGraphicsScene *m_scene;
    QUndoStack *m_undo;
    double m_scale = 3.78;
    QList<double> m_bandTops; // scene y of each band's top
};

} // namespace reports
