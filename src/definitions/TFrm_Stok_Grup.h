#pragma once
// "Grup - İşlemler": the tree of product groups, edited in place in a
// transaction of the window's own. Groups are added beside or below the
// focused one and renamed in the tree; a group is deleted only when it has
// neither subgroups nor products. "Kaydet" commits everything at once,
// "İptal" undoes it. Opened from a product card holding a new product, the
// window neither commits nor undoes that product.
#include "definitions/EditorDialog.h"

#include <QSet>
#include <QVariant>
#include <memory>

class QMenu;
class QTreeView;
class QToolButton;

namespace common { class GroupTableModel; }
namespace db { class Dataset; }

namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data

namespace definitions {

class InPlaceDelegate;

class TFrm_Stok_Grup : public EditorDialog {
    Q_OBJECT
public:
    explicit TFrm_Stok_Grup(data::TFrm_DataModule &dm, QWidget *parent = nullptr);
    ~TFrm_Stok_Grup() override;

    // Puts the cursor on the group, if it is there.
    void focusGroup(const QVariant &id);
    // After "Kaydet": the group last added or renamed, when it is still
    // there; invalid otherwise.
    QVariant chosenId() const { return m_result; }

    QTreeView *tree() const { return m_tree; }
    common::GroupTableModel *model() const { return m_model; }
    db::Dataset *dataset() const { return m_ds; }
    QMenu *operations() const { return m_menu; }
    // The focused group's key, -1 for none.
    qint64 focusedGroup() const;

public slots:
    void onGrupEkle();
    void onAltGrupEkle();
    void onGrupSil();
    void onKaydet();
    void onIptal();

protected:
    void cancel() override { onIptal(); }

private:
    void addGroup(qint64 parent);
    bool rename(int row, const QString &name);
    void finishEditing();
    void noteWorked(const QVariant &key);
    bool exists(const QVariant &key) const;

    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_ds = nullptr;
    common::GroupTableModel *m_model = nullptr;
    QTreeView *m_tree = nullptr;
    InPlaceDelegate *m_delegate = nullptr;
    QMenu *m_menu = nullptr;
    QToolButton *m_operations = nullptr;
    QSet<qint64> m_touched;
    QVariant m_worked;
    QVariant m_result;
};

} // namespace definitions
