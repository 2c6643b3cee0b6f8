#pragma once
// "Notlar": the notes (NOTLAR) of one customer or one product. The text is
// read-only until "&Değiştir"; "&Tamam" writes a changed text in a
// transaction of the window's own, "&İptal" and Esc write nothing.
#include <QDialog>
#include <QVariant>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data
namespace db { class Dataset; }

namespace customers {

class TFrm_Notlar : public QDialog {
    Q_OBJECT
public:
    enum Kind { Customer = 1, Product = 2 };

    // The navigator's handler: shows the window modally. Result: true when
    // changed notes were saved, invalid otherwise.
    static QVariant open(data::TFrm_DataModule &dm, int kind, qint64 id, QWidget *from = nullptr);

    explicit TFrm_Notlar(data::TFrm_DataModule &dm, QWidget *parent = nullptr);

    // Reads the record's notes; false (after telling the operator) when it
    // is not there or the kind is unknown.
    bool prepare(int kind, qint64 id);

    // "&Değiştir": the text becomes editable and takes the focus.
    void onDegistir();
    // "&Tamam": a changed text is written and committed, then the window
    // closes. True when it closed.
    bool onTamam();

    bool saved() const { return m_saved; }

    QLabel *Lbl_Baslik, *Lbl_Aciklama;
    QPlainTextEdit *Mem_Notlar;
    QPushButton *Btn_Degistir, *Btn_Tamam, *Btn_Iptal;

protected:
    void showEvent(QShowEvent *event) override;

private:
    data::TFrm_DataModule &m_dm;
    data::RecordSession *m_session;
    db::Dataset *m_record = nullptr;
    bool m_saved = false;
};

} // namespace customers
