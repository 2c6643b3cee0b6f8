/*
 * Provides the shared list-and-editor dialog for one registry table. A subclass constructor calls
 * build to create both tab pages, adds its own rows to m_form, and then calls open to load the
 * dataset into the grid. startAdd and startChange switch to the editor page and set m_mode.
 * onKaydet stores the row and commits it through the registry's transaction, while onVazgec
 * cancels and rolls back; both return to the list through showList. reload moves the dataset's
 * current row while it fills the grid, so it puts the current row back afterwards. The window can
 * close only through onKapat, and reject is routed there as well.
 */
#include "admin/RegistryWindow.h"

#include "app/core/TFrm_DataModule_Firma.h"
#include "common/Command.h"
#include "common/EnterAsTab.h"
#include "common/Prompt.h"
#include "db/Dataset.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admin {

RegistryWindow::RegistryWindow(app::TFrm_DataModule_Firma &registry, db::Dataset *ds, QWidget *parent)
    : QDialog(parent), m_registry(registry), m_ds(ds)
{
    // The title bar has no close or minimize buttons. closeEvent and keyPressEvent below also
    // swallow the system close and Escape, so onKapat is the only way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
}

// Call this once, from the subclass constructor and before open, because every widget member used
// later is created here. Subclasses fill m_form only after it returns.
void RegistryWindow::build(const QString &listPage, const QString &editorPage, const QStringList &columns,
                           const QString &addText, const QString &changeText,
                           const QList<QPushButton *> &extraButtons, const QString &editorNote)
{
    Pgc_Sayfalar = new QTabWidget(this);
    Pgc_Sayfalar->setObjectName(QStringLiteral("Pgc_Sayfalar"));

    auto *list = new QWidget(Pgc_Sayfalar);
    Grd_Liste = new QTableWidget(0, int(columns.size()), list);
    Grd_Liste->setObjectName(QStringLiteral("Grd_Liste"));
    Grd_Liste->setHorizontalHeaderLabels(columns);
    Grd_Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grd_Liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grd_Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    Grd_Liste->verticalHeader()->hide();
    Grd_Liste->horizontalHeader()->setStretchLastSection(true);
    // A double-click acts exactly like the change button, including its refusal while the editor
    // is open.
    connect(Grd_Liste, &QTableWidget::cellDoubleClicked, this, [this] { startChange(); });

    Btn_Ekle = new QPushButton(addText, list);
    Btn_Ekle->setObjectName(QStringLiteral("Btn_Ekle"));
    Btn_Degistir = new QPushButton(changeText, list);
    Btn_Degistir->setObjectName(QStringLiteral("Btn_Degistir"));
    Btn_Kapat = new QPushButton(QStringLiteral("Kapat"), list);
    Btn_Kapat->setObjectName(QStringLiteral("Btn_Kapat"));
    connect(Btn_Ekle, &QPushButton::clicked, this, &RegistryWindow::startAdd);
    connect(Btn_Degistir, &QPushButton::clicked, this, &RegistryWindow::startChange);
    connect(Btn_Kapat, &QPushButton::clicked, this, [this] { onKapat(); });
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(Btn_Ekle);
    listButtons->addWidget(Btn_Degistir);
    // The extra buttons are reparented into the list page so they live and die with it. The
    // findChildren loop below reaches them too, because that search is recursive.
    for (QPushButton *b : extraButtons) {
        b->setParent(list);
        listButtons->addWidget(b);
    }
    listButtons->addStretch(1);
    listButtons->addWidget(Btn_Kapat);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->addWidget(Grd_Liste, 1);
    listLayout->addLayout(listButtons);
    // With autoDefault off, pressing Enter in a field never fires a focused button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    // m_form stays empty here and is filled by the subclass. The editor buttons get autoDefault
    // turned off separately because they are created after the loop above.
    m_editorPage = new QWidget(Pgc_Sayfalar);
    m_form = new QFormLayout;
    Btn_Kaydet = new QPushButton(QStringLiteral("Kaydet"), m_editorPage);
    Btn_Kaydet->setObjectName(QStringLiteral("Btn_Kaydet"));
    Btn_Vazgec = new QPushButton(QStringLiteral("Vazgeç"), m_editorPage);
    Btn_Vazgec->setObjectName(QStringLiteral("Btn_Vazgec"));
    for (QPushButton *b : {Btn_Kaydet, Btn_Vazgec})
        b->setAutoDefault(false);
    connect(Btn_Kaydet, &QPushButton::clicked, this, [this] { onKaydet(); });
    connect(Btn_Vazgec, &QPushButton::clicked, this, &RegistryWindow::onVazgec);
    auto *editorButtons = new QHBoxLayout;
    if (!editorNote.isEmpty())
        editorButtons->addWidget(new QLabel(editorNote, m_editorPage));
    editorButtons->addStretch(1);
    editorButtons->addWidget(Btn_Kaydet);
    editorButtons->addWidget(Btn_Vazgec);
    auto *editorLayout = new QVBoxLayout(m_editorPage);
    editorLayout->addLayout(m_form);
    editorLayout->addStretch(1);
    editorLayout->addLayout(editorButtons);

    // Index 0 is the list and index 1 is the editor; showList, startAdd and startChange switch
    // pages by these numbers.
    Pgc_Sayfalar->addTab(list, listPage);
    Pgc_Sayfalar->addTab(m_editorPage, editorPage);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Pgc_Sayfalar);
    common::EnterAsTab::install(this);
}

void RegistryWindow::open()
{
    m_ds->close();
    m_ds->open();
    reload();
    showList();
    Grd_Liste->setFocus();
}

