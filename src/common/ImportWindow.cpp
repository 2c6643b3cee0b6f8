/*
 * Builds and drives the workbook import dialog. The constructor copies the group dataset into the
 * window's own RecordSession, shows it in a tree, and creates one column spin box per import field
 * of the kind, plus the first and last row boxes. onAktar checks the start row and asks for a
 * file. importFile gathers the boxes into an ImportPlan and runs data::importRows inside a
 * SaveScope, with a progress callback that also polls m_stopRequested. setImporting switches the
 * buttons and bar around that run, and reject and closeEvent turn a close during the run into a
 * stop request.
 */
#include "common/ImportWindow.h"

#include "common/Command.h"
#include "common/EnterAsTab.h"
#include "common/GroupTableModel.h"
#include "common/Prompt.h"
#include "common/WaitCursor.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "data/SaveScope.h"
#include "data/Workbook.h"
#include "db/Dataset.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace common {

namespace {

ImportWindow::FileChooser &fileChooser()
{
    // Created on first use. setFileChooser replaces it and askForFile reads it. An empty
    // std::function tests false, so askForFile falls back to the real open dialog.
    static ImportWindow::FileChooser chooser;
    return chooser;
}

QString askForFile(QWidget *parent)
{
    if (fileChooser())
        return fileChooser()(parent);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Excel Dosyası Seçiniz"), QString(),
                                        QStringLiteral("Excel çalışma kitapları (*.xls *.xlsx);;"
                                                       "Excel 97-2003 (*.xls);;Excel (*.xlsx);;Tüm dosyalar (*)"));
}

// The largest column and row numbers the spin boxes accept.
constexpr int MaxColumn = 16384;
constexpr int MaxRow = 1048576;

} // namespace

void ImportWindow::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

