#pragma once
// A panel one library puts inside another library's page: the customer
// page's sub-tabs under its list are filled by the cash library, which the
// customer library may not include. The page makes the panels registered
// for it (WindowRegistry::addPanel), shows each on the tab of its caption
// and tells them which of its rows is focused.
#include <QWidget>

namespace common {

class PagePanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The page's focused row (its key), -1 for none. A panel reads its
    // rows for it when shown, not while it is hidden.
    virtual void setSubject(qint64 id) = 0;
    // Its tab became the shown one, or another was chosen.
    virtual void panelShown() {}
    virtual void panelLeft() {}
};

} // namespace common
