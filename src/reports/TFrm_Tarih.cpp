/*
 * Dialog where the operator picks the start and end dates of the day-end report, then either runs
 * the report or opens its template in the designer. The two editors start at today. The 1900-01-01
 * minimum doubles as the "no date" value, drawn as a blank, and ClearableDate lets the operator
 * reach it from the keyboard. Raporla queries m_dm.Tbl_Rapor with both dates and previews template
 * Rp10. Çıktı Tasarla hands the same dataset, as it stands, to the designer.
 */
#include "reports/TFrm_Tarih.h"

#include "common/Command.h"
#include "data/DataModule.h"
#include "db/Dataset.h"
#include "report/ReportData.h"
#include "reports/TFrm_DataModule_Rapor.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

namespace {
// A date equal to this counts as empty in isEmpty and is drawn as the blank special value text.
const QDate kNoDate(1900, 1, 1);

// Delete or Backspace with the whole text selected empties the editor.
class ClearableDate : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    // Only a full selection clears the editor, so Backspace with part of the date selected still
    // edits one section through the base handler.
    void keyPressEvent(QKeyEvent *e) override
    {
        if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && lineEdit()->selectedText() == lineEdit()->text()) {
            setDate(kNoDate);
            return;
        }
        QDateEdit::keyPressEvent(e);
    }
};
} // namespace

TFrm_Tarih::TFrm_Tarih(data::TFrm_DataModule &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Gün Sonu Raporu"));
    setObjectName(QStringLiteral("TFrm_Tarih"));
    setModal(true);
    auto makeEdit = [this](const char *name) {
        auto *e = new ClearableDate(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->calendarWidget()->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        // The minimum must equal kNoDate, because QDateEdit shows the special value text in place
        // of the date only when the value equals the minimum.
        e->setMinimumDate(kNoDate);
        e->setSpecialValueText(QStringLiteral(" "));
        e->setDate(QDate::currentDate());
        return e;
    };
    cxDateEdit1 = makeEdit("cxDateEdit1");
    cxDateEdit2 = makeEdit("cxDateEdit2");
    auto *form = new QFormLayout;
    auto addRow = [this, form](const QString &caption, QWidget *w) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(w);
        form->addRow(l, w);
    };
    addRow(QStringLiteral("Başlangıç Tarihi :"), cxDateEdit1);
    addRow(QStringLiteral("Bitiş Tarihi :"), cxDateEdit2);
    btnRaporla = new QPushButton(QStringLiteral("Raporla"), this);
    QFont bold = btnRaporla->font();
    bold.setBold(true);
    btnRaporla->setFont(bold);
    btnTasarla = new QPushButton(QStringLiteral("Çıktı Tasarla"), this);
    btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnRaporla);
    buttons->addWidget(btnTasarla);
    buttons->addWidget(btnKapat);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    lay->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnRaporla, &QPushButton::clicked, this, [this] { onRaporla(); });
    connect(btnTasarla, &QPushButton::clicked, this, [this] { onTasarla(); });
    connect(btnKapat, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrm_Tarih::isEmpty(const QDateEdit *e)
{
    return e->date() == kNoDate;
}

void TFrm_Tarih::clear(QDateEdit *e)
{
    e->setDate(kNoDate);
}

void TFrm_Tarih::onRaporla()
{
    // A cleared date ends the dialog as rejected, with no report and no message.
    if (isEmpty(cxDateEdit1) || isEmpty(cxDateEdit2)) {
        reject();
        return;
    }
    report::ReportData data;
    // If common::runCommand reports failure, the dialog stays open so the dates can be changed.
    const bool read = common::runCommand(this, [&] {
        db::Dataset *ds = m_dm.Tbl_Rapor;
        // The dataset is closed first so the new SQL and parameters take effect when it reopens;
        // p1 is the start date and p2 the end date.
        ds->close();
        ds->setSelectSql(report::dayEndSelect());
        ds->setParam(QStringLiteral("p1"), cxDateEdit1->date());
        ds->setParam(QStringLiteral("p2"), cxDateEdit2->date());
        ds->open();
        ds->fetchAll();
        data = TFrm_DataModule_Rapor::baseData(m_dm);
        data.set(report::DataSet::fromDataset(*ds, QStringLiteral("Rp1")));
    });
    if (!read)
        return;
    // A missing template skips the preview, but the dialog is still accepted.
    const std::optional<report::Template> t = TFrm_DataModule_Rapor::loadTemplate(this, QStringLiteral("Rp10"));
    if (t)
        TFrm_DataModule_Rapor::preview(this, *t, data);
    accept();
}

void TFrm_Tarih::onTasarla()
{
    // No query runs here, so the designer gets Tbl_Rapor with whatever rows it holds from the last
    // report.
    report::ReportData data = TFrm_DataModule_Rapor::baseData(m_dm);
    data.set(report::DataSet::fromDataset(*m_dm.Tbl_Rapor, QStringLiteral("Rp1")));
    TFrm_DataModule_Rapor::design(this, QStringLiteral("Rp10"), data);
}

} // namespace reports
