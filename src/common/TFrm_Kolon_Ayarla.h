#pragma once
// "Kolon Gizle/Göster": a check list of a grid's columns in the order they
// were designed; checking or unchecking one shows or hides it at once.
#include <QDialog>
#include <QPointer>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace common {

class ListGrid;

class TFrm_Kolon_Ayarla : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Kolon_Ayarla(ListGrid *grid, QWidget *parent = nullptr);

    // Opens the window modally over the parent for the grid.
    static void run(ListGrid *grid, QWidget *parent);

    QListWidget *list() const { return m_list; }
    QPushButton *closeButton() const { return m_close; }
    // Fills the list from the grid (done again each time the window shows).
    void fill();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void onItemChanged(QListWidgetItem *item);

    QPointer<ListGrid> m_grid;
    QListWidget *m_list;
    QPushButton *m_close;
    bool m_filling = false;
};

} // namespace common
