#pragma once
// The order card's customer chooser: the customer's name in a field that
// completes what the operator types with the first customer, sorted by
// name, whose name starts with it (as typed, in capitals or capitalised the
// Turkish way, so "şiş" finds "ŞİŞLİ SU" and "Şişli Su"), Delete clears the
// choice, and a drop-down (F4, Alt+Down, Down or the button) lists the names
// from there on. The choice is taken when the field is left (Enter moves on
// like Tab) and told once through chosen().
//
// A firm has a hundred thousand customers: every look-up is a short read
// along the name index, never the whole list.
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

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
    };
    // The first customer, in name order, whose name starts with the text
    // exactly as given.
    using Finder = std::function<std::optional<Entry>(const QString &prefix)>;
    // Up to count customers in name order from the name on (the name itself
    // included).
    using Lister = std::function<QVector<Entry>(const QString &from, int count)>;

    explicit CustomerChooser(QWidget *parent = nullptr);

    void setSource(Finder finder, Lister lister);

    // Shows a customer without telling anyone (-1: none).
    void setCurrent(qint64 id, const QString &name);
    qint64 currentId() const { return m_current; }
    QString text() const;
    QLineEdit *editor() const { return m_edit; }
    QToolButton *dropButton() const { return m_drop; }
    // The open drop-down list, null when closed.
    QListView *popupList() const;
    void setReadOnly(bool ro);

    // The customer the typed text completes to, if any.
    std::optional<Entry> find(const QString &typed);
    // The ways an operator may have written the letters of a name.
    static QStringList spellings(const QString &typed);

signals:
    // The operator chose another customer; -1 when the choice was cleared.
    void chosen(qint64 id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void complete(const QString &typed);
    void clearChoice();
    void commit();
    void revert();
    void showList();
    void pickFromList(int row);

    QLineEdit *m_edit;
    QToolButton *m_drop;
    QPointer<QWidget> m_popup;
    QListView *m_list = nullptr;
    Finder m_finder;
    Lister m_lister;
    qint64 m_current = -1;
    QString m_currentName;
    // What leaving the field takes.
    enum class Pending { NoChange, NoMatch, Cleared, Entry };
    Pending m_pending = Pending::NoChange;
    Entry m_pendingEntry;
};

} // namespace orders
