#pragma once
// The footer under one band of a list grid: the sum or count of each column
// that has one, kept under its column as columns move, resize and scroll.
#include <QWidget>

namespace common {

class BandView;
class ListGrid;

class FooterBar : public QWidget {
public:
    FooterBar(ListGrid *grid, BandView *view);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    ListGrid *m_grid;
    BandView *m_view;
};

} // namespace common
