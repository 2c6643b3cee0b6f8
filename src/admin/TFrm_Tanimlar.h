#pragma once
// "Ayarlar": the firm's single TANIMLAR row (the two document counters, the
// decimal places of quantities and money, the default place). It works in a
// transaction of its own; "Kaydet" commits it and makes the data module read
// the row again, so the counters and the new decimal places apply at once in
// every open window; "İptal" writes nothing.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data
namespace db { class Dataset; }

namespace admin {

class TFrm_Tanimlar : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Tanimlar(data::TFrm_DataModule &dm, QWidget *parent = nullptr);

    // Reads the row and the places; false (after telling the operator) when
    // the firm has no settings row.
    bool prepare();

    // "Kaydet": true when the row was written and the window closed.
    bool onKaydet();
    // "İptal": nothing is written.
    void onIptal();

    void reject() override { onIptal(); }

    QLineEdit *Edt_Cari_No, *Edt_Siparis_No;
    QComboBox *Cmb_Miktar_Ondalik, *Cmb_Para_Ondalik, *Cmb_Teslim_Yeri;
    QPushButton *Btn_Kaydet, *Btn_Iptal;

private:
    data::TFrm_DataModule &m_dm;
    data::RecordSession *m_session;
    db::Dataset *m_row = nullptr;
    db::Dataset *m_places = nullptr;
};

} // namespace admin
