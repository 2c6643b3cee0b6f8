#pragma once
// A list page of the main window: a list grid with "Excel'e Aktar" and
// "Kolon Gizle", a place for query criteria with "Sorgula", the grid's
// layout file, and a re-read whenever a committed save changes a table the
// list shows. A window library derives its page from this, fills the grid's
// columns and dataset, overrides query() when it has criteria, and
// registers the page (see WindowRegistry).
#include <QStringList>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QPushButton;

namespace data {
class ChangeSet;
class TFrm_DataModule;
} // namespace data

namespace common {

class ListGrid;

class ListPage : public QWidget {
    Q_OBJECT
public:
    // layoutKey names the layout file in the settings folder (for example
    // "GrdCagri"); empty for a page that keeps no layout.
    ListPage(data::TFrm_DataModule &dm, const QString &layoutKey, QWidget *parent = nullptr);
    ~ListPage() override;

    data::TFrm_DataModule &dataModule() const { return m_dm; }
    ListGrid *grid() const { return m_grid; }
    QString layoutKey() const { return m_layoutKey; }

    QPushButton *excelButton() const { return m_excel; }
    QPushButton *columnsButton() const { return m_columns; }
    QPushButton *queryButton() const { return m_query; }

    // --- criteria: the panel goes above the commands, with "Sorgula" at its
    // right; both stay hidden on a page without criteria.
    void setCriteriaPanel(QWidget *panel);
    QWidget *criteriaPanel() const { return m_criteria; }

    // --- commands of the page, placed in order in front of "Excel'e Aktar".
    // The caller connects the button; a handler that reaches the database
    // runs through common::runCommand.
    QPushButton *addCommand(const QString &iconName, const QString &caption);
    QHBoxLayout *commandBar() const { return m_bar; }

    // --- re-reading: when a committed save changes one of these tables the
    // list is read again, keeping its current row; a hidden page does it
    // when it is next shown.
    void reReadOn(const QStringList &tables);
    QStringList reReadTables() const { return m_reReadTables; }
    // Reads the list again now, keeping the current row by key.
    void reRead();
    bool hasQueried() const { return m_queried; }

    // --- layout file. Holding Shift while the program shows or closes skips
    // the files: the designed layout comes back and is not overwritten.
    bool restoreLayout(const QString &file);
    bool storeLayout(const QString &file);
    static bool layoutFilesSkipped();
    // Tests answer the Shift question themselves; null asks the keyboard.
    static void setModifierQuery(std::function<Qt::KeyboardModifiers()> query);

    // --- what the main window tells the page
    // Each time the bar shows the page: the filter row is emptied.
    virtual void pageShown();
    // The program is closing: a filter typed today is not kept.
    virtual void pageClosing();

public slots:
    // "Sorgula": runs query() through the command runner. True when it ran through.
    bool onSorgula();
    // "Excel'e Aktar"
    void onExcelAktar();
    // "Kolon Gizle"
    void onKolonGizle();

signals:
    // Enter or a double click on a row.
    void editRequested();

protected:
    // Reads the list with the page's criteria. The default reopens the
    // grid's dataset as it is defined.
    virtual void query();
    // The page's layout itself, once the Shift rule let it through; a page
    // with more than one grid stores them all.
    virtual bool readLayout(const QString &file);
    virtual bool writeLayout(const QString &file);
    void showEvent(QShowEvent *event) override;

private:
    void applyFormats();
    void onCommitted(const data::ChangeSet &changes);
    void reReadNow();

    data::TFrm_DataModule &m_dm;
    QString m_layoutKey;
    ListGrid *m_grid;
    QWidget *m_criteriaRow;
    QHBoxLayout *m_criteriaLayout;
    QWidget *m_criteria = nullptr;
    QPushButton *m_query;
    QHBoxLayout *m_bar;
    QPushButton *m_excel;
    QPushButton *m_columns;
    QStringList m_reReadTables;
    bool m_queried = false;
    bool m_stale = false;
};

} // namespace common
