#pragma once
// The one list grid of the program. This header is the contract the main
// window relies on; the grid itself is filled in by its own work item.
#include <QWidget>

namespace common {

class ListGrid : public QWidget {
    Q_OBJECT
public:
    explicit ListGrid(QWidget *parent = nullptr);
    ~ListGrid() override;

    // Empties the filter row.
    virtual void clearFilter();
    // Column order, widths, visibility and grouping to/from an INI file.
    // Restoring also reads filter and summary settings; storing writes the
    // layout only. A missing or unreadable file leaves the designed layout.
    virtual bool storeLayout(const QString &file) const;
    virtual bool restoreLayout(const QString &file);
};

} // namespace common
