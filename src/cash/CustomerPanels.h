#pragma once
// The three sub-tabs under the customer list, which this library fills
// through the window registry: "Cari Hareketler", the customer's ledger
// (its cash rows, notes and orders, by date and time) with the commands
// that record notes, collections and payments and open or delete entries;
// "Sipariş Hareketleri", the product lines of its orders; "Siparişler",
// its orders. Each reads its rows when shown and when the focused customer
// changes while it is shown, and again after a commit that touches them.
#include "common/GridColumn.h"
#include "common/PagePanel.h"

#include <functional>

class QHBoxLayout;
class QPushButton;

namespace common {
class ListGrid;
class Navigator;
} // namespace common
namespace data {
class ChangeSet;
class TFrm_DataModule;
} // namespace data
namespace db { class Dataset; }

namespace cash {

class CustomerPanel : public common::PagePanel {
    Q_OBJECT
public:
    CustomerPanel(data::TFrm_DataModule &dm, common::Navigator &navigator, const QString &sql, const QStringList &tables,
                  QWidget *parent);

    void setSubject(qint64 id) override;
    // Shown: the filter row emptied and the rows read again.
    void panelShown() override;
    void panelLeft() override;

    qint64 subject() const { return m_subject; }
    common::ListGrid *grid() const { return m_grid; }
    db::Dataset *dataset() const { return m_ds; }
    QPushButton *command(const QString &caption) const;

    // Reads the subject's rows (when shown; else on the next show), the
    // current row kept when asked.
    void read(bool keepRow = false);

    static QString emptyText() { return QStringLiteral("Kayıt Bulunumadı !"); }

protected:
    QPushButton *addCommand(const QString &icon, const QString &caption, std::function<void()> action);
    // "Kayıt Ara": the filter emptied and the cursor in its box of the column.
    void searchIn(const QString &field);
    bool hasRow() const;
    void showEvent(QShowEvent *event) override;

    data::TFrm_DataModule &m_dm;
    common::Navigator &m_navigator;

private:
    void onCommitted(const data::ChangeSet &changes);

    QStringList m_tables;
    common::ListGrid *m_grid = nullptr;
    db::Dataset *m_ds = nullptr;
    QHBoxLayout *m_bar = nullptr;
    QList<QPushButton *> m_commands;
    qint64 m_subject = -1;
    bool m_stale = true;
};

// "Cari Hareketler".
class LedgerPanel : public CustomerPanel {
    Q_OBJECT
public:
    LedgerPanel(data::TFrm_DataModule &dm, common::Navigator &navigator, QWidget *parent = nullptr);

    static QList<common::GridColumn> columns();
    // The union of the customer's cash rows (KASA_ID their key) and its
    // orders (a debt of the order's total, KASA_ID 0); ID is unique over both.
    static QString statement();

    static QString nothingToDeleteText() { return QStringLiteral("Silinecek kayıt bulunumadı !"); }
    static QString orderEntryText() { return QStringLiteral("Sipariş İşlemi Silme Yapılamaz !"); }

public slots:
    void onBorclandir();
    void onAlacaklandir();
    void onTahsilat();
    void onOdeme();
    void onDuzenle();
    void onKayitSil();
    void onKayitAra();
};

// "Sipariş Hareketleri" and "Siparişler".
class OrderPanel : public CustomerPanel {
    Q_OBJECT
public:
    enum Kind { Lines, Orders };
    OrderPanel(data::TFrm_DataModule &dm, common::Navigator &navigator, Kind kind, QWidget *parent = nullptr);

    static QList<common::GridColumn> lineColumns();
    static QList<common::GridColumn> orderColumns();
    static QString statement(Kind kind);

public slots:
    void onSiparisEkle();
    void onDuzenle();
    void onKayitAra();

private:
    Kind m_kind;
};

} // namespace cash
