/*
 * Implements the lookup-table grid editor. LookupGridView turns Enter and Down into row moves and
 * append requests, and Model exposes a copied dataset in which only the name column can be edited,
 * sending each edit to writeName. The window builds both and keeps the dataset state in step. Each
 * edit is posted at once through settle(), and the keys of posted and deleted rows gather in
 * m_touched. onKaydet hands those keys to a SaveScope and commits retaining, while onIptal cancels
 * the whole session. A row appended with Down stays in Insert state until a name is typed or the
 * cursor leaves it, and settle() then posts it or drops it.
 */
#include "definitions/GridEditor.h"

#include "common/Command.h"
#include "common/GridIcons.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace definitions {

namespace {
const QString KeyField = QStringLiteral("ID");

// Linear scan that compares keys as 64-bit integers. It returns -1 for an invalid or null key, a
// closed dataset or no match.
int rowOfKey(const db::Dataset &ds, const QVariant &key)
{
    if (!key.isValid() || key.isNull() || !ds.isActive())
        return -1;
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.value(r, KeyField).toLongLong() == key.toLongLong())
            return r;
    return -1;
}

QPushButton *button(const QString &icon, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(common::GridIcons::themed(icon, QIcon()), caption, parent);
    // With autoDefault off, Enter typed in the grid never presses one of the window's buttons.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// ---------------------------------------------------------------- the view

LookupGridView::LookupGridView(QWidget *parent) : QTableView(parent), m_delegate(new InPlaceDelegate(this))
{
    setItemDelegate(m_delegate);
}

void LookupGridView::setMaxLength(int length)
{
    m_delegate->setMaxLength(length);
}

void LookupGridView::finishEditing()
{
    m_delegate->finish();
}

void LookupGridView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Without a model the grid counts as empty, so Down requests a new row.
    const int rows = model() ? model()->rowCount() : 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The next cell is the one below: this grid has one column to type in.
        event->accept();
        if (!current.isValid())
            return;
        // The row is captured now because the lambda runs after this event returns. On the last
        // row the text is stored and the cursor stays where it is.
        const int row = current.row();
        // Queued: the editor hands over its text first.
        QMetaObject::invokeMethod(this, [this, row, column = current.column()] {
            finishEditing();
            if (model() && row + 1 < model()->rowCount())
                setCurrentIndex(model()->index(row + 1, column));
        }, Qt::QueuedConnection);
        return;
    }
    case Qt::Key_Down:
        // With no editor open, Down on the last row or in an empty grid asks for a new row instead
        // of moving. For example, with 5 rows and the cursor on row 4, appendRequested is emitted.
        // While an editor is open, Down goes to the table view as usual.
        if (state() != EditingState && (rows == 0 || (current.isValid() && current.row() == rows - 1))) {
            event->accept();
            emit appendRequested();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

// --------------------------------------------------------------- the model

class GridEditor::Model : public db::DatasetModel {
public:
    Model(GridEditor *editor, db::Dataset *ds) : db::DatasetModel(ds, editor), m_editor(editor) {}

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = db::DatasetModel::flags(index);
        // Only the name column becomes editable; every other flag comes from the base model.
        if (index.isValid() && index.column() == m_editor->textColumn())
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            if (section == m_editor->textColumn())
                return m_editor->m_design.columnCaption;
            if (dataset() && section == dataset()->fieldIndex(KeyField))
                return m_editor->m_design.keyCaption;
        }
        return db::DatasetModel::headerData(section, orientation, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Returning false keeps the cell showing what is stored.
        if (role != Qt::EditRole || !index.isValid() || index.column() != m_editor->textColumn())
            return false;
        return m_editor->writeName(index.row(), value);
    }

private:
    GridEditor *m_editor;
};

// -------------------------------------------------------------- the window