ImportWindow::ImportWindow(data::TFrm_DataModule &dm, data::ImportKind kind, const db::Dataset &groups,
                           const Texts &texts, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dm(dm), m_kind(kind),
      m_session(std::make_unique<data::RecordSession>(dm))
{
    setWindowTitle(QStringLiteral("Excel'den Veri Al"));

    // The copy belongs to m_session, not to the data module. It is opened and fully fetched so the
    // tree has every group before expandAll runs.
    m_groups = m_session->copy(groups);
    m_groups->open();
    m_groups->fetchAll();
    m_model = new GroupTableModel(m_groups, {}, this);
    Tree = new QTreeView(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setModel(m_model);
    Tree->header()->setStretchLastSection(true);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *treeHeader = new QLabel(texts.treeHeader, this);
    Tree->setHeaderHidden(true);
    Tree->expandAll();
    // The first group is made current so that an import can run without a click. With an empty
    // tree nothing is current and focusedGroup gives -1.
    if (m_model->rowCount() > 0)
        Tree->setCurrentIndex(m_model->index(0, 0));
    Tree->setMinimumWidth(240);

    auto *heading = new QLabel(texts.heading, this);
    heading->setWordWrap(true);
    auto *boxes = new QGridLayout;
    const QList<data::ImportField> &fields = data::importFields(kind);
    // The fields are split over two label/box column pairs. For example, 5 fields give perColumn
    // 3: fields 0..2 fill rows 0..2 of grid columns 0/1, and fields 3 and 4 fill rows 0 and 1 of
    // grid columns 2/3.
    const int perColumn = int((fields.size() + 1) / 2);
    for (int i = 0; i < fields.size(); ++i) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QStringLiteral("Spn_") + fields[i].column);
        // -1 means "not imported"; importFile leaves out every box still holding it.
        box->setRange(-1, MaxColumn);
        box->setValue(-1);
        auto *label = new QLabel(fields[i].label + QStringLiteral(" Kolon No :"), this);
        label->setBuddy(box);
        const int col = i < perColumn ? 0 : 2;
        boxes->addWidget(label, i % perColumn, col, Qt::AlignRight);
        boxes->addWidget(box, i % perColumn, col + 1);
        // Keyed by the field's column name; columnBox and importFile find the boxes through this
        // hash.
        m_boxes.insert(fields[i].column, box);
    }
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto rowBox = [this](const QString &name) {
        auto *box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(1, MaxRow);
        box->setValue(1);
        return box;
    };
    Spn_Baslangic = rowBox(QStringLiteral("Spn_Baslangic"));
    Spn_Bitis = rowBox(QStringLiteral("Spn_Bitis"));
    auto *rows = new QGridLayout;
    rows->addWidget(new QLabel(QStringLiteral("Aktarım Yapılacak\nBaşlanğıç Satır No :"), this), 0, 0, Qt::AlignRight);
    rows->addWidget(Spn_Baslangic, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("Aktarım Yapılacak\nBitiş Satır No :"), this), 0, 2, Qt::AlignRight);
    rows->addWidget(Spn_Bitis, 0, 3);

    auto *right = new QVBoxLayout;
    right->addWidget(heading);
    right->addLayout(boxes);
    right->addWidget(rule);
    right->addLayout(rows);
    right->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addWidget(treeHeader);
    left->addWidget(Tree, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right, 1);

    Prg_Aktarim = new QProgressBar(this);
    Prg_Aktarim->setObjectName(QStringLiteral("Prg_Aktarim"));
    Prg_Aktarim->setFormat(QStringLiteral("%v / %m"));
    Prg_Aktarim->setVisible(false);
    auto *note = new QLabel(QStringLiteral("Not : Aktarım yapılmayacak kolonları -1 olarak değiştiriniz."), this);
    Btn_Aktar = new QPushButton(QStringLiteral("Excel'den Aktar"), this);
    Btn_Aktar->setObjectName(QStringLiteral("Btn_Aktar"));
    Btn_Durdur = new QPushButton(QStringLiteral("Durdur"), this);
    Btn_Durdur->setObjectName(QStringLiteral("Btn_Durdur"));
    Btn_Durdur->setVisible(false);
    Btn_Kapat = new QPushButton(QStringLiteral("Kapat"), this);
    Btn_Kapat->setObjectName(QStringLiteral("Btn_Kapat"));
    // No button becomes the dialog's default, so Enter in a spin box neither starts an import nor
    // closes the window.
    for (QPushButton *b : {Btn_Aktar, Btn_Durdur, Btn_Kapat})
        b->setAutoDefault(false);
    auto *bar = new QHBoxLayout;
    bar->addWidget(note, 1);
    bar->addWidget(Btn_Aktar);
    bar->addWidget(Btn_Durdur);
    bar->addWidget(Btn_Kapat);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(Prg_Aktarim);
    layout->addLayout(bar);
    // The size is fixed at the layout's preferred size, but never smaller than 760×420.
    setFixedSize(sizeHint().expandedTo(QSize(760, 420)));

    EnterAsTab::install(this);
    connect(Btn_Aktar, &QPushButton::clicked, this, &ImportWindow::onAktar);
    connect(Btn_Durdur, &QPushButton::clicked, this, &ImportWindow::stopImport);
    connect(Btn_Kapat, &QPushButton::clicked, this, &ImportWindow::reject);
    Tree->setFocus();
}

ImportWindow::~ImportWindow()
{
    // The tree lets go of the dataset before the session frees it.
    Tree->setModel(nullptr);
    // Deleted here and not left to QObject parenting. Children are deleted only in the base
    // destructor, after m_session and the dataset it owns are already gone.
    delete m_model;
}

void ImportWindow::focusGroup(qint64 id)
{
    const QModelIndex index = m_model->indexOfKey(id);
    // An unknown id gives an invalid index and leaves the current group as it was.
    if (index.isValid())
        Tree->setCurrentIndex(index);
}

QVariant ImportWindow::run(qint64 groupId)
{
    if (groupId >= 0)
        focusGroup(groupId);
    exec();
    // m_imported is set only after a commit, so a cancelled, stopped or failed run yields an
    // invalid QVariant.
    return m_imported > 0 ? QVariant(m_imported) : QVariant();
}

qint64 ImportWindow::focusedGroup() const
{
    const QModelIndex index = Tree->currentIndex();
    return index.isValid() ? m_model->keyOf(index) : -1;
}

