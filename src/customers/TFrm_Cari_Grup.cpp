/*
 * Keeps a tree of customer groups in step with a copy of the group table held in the window's own
 * RecordSession. The constructor opens that copy, and reload builds the tree from it. Each rename,
 * add and delete first changes the dataset row that locate finds, then shows the result in the
 * tree. onKaydet commits the session through a SaveScope; when that fails, it reopens the copy and
 * rebuilds the tree. reject cancels the session.
 */
#include "customers/TFrm_Cari_Grup.h"

#include "common/Command.h"
#include "common/GridIcons.h"
#include "common/Prompt.h"
#include "customers/GroupTree.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/Query.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace customers {

namespace {
// Columns of the group dataset: PR_ID is the key that locate and the tree items use, and PR_PARENT
// places a group under another.
const QString kId = QStringLiteral("PR_ID");
const QString kParent = QStringLiteral("PR_PARENT");
const QString kName = QStringLiteral("PR_NAME");
// What a new group is called until the operator types its name.
const QString kNewName = QStringLiteral("Yeni Grup");
} // namespace

// The title bar has no system buttons, so the window is left through Kaydet, İptal or Esc, which
// all pass through onKaydet or reject.
TFrm_Cari_Grup::TFrm_Cari_Grup(data::TFrm_DataModule &dm, QWidget *parent, qint64 focusGroup)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dm(dm),
      m_session(std::make_unique<data::RecordSession>(dm))
{
    setObjectName(QStringLiteral("TFrm_Cari_Grup"));
    setWindowTitle(QStringLiteral("Grup - İşlemler"));
    resize(360, 420);

    m_tree = new QTreeWidget(this);
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    m_tree->header()->setStretchLastSection(true);
    // A name is edited by double-click, the edit key, or a click on an already selected item.
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Grup Ekle"), this, &TFrm_Cari_Grup::onGrupEkle);
    m_addSub = m_menu->addAction(QStringLiteral("Alt Grup Ekle"), this, &TFrm_Cari_Grup::onAltGrupEkle);
    m_menu->addSeparator();
    m_delete = m_menu->addAction(QStringLiteral("Grup Sil"), this, &TFrm_Cari_Grup::onGrupSil);

    auto *ops = new QPushButton(common::GridIcons::themed(QStringLiteral("preferences-system"), QIcon()),
                                QStringLiteral("İşlemler"), this);
    ops->setMenu(m_menu);
    // No button is auto-default, so pressing Enter in the tree does not trigger Kaydet or İptal.
    ops->setAutoDefault(false);
    m_save = new QPushButton(QStringLiteral("Kaydet"), this);
    m_cancel = new QPushButton(QStringLiteral("İptal"), this);
    for (QPushButton *b : {m_save, m_cancel})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ops);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_tree, 1);
    lay->addLayout(buttons);

    connect(m_tree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(m_tree->viewport()->mapToGlobal(at)); });
    // itemChanged also fires on setText from code, which is why the methods below block the tree's
    // signals when they write item text.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { onItemChanged(item); });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { updateActions(); });
    connect(m_save, &QPushButton::clicked, this, &TFrm_Cari_Grup::onKaydet);
    connect(m_cancel, &QPushButton::clicked, this, &TFrm_Cari_Grup::onIptal);

    // The copy is opened before reload reads it; all later edits, deletes and the final commit go
    // through this window's session.
    m_groups = m_session->copy(*dm.Tbl_Cari_Grup);
    m_groups->open();
    reload(focusGroup);
}

TFrm_Cari_Grup::~TFrm_Cari_Grup() = default;

QVariant TFrm_Cari_Grup::run(data::TFrm_DataModule &dm, QWidget *parent, qint64 focusGroup)
{
    TFrm_Cari_Grup dlg(dm, parent, focusGroup);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    const qint64 id = dlg.currentGroup();
    // With no current item, currentGroup gives -1, and run turns that into an invalid QVariant.
    return id >= 0 ? QVariant(id) : QVariant();
}

void TFrm_Cari_Grup::reload(qint64 focus)
{
    // Each rebuilt item is made editable after the fill. Focus goes to the requested group, or
    // else to the first top-level item, which is null for an empty table and leaves the sub-group
    // and delete actions disabled.
    fillGroupTree(m_tree, readGroups(*m_groups));
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        (*it)->setFlags((*it)->flags() | Qt::ItemIsEditable);
    QTreeWidgetItem *item = findGroupItem(m_tree, focus);
    m_tree->setCurrentItem(item ? item : m_tree->topLevelItem(0));
    updateActions();
}

qint64 TFrm_Cari_Grup::currentGroup() const
{
    return groupIdOf(m_tree->currentItem());
}

void TFrm_Cari_Grup::setCurrentGroup(qint64 id)
{
    if (QTreeWidgetItem *item = findGroupItem(m_tree, id))
        m_tree->setCurrentItem(item);
}

void TFrm_Cari_Grup::updateActions()
{
    // "Grup Ekle" stays enabled always: with nothing focused it adds at the top level.
    const bool any = m_tree->currentItem() != nullptr;
    m_addSub->setEnabled(any);
    m_delete->setEnabled(any);
}

bool TFrm_Cari_Grup::locate(qint64 id)
{
    // Moves the dataset cursor to the row with this PR_ID; value, edit and deleteRow that follow
    // act on that row.
    return m_groups->locate(kId, id);
}

// --- editing

void TFrm_Cari_Grup::onItemChanged(QTreeWidgetItem *item)
{
    renameGroup(groupIdOf(item), item->text(0));
}

