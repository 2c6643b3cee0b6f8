/*
 * Edits the product-group tree over a dataset the window takes from its own session.
 * GroupTableModel shows the flat rows as a tree by PR_PARENT and calls rename back when a name is
 * changed in place. Adding, deleting and renaming each post to the dataset at once and record the
 * group's key in m_touched. m_worked holds the group last added or renamed. "Kaydet" touches every
 * recorded key and commits, then reports m_worked if it still exists. "İptal" cancels the session.
 * Each action first ends any open in-place edit, so that name is posted before the tree changes.
 */
#include "definitions/TFrm_Stok_Grup.h"

#include "common/Command.h"
#include "common/GridIcons.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "common/GroupTableModel.h"
#include "definitions/InPlaceDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace definitions {

namespace {
const QString Key = QStringLiteral("PR_ID");
const QString Parent = QStringLiteral("PR_PARENT");
const QString Name = QStringLiteral("PR_NAME");

// The single parameter is bound under the given name, and any valid, non-null scalar means a row
// exists.
bool anyRow(db::Transaction &tr, const QString &sql, const QString &param, qint64 value)
{
    const QVariant v = db::Query::scalar(tr.connection(), tr, sql, {{param, value}});
    return v.isValid() && !v.isNull();
}
} // namespace

TFrm_Stok_Grup::TFrm_Stok_Grup(data::TFrm_DataModule &dm, QWidget *parent)
    : EditorDialog(parent), m_session(std::make_unique<data::RecordSession>(dm))
{
    setObjectName(QStringLiteral("TFrm_Stok_Grup"));
    setWindowTitle(QStringLiteral("Grup - İşlemler"));

    // Every add, rename and delete goes to this dataset in the window's transaction, and other
    // windows see them only after the commit.
    m_ds = m_session->copy(*dm.Tbl_Stok_Grup);
    m_ds->open();

    // rename's result tells the model whether the edited name was taken. false leaves the stored
    // name in place.
    m_model = new common::GroupTableModel(m_ds, [this](int row, const QString &name) { return rename(row, name); }, this);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    m_tree->header()->setStretchLastSection(true);
    m_delegate = new InPlaceDelegate(m_tree);
    // The in-place editor gets PR_NAME's column length only when the dataset has that column.
    if (const int i = m_ds->fieldIndex(Name); i >= 0)
        m_delegate->setMaxLength(m_ds->columns()[i].length);
    m_tree->setItemDelegate(m_delegate);
    // Editing starts on a double-click, the platform's edit key, or a click on an already selected
    // group.
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::SelectedClicked);
    // The menu is shown by the customContextMenuRequested handler below. The position it receives
    // is in viewport coordinates, so it is mapped from the viewport.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("Pm_Islemler"));
    QAction *add = m_menu->addAction(QStringLiteral("Grup Ekle"));
    QAction *addSub = m_menu->addAction(QStringLiteral("Alt Grup Ekle"));
    m_menu->addSeparator();
    QAction *remove = m_menu->addAction(QStringLiteral("Grup Sil"));

    m_operations = new QToolButton(this);
    m_operations->setObjectName(QStringLiteral("Btn_Islemler"));
    m_operations->setText(QStringLiteral("İşlemler"));
    m_operations->setMenu(m_menu);
    // InstantPopup opens the menu on a plain click, since the button has no action of its own.
    m_operations->setPopupMode(QToolButton::InstantPopup);
    m_operations->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *save = new QPushButton(common::GridIcons::themed(QStringLiteral("document-save"), QIcon()), QStringLiteral("Kaydet"), this);
    save->setObjectName(QStringLiteral("Btn_Kaydet"));
    auto *cancelButton = new QPushButton(common::GridIcons::themed(QStringLiteral("dialog-cancel"), QIcon()), QStringLiteral("İptal"), this);
    cancelButton->setObjectName(QStringLiteral("Btn_Iptal"));
    // With autoDefault off, Enter in an in-place editor does not also press "Kaydet" or "İptal".
    for (QPushButton *b : {save, cancelButton})
        b->setAutoDefault(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_operations);
    bar->addStretch(1);
    bar->addWidget(save);
    bar->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(bar);
    resize(340, 460);

    connect(add, &QAction::triggered, this, &TFrm_Stok_Grup::onGrupEkle);
    connect(addSub, &QAction::triggered, this, &TFrm_Stok_Grup::onAltGrupEkle);
    connect(remove, &QAction::triggered, this, &TFrm_Stok_Grup::onGrupSil);
    connect(save, &QPushButton::clicked, this, &TFrm_Stok_Grup::onKaydet);
    connect(cancelButton, &QPushButton::clicked, this, &TFrm_Stok_Grup::onIptal);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_tree->viewport()->mapToGlobal(pos)); });
    // Groups are few: the whole tree stays open.
    connect(m_model, &QAbstractItemModel::modelReset, m_tree, &QTreeView::expandAll);

    // The modelReset connection re-expands the tree after each reset, and this call covers the
    // tree as first loaded.
    m_tree->expandAll();
    // The first top-level group gets focus, so "Alt Grup Ekle" has a group to go under.
    if (m_model->rowCount() > 0)
        m_tree->setCurrentIndex(m_model->index(0, 0));
}

