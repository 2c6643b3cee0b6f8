/*
 * Implements the list window of a list-and-record lookup editor. A ListGrid shows a copy of the
 * table's list dataset, read in the window's own session. Add and edit open record windows made by
 * the RecordFactory, and a delete commits through a SaveScope. After each add, edit or delete that
 * succeeds, reRead reopens the list and puts the cursor on the affected row. m_chosen keeps the
 * last saved key, and chosenId returns it only while that row is still in the list.
 */
#include "definitions/ListEditor.h"

#include "common/Command.h"
#include "common/GridIcons.h"
#include "common/ListGrid.h"
#include "common/Prompt.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "db/Dataset.h"
#include "definitions/RecordEditor.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace definitions {

namespace {
const QString KeyField = QStringLiteral("ID");

QPushButton *button(const QString &icon, const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(common::GridIcons::themed(icon, QIcon()), caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

ListEditor::ListEditor(data::TFrm_DataModule &dm, Lookup kind, const QList<common::GridColumn> &columns,
                       RecordFactory records, QWidget *parent)
    : QDialog(parent), m_table(lookupTable(kind)), m_session(std::make_unique<data::RecordSession>(dm)),
      m_records(std::move(records))
{
    // Unlike EditorDialog, this window keeps its title-bar close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // The list reads in a transaction of its own: read committed, so it
    // sees what the record windows commit.
    m_list = m_session->copy(*m_table.listDataset(dm));
    m_grid = new common::ListGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setColumns(columns);
    m_grid->setNumberFormats(dm.para_ondalik_format, dm.miktar_ondalik_format);
    // The grid gets its dataset before the dataset opens.
    m_grid->setDataset(m_list);
    m_list->open();

    auto *add = button(QStringLiteral("list-add"), QStringLiteral("Kayıt Ekle"), QStringLiteral("Btn_Ekle"), this);
    auto *edit = button(QStringLiteral("document-edit"), QStringLiteral("Düzenle"), QStringLiteral("Btn_Duzenle"), this);
    auto *remove = button(QStringLiteral("list-remove"), QStringLiteral("Kayıt Sil"), QStringLiteral("Btn_Sil"), this);
    auto *close = button(QStringLiteral("window-close"), QStringLiteral("Kapat"), QStringLiteral("Btn_Kapat"), this);
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {add, edit, remove})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);

    connect(add, &QPushButton::clicked, this, &ListEditor::onKayitEkle);
    connect(edit, &QPushButton::clicked, this, &ListEditor::onDuzenle);
    connect(remove, &QPushButton::clicked, this, &ListEditor::onKayitSil);
    connect(close, &QPushButton::clicked, this, &ListEditor::onKapat);
    connect(m_grid, &common::ListGrid::editRequested, this, &ListEditor::onDuzenle);
}

ListEditor::~ListEditor()
{
    // The grid lets go of the list before the session frees it.
    m_grid->setDataset(nullptr);
}

void ListEditor::finish(const QString &objectName, const QString &caption, const QSize &size)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setFixedSize(size);
}

void ListEditor::focusRow(const QVariant &id)
{
    // locate moves the dataset's current row, and the grid follows it to that row.
    if (id.isValid() && !id.isNull() && m_list->locate(KeyField, id))
        m_grid->goToRow(m_list->currentRow());
}

QVariant ListEditor::chosenId() const
{
    // The same linear key scan as the grid editor uses. It gives nothing once the list is closed
    // or the row has gone.
    if (!m_chosen.isValid() || !m_list->isActive())
        return {};
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (m_list->value(r, KeyField).toLongLong() == m_chosen.toLongLong())
            return m_chosen;
    return {};
}

void ListEditor::reRead(const QVariant &focus)
{
    // Reopening reads again what record windows committed. An invalid focus leaves focusRow with
    // nothing to do.
    m_list->reopen();
    focusRow(focus);
    m_grid->setFocus();
}

void ListEditor::onKayitEkle()
{
    common::runCommand(this, [&] {
        // An id of -1 asks for a new record. The unique_ptr deletes the record window when the
        // lambda ends, even if it ends by throwing.
        std::unique_ptr<RecordEditor> record(m_records(-1, this));
        if (record->exec() != QDialog::Accepted)
            return;
        // The key of the saved record becomes the chosen row and the row the cursor moves to.
        m_chosen = record->recordId();
        reRead(m_chosen);
    });
}

void ListEditor::onDuzenle()
{
    common::runCommand(this, [&] {
        // With no row to edit, this returns without a message, unlike Kayıt Sil.
        if (m_list->isEmpty() || m_list->currentRow() < 0)
            return;
        const QVariant id = m_list->keyValue();
        std::unique_ptr<RecordEditor> record(m_records(id.toLongLong(), this));
        if (!record->found()) {
            // Deleted at another workstation since the list was read.
            record.reset();
            // The record window is released before the message appears, and the list is then read
            // again with no row to focus.
            common::Prompt::instance().info(this, QStringLiteral("Kayıt bulunamadı !"));
            reRead(QVariant());
            return;
        }
        if (record->exec() != QDialog::Accepted)
            return;
        // The chosen row changes only when the record window was accepted.
        m_chosen = id;
        reRead(id);
    });
}

void ListEditor::onKayitSil()
{
    common::runCommand(this, [&] {
        common::Prompt &prompt = common::Prompt::instance();
        if (m_list->isEmpty() || m_list->currentRow() < 0) {
            prompt.warning(this, nothingToDeleteText());
            return;
        }
        const QVariant id = m_list->keyValue();
        // The check runs by key and name in the list's own transaction.
        if (isInUse(m_session->transaction(), m_table, id, m_list->value(m_table.nameField))) {
            prompt.info(this, inUseText());
            return;
        }
        if (!prompt.confirmDelete(this, deleteQuestionText()))
            return;
        // The delete is committed at once with the scope's default options, and the list is read
        // again afterwards.
        data::SaveScope save(*m_session);
        save.remove(*m_list);
        save.commit();
        reRead(QVariant());
    });
}

void ListEditor::onKapat()
{
    // Kapat closes with Accepted, and chosenId() keeps whatever was last saved.
    accept();
}

} // namespace definitions
