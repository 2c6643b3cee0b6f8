#pragma once
// The note of one order line: a single text field written straight into
// the focused line of the order card, stored when the card posts the line.
#include <QDialog>

class QLineEdit;

namespace db { class Dataset; }

namespace orders {

class TFrm_Satir_Aciklama : public QDialog {
    Q_OBJECT
public:
    // lines: the order card's line dataset, on the line the note belongs to.
    TFrm_Satir_Aciklama(db::Dataset &lines, QWidget *parent);

    QLineEdit *edSatirAciklama;

private:
    db::Dataset &m_lines;
};

} // namespace orders