TFrm_Stok_Grup::~TFrm_Stok_Grup()
{
    // The tree lets go of the dataset before the session frees it.
    m_tree->setModel(nullptr);
    // As a child of the window, the model would otherwise be deleted only in the QObject
    // destructor, after m_session and its dataset are already gone.
    delete m_model;
}

void TFrm_Stok_Grup::focusGroup(const QVariant &id)
{
    // A null id or an unknown key leaves the focus where it is.
    if (!id.isValid() || id.isNull())
        return;
    const QModelIndex index = m_model->indexOfKey(id.toLongLong());
    if (index.isValid())
        m_tree->setCurrentIndex(index);
}

qint64 TFrm_Stok_Grup::focusedGroup() const
{
    return m_model->keyOf(m_tree->currentIndex());
}

void TFrm_Stok_Grup::finishEditing()
{
    m_delegate->finish();
}

// m_touched only grows until "Kaydet", and a key added twice is kept once.
void TFrm_Stok_Grup::noteWorked(const QVariant &key)
{
    m_touched.insert(key.toLongLong());
    m_worked = key;
}

bool TFrm_Stok_Grup::exists(const QVariant &key) const
{
    return key.isValid() && !key.isNull() && m_model->indexOfKey(key.toLongLong()).isValid();
}

// The new group is posted with an empty name and then opened for editing. What the operator types
// goes through rename. If nothing is typed, the group keeps the empty name.
void TFrm_Stok_Grup::addGroup(qint64 parent)
{
    finishEditing();
    m_ds->insert();
    // The key is read before post, so the model can find the row after the tree is refreshed.
    const QVariant key = m_ds->keyValue();
    m_ds->setValue(Parent, parent);
    m_ds->setValue(Name, QStringLiteral(""));
    m_ds->post();
    noteWorked(key);
    const QModelIndex index = m_model->indexOfKey(key.toLongLong());
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_tree->setFocus();
    m_tree->edit(index);
}

void TFrm_Stok_Grup::onGrupEkle()
{
    common::runCommand(this, [&] {
        // Beside the focused group: under the same parent as the tree shows
        // it. The first group of an empty tree goes to the top.
        const QModelIndex focused = m_tree->currentIndex();
        // For example, with group 7 under group 3 focused, the new group goes under 3. For a
        // top-level group the parent index is invalid and keyOf gives -1, making the new group
        // top-level too.
        addGroup(focused.isValid() ? m_model->keyOf(m_model->parent(focused)) : -1);
    });
}

void TFrm_Stok_Grup::onAltGrupEkle()
{
    common::runCommand(this, [&] {
        // With no group to go under (an empty tree), a top-level group.
        addGroup(focusedGroup());
    });
}

