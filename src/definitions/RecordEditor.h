#pragma once
// The record window of a list-and-record lookup editor (couriers, regions):
// one row of the table in labelled fields, in a transaction of the window's
// own. A new row is inserted and posted when the window is made, so
// "İ&ptal" (a rollback) leaves none; "&Tamam" writes what the fields show
// and commits. Enter moves to the next field.
#include "definitions/EditorDialog.h"
#include "definitions/Lookups.h"

#include <QComboBox>
#include <QList>
#include <QVariant>
#include <functional>
#include <memory>

class QFormLayout;
class QLineEdit;

namespace db { class Dataset; }

namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data

namespace definitions {

// A drop-down the Delete key empties (the column becomes NULL).
class ClearableCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class RecordEditor : public EditorDialog {
    Q_OBJECT
public:
    // id -1: a new row. Throws db::Error when the table cannot be read.
    RecordEditor(data::TFrm_DataModule &dm, Lookup kind, qint64 id, QWidget *parent = nullptr);
    ~RecordEditor() override;

    bool isNew() const { return m_new; }
    // False when the row to edit is no longer there.
    bool found() const { return m_found; }
    QVariant recordId() const { return m_id; }
    db::Dataset *dataset() const { return m_ds; }

public slots:
    void onTamam();
    void onIptal();

protected:
    void cancel() override { onIptal(); }
    data::RecordSession &session() const { return *m_session; }

    // --- building, in the subclass's constructor
    QLineEdit *addText(const QString &label, const QString &field, const QString &objectName);
    // Choices of value and text; the field's value picks the current one.
    ClearableCombo *addChoice(const QString &label, const QString &field, const QString &objectName,
                              const QList<QPair<QVariant, QString>> &choices);
    // Sets the window's title and size once the fields are in.
    void finish(const QString &objectName, const QString &caption);

private:
    struct Binding {
        QString field;
        std::function<QVariant()> shown;  // what the field shows, to compare
        std::function<QVariant()> value;  // what the column is to hold
        QVariant loaded;
    };

    const LookupTable &m_table;
    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_ds = nullptr;
    QFormLayout *m_form = nullptr;
    QList<Binding> m_bindings;
    QVariant m_id;
    bool m_new = false;
    bool m_found = false;
};

} // namespace definitions
