#pragma once
// The list window of a list-and-record lookup editor (couriers, regions):
// the table's rows in a read-only grid with "Kayıt Ekle", "Düzenle" (also
// Enter or a double click), "Kayıt Sil" and "Kapat". Adding and editing go
// through the record window, each in a transaction of its own; a deletion
// is committed at once, and refused while other rows still name the row.
#include "common/GridColumn.h"
#include "definitions/Lookups.h"

#include <QDialog>
#include <QVariant>
#include <functional>
#include <memory>

namespace db { class Dataset; }

namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data

namespace common { class ListGrid; }

namespace definitions {

class RecordEditor;

class ListEditor : public QDialog {
    Q_OBJECT
public:
    // The record window for a row (-1: a new one).
    using RecordFactory = std::function<RecordEditor *(qint64 id, QWidget *parent)>;

    ListEditor(data::TFrm_DataModule &dm, Lookup kind, const QList<common::GridColumn> &columns,
               RecordFactory records, QWidget *parent = nullptr);
    ~ListEditor() override;

    // Puts the cursor on the row with this key, if there is one.
    void focusRow(const QVariant &id);
    // The row last saved through the record window, when it is still
    // there; invalid otherwise.
    QVariant chosenId() const;

    common::ListGrid *grid() const { return m_grid; }
    db::Dataset *dataset() const { return m_list; }

public slots:
    void onKayitEkle();
    void onDuzenle();
    void onKayitSil();
    void onKapat();

protected:
    void finish(const QString &objectName, const QString &caption, const QSize &size);

private:
    void reRead(const QVariant &focus);

    const LookupTable &m_table;
    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_list = nullptr;
    common::ListGrid *m_grid = nullptr;
    RecordFactory m_records;
    QVariant m_chosen;
};

} // namespace definitions