void ImportWindow::onAktar()
{
    // processEvents in the progress callback lets a click reach this slot while rows are written;
    // this guard keeps a second import from starting.
    if (m_importing)
        return;
    if (Spn_Baslangic->value() <= 0) {
        Prompt::instance().warning(this, data::noStartRowText(), QString());
        return;
    }
    const QString path = askForFile(this);
    // An empty path means the operator cancelled the dialog; nothing happens then.
    if (!path.isEmpty())
        importFile(path);
}

bool ImportWindow::importFile(const QString &path)
{
    if (m_importing)
        return false;
    data::ImportPlan plan;
    plan.kind = m_kind;
    plan.groupId = focusedGroup();
    plan.firstRow = Spn_Baslangic->value();
    plan.lastRow = Spn_Bitis->value();
    // Only boxes not set to -1 enter the plan, mapping the field name to its sheet column number.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        if (it.value()->value() != -1)
            plan.columns.insert(it.key(), it.value()->value());
    // Checked before setImporting, so a missing group changes nothing on screen.
    if (plan.groupId < 0) {
        Prompt::instance().warning(this, QStringLiteral("Aktarım yapılacak grubu seçiniz !"));
        return false;
    }

    // Reset first, so a stopped or failed run leaves imported() at 0.
    m_imported = 0;
    bool stopped = false;
    setImporting(true);
    const bool ran = runCommand(this, [&] {
        WaitCursor wait;
        std::unique_ptr<data::Workbook> book = data::Workbook::open(path);
        QElapsedTimer shown;
        shown.start();
        // Refreshes the bar at most every 50 ms, and always on the last row. processEvents lets
        // "Durdur", Esc and the close button reach stopImport. Returning false asks importRows to
        // stop; the stop comes back as data::ImportCancelled.
        const auto progress = [&](int done, int total) {
            // The bar and the "Durdur" button are served a few times a second.
            if (done == total || shown.elapsed() >= 50) {
                shown.restart();
                // A 0..0 range turns a QProgressBar into a busy indicator, so an empty range still
                // gets a maximum of 1.
                Prg_Aktarim->setMaximum(std::max(total, 1));
                Prg_Aktarim->setValue(done);
                emit progressed(done, total);
                QCoreApplication::processEvents();
            }
            return !m_stopRequested;
        };
        try {
            // The workbook is closed and the table touched only when every row was written. Any
            // exception other than ImportCancelled leaves the block without commit and passes on
            // to runCommand.
            data::SaveScope save(*m_session);
            const int count = data::importRows(m_dm.IBDatabase, m_session->transaction(), *book, plan, progress);
            book->close();
            if (count > 0)
                save.touch(data::importTable(m_kind));
            save.commit();
            m_imported = count;
        } catch (const data::ImportCancelled &) { // the scope has rolled back; not a failure to show as one
            stopped = true;
        }
    });
    setImporting(false);
    // Checked before ran: the cancel is caught inside the lambda, so the command itself completes
    // and ran can be true for a stopped import.
    if (stopped) {
        Prompt::instance().info(this, QStringLiteral("Aktarım durduruldu; hiçbir kayıt eklenmedi."));
        return false;
    }
    if (!ran)
        return false;
    Prompt::instance().info(this, data::importDoneText());
    // Closes the dialog, so exec in run returns and run reports m_imported.
    accept();
    return true;
}

void ImportWindow::setImporting(bool on)
{
    m_importing = on;
    // Cleared on both edges, so a stop left from an earlier run cannot cancel the next one at its
    // first row.
    m_stopRequested = false;
    Prg_Aktarim->setVisible(on);
    Prg_Aktarim->setValue(0);
    Btn_Durdur->setVisible(on);
    Btn_Aktar->setEnabled(!on);
    Btn_Kapat->setEnabled(!on);
    if (on)
        Btn_Durdur->setFocus();
}

void ImportWindow::reject()
{
    // Esc or the window's close while rows are written stops the import;
    // the window stays to say so.
    if (m_importing) {
        stopImport();
        return;
    }
    QDialog::reject();
}

void ImportWindow::closeEvent(QCloseEvent *event)
{
    if (m_importing) {
        stopImport();
        // Ignoring the event keeps the window open while the import winds down and reports that it
        // stopped.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace common
