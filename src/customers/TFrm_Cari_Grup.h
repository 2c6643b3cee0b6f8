#pragma once
// "Grup - İşlemler": the customer group tree with names edited in place.
// "İşlemler" (also the tree's right-click menu) adds a group beside the
// focused one or under it and deletes an empty group; every change waits in
// the window's own transaction until "Kaydet" commits it, "İptal" undoes it.
//
// The window never shares a transaction: opened from a customer card that
// holds a new, unsaved customer, its "Kaydet" and "İptal" leave that
// customer to the card.
#include <QDialog>
#include <memory>

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace db { class Dataset; }
namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data

namespace customers {

class TFrm_Cari_Grup : public QDialog {
    Q_OBJECT
public:
    // Reads the groups (db::Error when it cannot); the cursor on focusGroup
    // when it is there.
    explicit TFrm_Cari_Grup(data::TFrm_DataModule &dm, QWidget *parent = nullptr, qint64 focusGroup = -1);
    ~TFrm_Cari_Grup() override;

    // Opens the window modally. Returns the focused group's id after
    // "Kaydet", an invalid value after "İptal".
    static QVariant run(data::TFrm_DataModule &dm, QWidget *parent, qint64 focusGroup = -1);

    QTreeWidget *tree() const { return m_tree; }
    QMenu *menu() const { return m_menu; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The group under the cursor, -1 when none.
    qint64 currentGroup() const;
    void setCurrentGroup(qint64 id);
    // Renames a group as the in-place editor does.
    void renameGroup(qint64 id, const QString &name);

public slots:
    // "Grup Ekle": beside the focused group, or at the top level.
    void onGrupEkle();
    // "Alt Grup Ekle": under the focused group.
    void onAltGrupEkle();
    // "Grup Sil": only an empty group, after the question.
    void onGrupSil();
    void onKaydet();
    void onIptal();

protected:
    void reject() override;

private:
    void reload(qint64 focus);
    void addGroup(const QVariant &parent);
    void onItemChanged(QTreeWidgetItem *item);
    bool locate(qint64 id);
    bool anyRow(const QString &sql, const QString &param, qint64 id);
    void updateActions();

    data::TFrm_DataModule &m_dm;
    std::unique_ptr<data::RecordSession> m_session;
    db::Dataset *m_groups = nullptr;
    QTreeWidget *m_tree = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_addSub = nullptr;
    QAction *m_delete = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace customers
