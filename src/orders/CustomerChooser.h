#pragma once
// The order card's customer chooser: the customer's name in a field that
// completes what the operator types from the customers sorted by name
// (Turkish letters and case folded, so "sisli" finds "ŞİŞLİ SU"), Up and
// Down step through the neighbouring names, Delete clears the choice, and a
// drop-down lists every name for the mouse. The choice is taken when the
// field is left (Enter moves on like Tab) and told once through chosen().
//
// The names are read only when first needed: a firm has tens of thousands
// of customers, and an order from a known caller never needs the list.
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>

class QLineEdit;
class QListView;
class QToolButton;

namespace orders {

class CustomerChooser : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        qint64 id = -1;
        QString name;
        QString folded; // the name as the search compares it
    };
    // Reads every customer, sorted by name.
    using Loader = std::function<QVector<Entry>()>;

    explicit CustomerChooser(QWidget *parent = nullptr);

    void setLoader(Loader loader) { m_loader = std::move(loader); }
    // The names are read again when next needed (a customer was added or renamed).
    void invalidate();
    bool isLoaded() const { return m_loaded; }
    // The names, read now if they are not yet.
    const QVector<Entry> &entries();

    // Shows a customer without telling anyone (-1: none).
    void setCurrent(qint64 id, const QString &name);
    qint64 currentId() const { return m_current; }
    QString text() const;
    QLineEdit *editor() const { return m_edit; }
    QToolButton *dropButton() const { return m_drop; }
    // The open drop-down list, null when closed.
    QListView *popupList() const;
    void setReadOnly(bool ro);

    // The first entry whose name starts with the text (folded), -1 when none.
    int findPrefix(const QString &text);

signals:
    // The operator chose another customer; -1 when the choice was cleared.
    void chosen(qint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void complete(const QString &typed);
    void step(int delta);
    void clearChoice();
    void commit();
    void revert();
    void showList();
    void pickFromList(int row);
    bool ensureLoaded();

    QLineEdit *m_edit;
    QToolButton *m_drop;
    QPointer<QWidget> m_popup;
    QListView *m_list = nullptr;
    Loader m_loader;
    QVector<Entry> m_entries;
    bool m_loaded = false;
    qint64 m_current = -1;
    QString m_currentName;
    // What leaving the field takes: an entry, NoMatch (typed text that
    // names nobody: the choice stays) or Cleared.
    static constexpr int NoChange = -3, NoMatch = -2, Cleared = -1;
    int m_pending = NoChange;
};

} // namespace orders
