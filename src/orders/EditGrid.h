#pragma once
// A small editable grid over a db::Dataset for the order card: its lines
// (two rows per line: the product's name across the width, then quantity,
// unit, price and amount) and its collections. Only the columns marked
// editable take input; what the operator types goes to a writer the window
// supplies, which posts the row and re-reads what the database derived.
// A typed number that does not read as one is refused and nothing is
// written.
#include "data/CellFormatter.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>

namespace db { class Dataset; }

namespace orders {

struct EditColumn {
    enum class Kind { Text, Money, Quantity, Date, Time, Lookup, Fixed };
    QString caption;
    QString field;
    Kind kind = Kind::Text;
    int width = 80;
    bool editable = false;
    bool bold = false;
    // Fixed: the text every row shows ("X", "=").
    QString fixedText;
    // Lookup: the stored value and the label shown for it.
    QList<data::ValueLabel> lookup;
    // Money shown with these decimals rather than the firm's (-1: the firm's).
    int decimals = -1;

    static EditColumn make(Kind kind, const QString &caption, const QString &field, int width, bool editable = false)
    {
        EditColumn c;
        c.kind = kind;
        c.caption = caption;
        c.field = field;
        c.width = width;
        c.editable = editable;
        return c;
    }
};

// Takes a value typed into a record's field; false when it was not taken
// (the database refused it, or the window did not want it).
using CellWriter = std::function<bool(int record, const QString &field, const QVariant &value)>;

class EditGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit EditGridModel(db::Dataset *ds, QObject *parent = nullptr);

    void setColumns(const QList<EditColumn> &columns);
    const QList<EditColumn> &columns() const { return m_columns; }
    const EditColumn &column(int c) const { return m_columns.at(c); }
    int columnOf(const QString &field) const;
    // Two rows per record: the first shows this text across the width.
    void setTitle(std::function<QString(int record)> title);
    bool twoRows() const { return bool(m_title); }
    void setFormats(const data::NumberFormat &money, const data::NumberFormat &quantity);
    void setWriter(CellWriter writer) { m_writer = std::move(writer); }
    void setLookup(const QString &field, const QList<data::ValueLabel> &labels);
    db::Dataset *dataset() const;

    int recordOf(int row) const { return twoRows() ? row / 2 : row; }
    bool isTitleRow(int row) const { return twoRows() && row % 2 == 0; }
    // The row that shows the record's fields.
    int fieldRowOf(int record) const { return twoRows() ? record * 2 + 1 : record; }

    // The value a typed text stands for in a column (numbers read in the
    // firm's formats, an empty text as nothing); nullopt when it reads as
    // nothing sensible.
    std::optional<QVariant> readTyped(int column, const QString &text) const;
    QString displayText(int record, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Edit role: a text for numbers (read in the firm's format), a QDate, a
    // QTime, a lookup's stored value or a text.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A typed value did not read as a number.
    void refused(const QString &text);

private:
    void connectDataset();

    QPointer<db::Dataset> m_ds;
    QList<EditColumn> m_columns;
    std::function<QString(int)> m_title;
    data::CellFormatter m_format;
    CellWriter m_writer;
};

class EditGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

class EditGrid : public QTableView {
    Q_OBJECT
public:
    explicit EditGrid(QWidget *parent = nullptr);

    void setGridModel(EditGridModel *model);
    EditGridModel *gridModel() const { return m_model; }
    // The record under the cursor, -1 when none.
    int currentRecord() const;
    // Puts the cursor on a record's field (the first editable one when none
    // is named).
    void goToRecord(int record, const QString &field = {});

signals:
    // Enter on a row while no cell is being edited.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applySpans();
    void followDataset(int record);

    EditGridModel *m_model = nullptr;
    bool m_syncing = false;
};

} // namespace orders
