#pragma once
// The company data module: the connection to the logged-in firm's database,
// its four long-lived transactions, the shared datasets and their models,
// the money and quantity formats and the document-number counters.
#include "data/ChangeNotifier.h"
#include "data/NumberFormat.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "db/Transaction.h"

#include <QObject>
#include <future>
#include <memory>

namespace data {

// Select texts shared by several windows.
QString customerBalanceSelect(); // "select CARI.*, bolge.bolge, ..." up to the joins
// SON_SIPARIS_GUN as a condition after customerBalanceSelect() spells it
// (null for a customer who never ordered).
QString customerLastOrderDays();
// "select stok.*, DOLU, BOS from stok" and its join: full units on hand and
// empties (null for a product that never moved) over every place.
QString stockLevelSelect();
QString customerLedgerSelect();
QString dailyOrderLinesSelect();
// The caller lookup: a customer is found when one of its six phone columns
// holds exactly the number (equality, so the phone indexes are used).
QString callerLookupSelect();

// Folds the rows the firm database adds to its customer and product
// summaries into one row each (procedure OZET_TOPLA, in a snapshot
// transaction of its own). The figures read the same before and after; the
// lists only read fewer rows. Throws db::Error, for example when another
// workstation is folding at the same moment.
void foldSummaries(db::Connection &c);

class TFrm_DataModule : public QObject {
    Q_OBJECT
public:
    explicit TFrm_DataModule(QObject *parent = nullptr);
    ~TFrm_DataModule() override;

    // Closes everything and attaches to a firm database.
    void connectTo(const db::ConnectionParams &params);
    // Closes the datasets, ends the transactions and detaches.
    void disconnect();
    bool isConnected() const { return IBDatabase.isOpen(); }
    // What the main window does when shown: open the settings row, start the
    // three transactions and apply the number formats. Also folds the
    // customer and product summaries, in the background.
    void activate();

    db::Connection IBDatabase;
    db::Transaction IBTransaction{IBDatabase};
    db::Transaction Tr_Kayit{IBDatabase};
    db::Transaction Tr_Tanim{IBDatabase};
    db::Transaction Tr_Siparis{IBDatabase};

    // IBTransaction
    db::Dataset *Tbl_Tmp, *Tbl_Cari_Liste, *Tbl_Cari_Grup_Liste, *Tbl_Cari_Arama, *Tbl_Personel_Liste,
        *Tbl_Bolge_Liste, *Tbl_Stok_Grup_Liste, *Tbl_Stok_Liste, *Tbl_KayitAra, *Tbl_Kontrol, *Tbl_Rapor;
    // Tr_Kayit
    db::Dataset *Tbl_Cari_Kart, *Tbl_Cari_Grup, *Tbl_Stok_Grup, *Tbl_Stok_Kart, *Tbl_Kasa_Fis, *Tbl_Stok_Fis,
        *Tbl_Stok_Hareket, *Tbl_Cari_Hareket, *Tbl_Siparisler;
    // Tr_Tanim
    db::Dataset *Tbl_Tanimlar, *Tbl_Birim, *Tbl_Teslim_Yeri, *Tbl_OdemeTipi, *Tbl_Personel_Kayit, *Tbl_Bolge_Kayit;
    // Tr_Siparis
    db::Dataset *Tbl_Siparis_Liste, *Tbl_Gunluk_Siparis;

    // Data sources the windows bind to.
    db::DatasetModel *Ds_Cari_Kart, *Ds_Cari_Liste, *Dsl_Cari_Grup_List, *Ds_Cari_Grup, *Ds_Cari_Arama,
        *Ds_Personel_Liste, *Ds_Personel_Kayit, *Ds_Bolge_Liste, *Ds_Bolge_Kayit, *Ds_Stok_Grup_Liste,
        *Ds_Stok_Grup, *Ds_Stok_Liste, *Ds_Stok_Kart, *Ds_Birim, *Ds_Teslim_Yeri, *Ds_OdemeTipi, *Ds_Tanimlar,
        *Ds_Kasa_Fis, *Ds_Stok_Fis, *Ds_Stok_Hareket, *Ds_Siparisler, *Ds_Cari_Hareket, *Ds_Siparis_Liste,
        *Ds_Gunluk_Siparis, *Ds_Rapor;

    // Money and quantity display formats; Para_Ondalik / Miktar_Ondalik set
    // them from the settings row (values out of range keep the old format).
    NumberFormat para_ondalik_format{3};
    NumberFormat miktar_ondalik_format{0};
    void Para_Ondalik();
    void Miktar_Ondalik();

    // Document numbers: kind 1 customer code, kind 2 order number. The
    // counter is not advanced here; asking twice gives the same number.
    QString Fis_No(int kind);
    // Writes the number handed out back into the settings row and commits
    // Tr_Tanim (retaining). Done by the window that saves the new record.
    void WriteBackCounter(int kind);
    QString PendingCustomerNumber;
    QString PendingOrderNumber;

    QList<db::Dataset *> datasets() const { return m_all; }

    // Told after every committed save which rows it changed (see SaveScope).
    ChangeNotifier &changes() { return m_changes; }
    // A record window's own transaction on this connection, with the
    // default parameters, for a window that can be open beside another
    // record window (see RecordSession).
    std::unique_ptr<db::Transaction> newWindowTransaction();
    // A window's own copy of a shared dataset definition on the window's
    // transaction: same select text, update table, key, generator, written
    // and excluded columns, read-only flag and page size; no master.
    db::Dataset *copyDataset(const db::Dataset &shared, db::Transaction &tr, QObject *parent = nullptr);

signals:
    void formatsChanged();
    // disconnect() is about to close the connection: windows drop their own
    // transactions first.
    void aboutToDisconnect();

private:
    db::Dataset *make(db::Transaction &tr, const QString &sql, const QString &table = {},
                      const QString &generator = {}, const QString &key = QStringLiteral("ID"));
    db::DatasetModel *source(db::Dataset *ds);
    void ensureTanimlarOpen();
    // Folds the summaries on a connection of its own (see foldSummaries).
    void foldInBackground();
    QList<db::Dataset *> m_all;
    db::ConnectionParams m_params;
    std::future<void> m_fold;
    ChangeNotifier m_changes;
};

} // namespace data
