#pragma once
// "Gün Sonu Raporu": the period of the day-end report, the report itself
// and the designer of its template.
#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

namespace data { class TFrm_DataModule; }

namespace reports {

class TFrm_Tarih : public QDialog {
    Q_OBJECT
public:
    TFrm_Tarih(data::TFrm_DataModule &dm, QWidget *parent = nullptr);

    // The operator's commands.
    void onRaporla();
    void onTasarla();
    // An editor showing nothing (the operator cleared it).
    static bool isEmpty(const QDateEdit *e);
    static void clear(QDateEdit *e);

    QDateEdit *cxDateEdit1, *cxDateEdit2;
    QPushButton *btnRaporla, *btnTasarla, *btnKapat;

private:
    data::TFrm_DataModule &m_dm;
};

} // namespace reports