GridEditor::GridEditor(data::TFrm_DataModule &dm, const Design &design, QWidget *parent)
    : EditorDialog(parent), m_design(design), m_table(lookupTable(design.kind)),
      m_session(std::make_unique<data::RecordSession>(dm))
{
    setObjectName(design.objectName);
    setWindowTitle(design.caption);

    // The window works on a copy made by its own session, so nothing it writes leaves that session
    // before Kaydet or İptal.
    m_ds = m_session->copy(*m_table.editDataset(dm));
    m_ds->open();
    // Rows in the order they were made, whatever the statement says.
    m_ds->setSort(KeyField, Qt::AscendingOrder);

    m_grid = new LookupGridView(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_model = new Model(this, m_ds);
    m_grid->setModel(m_model);
    // textColumn() reads m_ds, so it gives a real column only from here on.
    const int text = textColumn();
    if (text >= 0)
        m_grid->setMaxLength(m_ds->columns()[text].length);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, c != text);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setFixedHeight(23);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setAlternatingRowColors(true);
    QPalette p = m_grid->palette();
    p.setColor(QPalette::AlternateBase, p.color(QPalette::ToolTipBase));
    m_grid->setPalette(p);

    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("Footer"));
    m_footer->setFrameShape(QFrame::StyledPanel);
    m_footer->setContentsMargins(4, 1, 4, 1);

    auto *add = button(QStringLiteral("list-add"), QStringLiteral("Kayıt Ekle"), this);
    add->setObjectName(QStringLiteral("Btn_Ekle"));
    auto *remove = button(QStringLiteral("list-remove"), QStringLiteral("Kayıt Sil"), this);
    remove->setObjectName(QStringLiteral("Btn_Sil"));
    auto *save = button(QStringLiteral("document-save"), QStringLiteral("Kaydet"), this);
    save->setObjectName(QStringLiteral("Btn_Kaydet"));
    auto *cancelButton = button(QStringLiteral("dialog-cancel"), QStringLiteral("İptal"), this);
    cancelButton->setObjectName(QStringLiteral("Btn_Iptal"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    layout->addSpacing(6);
    layout->addLayout(buttons);
    setFixedSize(340, 420);

    connect(add, &QPushButton::clicked, this, &GridEditor::onKayitEkle);
    connect(remove, &QPushButton::clicked, this, &GridEditor::onKayitSil);
    connect(save, &QPushButton::clicked, this, &GridEditor::onKaydet);
    connect(cancelButton, &QPushButton::clicked, this, &GridEditor::onIptal);
    // An append request from the keyboard runs through runCommand, like every button action in
    // this window.
    connect(m_grid, &LookupGridView::appendRequested, this, [this] { common::runCommand(this, [this] { appendRow(); }); });
    // The footer follows the row count through inserts, removals and resets.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &GridEditor::updateFooter);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridEditor::updateFooter);
    // Leaving an appended row with Down, a click or Enter settles it on the next event-loop turn.
    // The Insert-state check keeps an ordinary move between stored rows from triggering anything.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Leaving a row appended from the keyboard: it is kept only
                // with a name (queued: the view is still moving).
                if (m_ds->state() == db::Dataset::State::Insert && previous.isValid()
                    && previous.row() == m_ds->currentRow() && current.row() != previous.row())
                    QTimer::singleShot(0, this, [this] { common::runCommand(this, [this] { settle(); }); });
            });

    updateFooter();
    // The first row gets the cursor only when there is one, so an empty table opens with no
    // current index.
    if (!m_ds->isEmpty())
        m_grid->setCurrentIndex(m_model->index(0, text));
}

GridEditor::~GridEditor()
{
    // The grid lets go of the dataset before the session frees it.
    m_grid->setModel(nullptr);
    // The model is deleted now rather than left to child cleanup. Qt deletes children only in the
    // QWidget destructor, which runs after the m_session member, and with it the dataset, has
    // already been destroyed.
    delete m_model;
}

int GridEditor::textColumn() const
{
    // Gives -1 before m_ds exists or when the dataset has no name field.
    return m_ds ? m_ds->fieldIndex(m_table.nameField) : -1;
}

QString GridEditor::footerText() const
{
    return m_footer->text();
}

void GridEditor::updateFooter()
{
    // The count includes an appended row that is not posted yet.
    m_footer->setText(QString::number(m_model->rowCount()));
}

void GridEditor::focusRow(const QVariant &id)
{
    const int row = rowOfKey(*m_ds, id);
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, textColumn()));
}

void GridEditor::noteWorked(const QVariant &key)
{
    if (!key.isValid() || key.isNull())
        return;
    // m_touched lists every key Kaydet must pass to the save scope. m_worked keeps only the latest
    // key for chosenId().
    m_touched.insert(key.toLongLong());
    m_worked = key;
}

void GridEditor::settle()
{
    // An appended row that nobody typed into is cancelled, and it disappears from the grid.
    if (m_ds->state() == db::Dataset::State::Insert && !m_ds->isModified()) {
        m_ds->cancel();
        return;
    }
    if (m_ds->isEditing()) {
        // The key is read before post(), and noteWorked runs only after post() returns, so a post
        // that throws leaves m_touched unchanged.
        const QVariant key = m_ds->keyValue();
        m_ds->post();
        noteWorked(key);
    }
}