void TFrm_Stok_Grup::onGrupSil()
{
    common::runCommand(this, [&] {
        finishEditing();
        const QModelIndex focused = m_tree->currentIndex();
        if (!focused.isValid())
            return;
        // Subgroups are checked before products, and both before the question, so the operator is
        // asked only about a group that can be deleted.
        const qint64 key = m_model->keyOf(focused);
        common::Prompt &prompt = common::Prompt::instance();
        db::Transaction &tr = m_session->transaction();
        // Both checks see the groups this window added and removed, and the
        // products others committed.
        if (anyRow(tr, QStringLiteral("select first 1 1 from stok_grup where pr_parent = :PARENT"), QStringLiteral("PARENT"), key)) {
            prompt.info(this, QStringLiteral("Önce Alt grup silinmeli !"), QStringLiteral("Uyarı"));
            return;
        }
        if (anyRow(tr, QStringLiteral("select first 1 1 from stok where stok_grup_id = :PR_ID"), QStringLiteral("PR_ID"), key)) {
            prompt.info(this, QStringLiteral("Bu grup silinemez !"));
            return;
        }
        if (!prompt.confirmDelete(this, QStringLiteral("Bu kaydı silmek istiyor musunuz?")))
            return;
        // The parent's key is read before deleting, because the focused index no longer holds
        // afterwards.
        const qint64 parentKey = m_model->keyOf(m_model->parent(focused));
        // The model's index is mapped to its dataset row, since the tree order differs from the
        // dataset's.
        m_ds->setCurrentRow(m_model->datasetRow(focused));
        m_ds->deleteRow();
        // A deleted group is touched on "Kaydet" like an added or renamed one.
        m_touched.insert(key);
        // The deleted group can no longer be the result of "Kaydet".
        if (m_worked.toLongLong() == key)
            m_worked = QVariant();
        // Focus goes to the deleted group's parent or, for a top-level group, to the first
        // top-level group. In an empty tree, next is invalid and the focus is left as it is.
        const QModelIndex next = parentKey >= 0 ? m_model->indexOfKey(parentKey) : m_model->index(0, 0);
        if (next.isValid())
            m_tree->setCurrentIndex(next);
        m_tree->setFocus();
    });
}

bool TFrm_Stok_Grup::rename(int row, const QString &name)
{
    // An unchanged name, or no row, is accepted without writing, so the group is not marked as
    // touched.
    if (row < 0 || m_ds->value(row, Name).toString() == name)
        return true;
    const bool ok = common::runCommand(this, [&] {
        m_ds->setCurrentRow(row);
        const QVariant key = m_ds->keyValue();
        m_ds->setValue(Name, name);
        m_ds->post();
        noteWorked(key);
    });
    // A failed setValue or post can leave the row in edit state, and cancel drops the typed name.
    if (!ok && m_ds->isEditing())
        m_ds->cancel(); // the tree shows the stored name again
    return ok;
}

void TFrm_Stok_Grup::onKaydet()
{
    common::runCommand(this, [&] {
        finishEditing();
        // A refused commit keeps the window's work pending: the operator
        // may try again or cancel.
        data::SaveScope save(*m_session, data::SaveScope::Finish::Retaining, data::SaveScope::OnError::UndoScope);
        // Every key added, renamed or deleted in this window is touched once, under the table's
        // upper-case name.
        for (qint64 key : std::as_const(m_touched))
            save.touch(QStringLiteral("STOK_GRUP"), key);
        save.commit();
        m_touched.clear();
        // A group added and then deleted is not reported.
        m_result = exists(m_worked) ? m_worked : QVariant();
        done(Accepted);
    });
}

void TFrm_Stok_Grup::onIptal()
{
    // An open in-place editor goes with the rows: nothing is written.
    common::runCommand(this, [&] { m_session->cancel(); });
    // The result is cleared whether or not the cancel succeeds, so the caller sees no group after
    // "İptal".
    m_result = QVariant();
    done(Rejected);
}

} // namespace definitions