void TFrm_Cari_Grup::renameGroup(qint64 id, const QString &name)
{
    // An unknown id or an unchanged name writes nothing, so the echo of an item's own text is
    // harmless.
    const bool ok = common::runCommand(this, [&] {
        if (!locate(id) || m_groups->value(kName).toString() == name)
            return;
        m_groups->edit();
        m_groups->setValue(kName, name);
        m_groups->post();
    });
    // When the write fails, a pending edit is cancelled, so the dataset keeps the previous name.
    if (!ok && m_groups->isEditing())
        m_groups->cancel(); // the stored name stays
    // The item is set back to whatever the row now holds (the new name, or the old one after a
    // failure). Signals are blocked so this setText does not call renameGroup again.
    if (QTreeWidgetItem *item = findGroupItem(m_tree, id)) {
        const QSignalBlocker quiet(m_tree);
        item->setText(0, m_groups->value(kName).toString());
    }
}

void TFrm_Cari_Grup::addGroup(const QVariant &parent)
{
    qint64 id = -1;
    // The key is read only after the post. If anything fails, no tree item is created and a
    // half-made insert is cancelled.
    const bool ok = common::runCommand(this, [&] {
        m_groups->insert();
        m_groups->setValue(kParent, parent);
        m_groups->setValue(kName, kNewName);
        m_groups->post();
        id = m_groups->value(kId).toLongLong();
    });
    if (!ok) {
        if (m_groups->isEditing())
            m_groups->cancel();
        return;
    }
    auto *item = new QTreeWidgetItem(QStringList{kNewName});
    item->setData(0, Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    {
        const QSignalBlocker quiet(m_tree);
        // A parent of -1, or one not in the tree, puts the item at the top level; otherwise it
        // goes under its parent, which is expanded to show it.
        if (QTreeWidgetItem *p = findGroupItem(m_tree, parent.toLongLong()); p && parent.toLongLong() != -1) {
            p->addChild(item);
            p->setExpanded(true);
        } else {
            m_tree->addTopLevelItem(item);
        }
    }
    // The operator types the name at once.
    m_tree->setFocus();
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
    // The editor opens on "Yeni Grup"; committing it fires itemChanged, and renameGroup stores the
    // typed name.
    m_tree->editItem(item, 0);
}

// A sibling takes the focused group's own PR_PARENT. For example, with group 7 focused and its
// PR_PARENT 3, the new group goes under 3; a null PR_PARENT or no focus gives -1.
void TFrm_Cari_Grup::onGrupEkle()
{
    // Beside the focused group; with none focused, at the top level.
    QVariant parent = -1;
    if (QTreeWidgetItem *item = m_tree->currentItem()) {
        if (locate(groupIdOf(item))) {
            const QVariant p = m_groups->value(kParent);
            if (!p.isNull())
                parent = p;
        }
    }
    addGroup(parent);
}

void TFrm_Cari_Grup::onAltGrupEkle()
{
    const qint64 id = currentGroup();
    if (id < 0)
        return;
    addGroup(id);
}

bool TFrm_Cari_Grup::anyRow(const QString &sql, const QString &param, qint64 id)
{
    // Runs in the session's transaction, so rows this window changed but has not committed are
    // counted; true when at least one row comes back.
    db::Query q(m_dm.IBDatabase, m_session->transaction());
    q.prepare(sql);
    q.setParam(param, id);
    q.execute();
    return q.next();
}

void TFrm_Cari_Grup::onGrupSil()
{
    const qint64 id = currentGroup();
    if (id < 0)
        return;
    common::Prompt &prompt = common::Prompt::instance();
    // Checks run in order: sub-groups, then customers, then the question. Only when all three pass
    // is the row deleted.
    common::runCommand(this, [&] {
        // In this window's transaction: a sub-group added here and not yet
        // saved is a sub-group too, and would be left without its parent.
        if (anyRow(QStringLiteral("select * from cari_grup WHERE PR_PARENT=:PARENT"), QStringLiteral("PARENT"), id)) {
            prompt.info(this, QStringLiteral("Önce Alt grup silinmeli !"), QStringLiteral("Uyarı"));
            return;
        }
        if (anyRow(QStringLiteral("select * from cari WHERE CARI_GRUP_ID=:PR_ID"), QStringLiteral("PR_ID"), id)) {
            prompt.info(this, QStringLiteral("Bu grup silinemez !"));
            return;
        }
        if (!prompt.confirmDelete(this, QStringLiteral("Bu kaydı silmek istiyor musunuz?")))
            return;
        if (locate(id))
            m_groups->deleteRow();
        // Deleting the tree item also removes its children; a null from findGroupItem makes this a
        // no-op.
        delete findGroupItem(m_tree, id);
        updateActions();
    });
}

void TFrm_Cari_Grup::onKaydet()
{
    const bool ok = common::runCommand(this, [this] {
        // A row still being edited is posted first, then CARI_GRUP is touched and the session is
        // committed; success closes with accept.
        data::SaveScope save(*m_session);
        if (m_groups->isEditing())
            save.post(*m_groups);
        save.touch(QStringLiteral("CARI_GRUP"));
        save.commit();
    });
    if (ok) {
        accept();
        return;
    }
    // The failed commit undid every change: show what is stored.
    const qint64 focus = currentGroup();
    common::runCommand(this, [&] {
        m_groups->close();
        m_groups->open();
        reload(focus);
    });
}

void TFrm_Cari_Grup::onIptal()
{
    reject();
}

void TFrm_Cari_Grup::reject()
{
    // Everything since the window opened is undone, deleted groups come back.
    common::runCommand(this, [this] { m_session->cancel(); });
    QDialog::reject();
}

} // namespace customers