bool GridEditor::writeName(int row, const QVariant &value)
{
    const QString text = value.toString();
    // Identical text writes nothing. For example, Enter on an appended row with an empty cell
    // leaves that row in Insert state.
    if (m_ds->value(row, m_table.nameField).toString() == text)
        return true; // nothing typed: an appended row stays unposted
    bool ok = common::runCommand(this, [&] {
        // A pending appended row elsewhere is settled first. It is the last row, so posting or
        // dropping it does not shift any row above it.
        if (m_ds->state() == db::Dataset::State::Insert && m_ds->currentRow() != row)
            settle(); // the appended row is the last one: `row` stays where it is
        // While the dataset is still editing, which here means the target is the appended row
        // itself, it stays on that row.
        if (!m_ds->isEditing())
            m_ds->setCurrentRow(row);
        m_ds->setValue(m_table.nameField, text);
        settle();
    });
    // Only an Edit is undone. A failed Insert keeps the appended row with its text.
    if (!ok && m_ds->state() == db::Dataset::State::Edit)
        m_ds->cancel(); // the grid shows what is stored again
    return ok;
}

void GridEditor::appendRow()
{
    // A second Down while the appended row waits does nothing.
    if (m_ds->state() == db::Dataset::State::Insert)
        return; // the appended row waits for its name
    // Any pending edit is posted before the new row opens.
    settle();
    m_ds->insert();
    // The new row is the last one, so its index is rowCount() - 1 in the name column.
    const QModelIndex index = m_model->index(m_ds->rowCount() - 1, textColumn());
    m_grid->setCurrentIndex(index);
    m_grid->setFocus();
    m_grid->edit(index);
}

void GridEditor::onKayitEkle()
{
    common::runCommand(this, [&] {
        // The open editor hands its text to writeName first, so settle() sees what was typed.
        m_grid->finishEditing();
        settle();
        m_ds->insert();
        // Setting the empty name marks the row as changed, so the settle() below posts it instead
        // of dropping it as untouched.
        m_ds->setValue(m_table.nameField, QStringLiteral(""));
        settle();
        const QModelIndex index = m_model->index(m_ds->rowCount() - 1, textColumn());
        m_grid->setCurrentIndex(index);
        m_grid->setFocus();
        m_grid->edit(index);
    });
}

void GridEditor::onKayitSil()
{
    common::runCommand(this, [&] {
        m_grid->finishEditing();
        // An appended row left empty is dropped without any prompt.
        if (m_ds->state() == db::Dataset::State::Insert && !m_ds->isModified()) {
            m_ds->cancel(); // a row appended and left empty just goes
            m_grid->setFocus();
            return;
        }
        settle();
        common::Prompt &prompt = common::Prompt::instance();
        // The row comes from the grid's cursor, which may differ from the dataset's current row.
        const int row = m_grid->currentIndex().row();
        if (m_ds->isEmpty() || row < 0) {
            prompt.warning(this, nothingToDeleteText());
            return;
        }
        m_ds->setCurrentRow(row);
        // The usage check runs in the window's own transaction, so it also sees rows this window
        // changed but has not saved.
        if (isInUse(m_session->transaction(), m_table, m_ds->keyValue(), m_ds->value(m_table.nameField))) {
            prompt.info(this, inUseText());
            return;
        }
        if (!prompt.confirmDelete(this, deleteQuestionText()))
            return;
        const QVariant key = m_ds->keyValue();
        m_ds->deleteRow();
        // The deleted key is touched at save time like any edit. chosenId() can no longer point to
        // it.
        m_touched.insert(key.toLongLong());
        if (m_worked == key)
            m_worked = QVariant();
        m_grid->setFocus();
    });
}

void GridEditor::onKaydet()
{
    common::runCommand(this, [&] {
        m_grid->finishEditing();
        settle();
        // A refused commit keeps the window's work pending: the operator
        // may try again or cancel.
        data::SaveScope save(*m_session, data::SaveScope::Finish::Retaining, data::SaveScope::OnError::UndoScope);
        // Every key added, renamed or deleted since the last save goes to the scope before it
        // commits.
        for (qint64 key : std::as_const(m_touched))
            save.touch(m_table.table, key);
        save.commit();
        // The keys are cleared only after the commit succeeds; a commit that throws keeps them for
        // another try.
        m_touched.clear();
        // A row renamed and then deleted gives no result: rowOfKey returns -1, so m_result becomes
        // invalid.
        m_result = rowOfKey(*m_ds, m_worked) >= 0 ? m_worked : QVariant();
        done(Accepted);
    });
}

void GridEditor::onIptal()
{
    // An open in-place editor goes with the rows: nothing is written.
    common::runCommand(this, [&] { m_session->cancel(); });
    // The result is cleared and the window closes with Rejected whatever runCommand reports.
    m_result = QVariant();
    done(Rejected);
}

} // namespace definitions
