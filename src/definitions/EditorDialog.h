#pragma once
// A modal editing window without title-bar buttons that closes only through
// its own buttons: Escape and the window manager's close do nothing. A
// reject() from outside (the program ending) runs the window's "İptal".
#include <QDialog>

namespace definitions {

class EditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditorDialog(QWidget *parent = nullptr);

    void reject() override { cancel(); }

protected:
    // "İptal": undo the window's work and close it.
    virtual void cancel() = 0;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace definitions