// With an invalid key, the cursor lands on row 0. For example, with three rows and a key that
// matches row 2, current becomes 2, and both grid cell (2,0) and dataset row 2 end up current. A
// key that is not found falls back to row 0. An empty dataset leaves the grid with no rows and no
// current cell.
void RegistryWindow::reload(const QVariant &key)
{
    m_ds->close();
    m_ds->open();
    m_ds->fetchAll();
    Grd_Liste->setRowCount(m_ds->rowCount());
    int current = 0;
    for (int r = 0; r < m_ds->rowCount(); ++r) {
        m_ds->setCurrentRow(r);
        if (key.isValid() && m_ds->keyValue() == key)
            current = r;
        const QStringList texts = listRow();
        // Texts beyond the grid's column count are dropped.
        for (int c = 0; c < texts.size() && c < Grd_Liste->columnCount(); ++c)
            Grd_Liste->setItem(r, c, new QTableWidgetItem(texts.at(c)));
    }
    if (m_ds->rowCount() > 0) {
        m_ds->setCurrentRow(current);
        Grd_Liste->setCurrentCell(current, 0);
    }
}

bool RegistryWindow::selectCurrent()
{
    const int row = Grd_Liste->currentRow();
    // The check fails when the grid has no current row (-1) or when the grid has more rows than
    // the dataset.
    if (row < 0 || row >= m_ds->rowCount())
        return false;
    m_ds->setCurrentRow(row);
    return true;
}

void RegistryWindow::showList()
{
    // This runs after open, after every save and after every cancel; it locks the editor and
    // leaves only Kapat usable among the three dialog-level buttons.
    m_mode = None;
    setEditorEnabled(false);
    Btn_Kaydet->setEnabled(false);
    Btn_Vazgec->setEnabled(false);
    Btn_Kapat->setEnabled(true);
    Pgc_Sayfalar->setCurrentIndex(0);
}

void RegistryWindow::startAdd()
{
    if (editorOpen())
        return;
    // The new row is posted before the operator types anything, so it sits uncommitted in the
    // registry transaction until Kaydet commits it or Vazgeç rolls it back. If a step throws, the
    // later steps are skipped and m_mode stays None.
    common::runCommand(this, [&] {
        m_ds->insert();
        initNewRow();
        m_ds->post();
        loadEditor();
        m_mode = Adding;
        Pgc_Sayfalar->setCurrentIndex(1);
        setEditorEnabled(true);
        Btn_Kaydet->setEnabled(true);
        Btn_Vazgec->setEnabled(true);
        Btn_Kapat->setEnabled(false);
        focusEditor();
    });
}

void RegistryWindow::startChange()
{
    if (editorOpen())
        return;
    if (!selectCurrent()) {
        common::Prompt::instance().info(this, nothingToChangeText());
        return;
    }
    // Nothing is written yet; the dataset row is put into edit mode only in onKaydet.
    loadEditor();
    m_mode = Changing;
    Pgc_Sayfalar->setCurrentIndex(1);
    setEditorEnabled(true);
    Btn_Kaydet->setEnabled(true);
    Btn_Vazgec->setEnabled(true);
    Btn_Kapat->setEnabled(false);
    focusEditor();
}

bool RegistryWindow::onKaydet()
{
    if (!editorOpen())
        return false;
    bool stored = false;
    const bool ok = common::runCommand(this, [&] {
        // A false result from storeEditor cancels the edit but keeps the editor open with what was
        // typed. A throw also cancels, and is then passed on to runCommand.
        m_ds->edit();
        bool accepted = false;
        try {
            accepted = storeEditor();
            if (accepted)
                m_ds->post();
        } catch (...) {
            m_ds->cancel(); // a refused value: the editor keeps what was typed
            throw;
        }
        if (!accepted) {
            m_ds->cancel();
            return;
        }
        // The key is read before the commit and the reload so that reload can put the cursor back
        // on the saved row.
        const QVariant key = m_ds->keyValue();
        m_registry.IBTransaction.commitRetaining();
        stored = true;
        reload(key);
    });
    // On either failure m_mode keeps its Adding or Changing value, so the editor stays on screen.
    if (!ok || !stored)
        return false;
    showList();
    Grd_Liste->setFocus();
    return true;
}

void RegistryWindow::onVazgec()
{
    if (!editorOpen())
        return;
    common::runCommand(this, [&] {
        if (m_ds->isEditing())
            m_ds->cancel();
        // The rollback discards all uncommitted work in the transaction, including a row that
        // startAdd posted.
        m_registry.IBTransaction.rollbackRetaining();
        reload();
    });
    // This runs even when the command failed, so Vazgeç always returns to the list.
    showList();
    Grd_Liste->setFocus();
}

bool RegistryWindow::onKapat()
{
    if (editorOpen()) {
        // Only reached from outside (the program ending): the open row is
        // kept or undone as the operator says.
        if (common::Prompt::instance().confirm(this, QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                                               QStringLiteral("Onay"), common::Prompt::Icon::Information)) {
            if (!onKaydet())
                return false;
        } else {
            onVazgec();
        }
    }
    // The subclass veto is checked only after any open editor has been saved or undone.
    if (!mayClose())
        return false;
    m_ds->close();
    done(QDialog::Accepted);
    return true;
}

void RegistryWindow::keyPressEvent(QKeyEvent *event)
{
    // Without this, QDialog would turn Escape into reject, which here means onKapat.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RegistryWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open on a system close request.
    event->ignore();
}

} // namespace admin
