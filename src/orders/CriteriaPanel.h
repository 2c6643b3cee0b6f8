#pragma once
// The editors of the order tabs' criteria: "Sipariş Tarihi" from / to,
// "Sipariş Saati" from / to, "Durum/Kaynak" and "Cari Adı/Ünvanı". Each
// writes its value into the shared record as it changes and shows what the
// other tab set; Delete clears any of them.
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace orders {

class OrderCriteria;

class CriteriaPanel : public QWidget {
    Q_OBJECT
public:
    CriteriaPanel(OrderCriteria &criteria, QWidget *parent = nullptr);

    QDateEdit *edFTarih, *edETarih;
    QLineEdit *edFSaat, *edESaat;
    QComboBox *cbDurum, *cbKaynak;
    QLineEdit *edCari;

    // Shows the record's values.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void store();

    OrderCriteria &m_criteria;
    bool m_refreshing = false;
};

} // namespace orders
