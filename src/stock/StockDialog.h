#pragma once
// The record windows of the stock tab (product card, voucher, transfer,
// filling): modal, centred over the window that opens them, without
// title-bar buttons, closed only through their own buttons. Escape and the
// window manager's close do nothing; a reject() from outside (the program
// ending) runs the window's "İptal". Enter moves to the next field.
#include <QDialog>

namespace stock {

class StockDialog : public QDialog {
    Q_OBJECT
public:
    explicit StockDialog(QWidget *parent = nullptr);

    void reject() override { cancel(); }

protected:
    // "İptal": undo the window's work and close it.
    virtual void cancel() = 0;
    // Fixes the size once the fields are in and centres the window.
    void finish(const QString &objectName, const QString &caption);
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace stock
