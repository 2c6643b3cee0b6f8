/*
 * Holds the firm database connection, its four transactions and every shared dataset the windows
 * read and edit, each wrapped in a model. connectTo() opens the connection, activate() starts the
 * transactions and reads the number formats, and disconnect() waits for any background fold,
 * closes every dataset, rolls back every transaction and detaches. The SQL builders read balances
 * and stock levels from summary tables that foldSummaries compacts in the background. Fis_No and
 * WriteBackCounter hand out document numbers from the TANIMLAR row in two steps.
 */
#include "data/DataModule.h"

#include "data/DocumentNumber.h"
#include "db/Error.h"
#include "db/Query.h"

namespace data {

// The figures come from the summaries the database keeps (firm schema
// steps 3 and 4): one short index read per customer instead of five sums
// over its orders and cash rows. A customer without a summary row has no
// movements: 0, 0, 0 and no last order.
QString customerBalanceSelect()
{
    // Balance is debit minus credit: borc 150 and alacak 100 give bakiye 50. When any summary row
    // of the customer has tarih_yenile above 0, the last order date is read again from SIPARIS
    // instead of trusting the stored dates.
    return QStringLiteral(
        "select CARI.*, "
        "bolge.bolge, "
        "coalesce(ozet.alacak, 0) as alacak, "
        "coalesce(ozet.borc, 0) as borc, "
        "coalesce(ozet.borc, 0) - coalesce(ozet.alacak, 0) as bakiye, "
        "ozet.son_siparis_tarih as son_siparis_tarih, "
        "current_date - ozet.son_siparis_tarih as son_siparis_gun "
        "from cari "
        "left join bolge on (cari.bolge_id = bolge.id) "
        "left join (select cari_id, sum(alacak) as alacak, sum(borc) as borc, "
        "iif(max(tarih_yenile) > 0, (select max(tarih) from siparis where siparis.cari_id = cari_ozet.cari_id), "
        "max(son_siparis_tarih)) as son_siparis_tarih "
        "from cari_ozet group by cari_id) ozet on (ozet.cari_id = cari.id) ");
}

QString customerLastOrderDays()
{
    // The same expression as son_siparis_gun, for callers that filter or sort on it; it only works
    // inside customerBalanceSelect, which defines the ozet alias.
    return QStringLiteral("(current_date - ozet.son_siparis_tarih)");
}

QString stockLevelSelect()
{
    // A product with no summary row counts 0 full; bos stays NULL unless its summary rows have a
    // positive satir total.
    return QStringLiteral(
        "select stok.*, "
        "coalesce(ozet.dolu, 0) as dolu, "
        "ozet.bos as bos "
        "from stok "
        "left join (select stok_id, sum(dolu) as dolu, iif(sum(satir) > 0, sum(bos), null) as bos "
        "from stok_ozet group by stok_id) ozet on (ozet.stok_id = stok.id) ");
}

void foldSummaries(db::Connection &c)
{
    // Snapshot isolation gives the procedure one consistent view of the rows it folds.
    db::Transaction tr(c, db::TransactionOptions().setIsolation(db::TransactionOptions::Isolation::Snapshot));
    db::Query q(c, tr);
    q.prepare(QStringLiteral("EXECUTE PROCEDURE OZET_TOPLA"), false);
    q.execute();
    tr.commit();
}

QString customerLedgerSelect()
{
    // Cash rows and orders are merged into one ledger: each order becomes a gider row with
    // gelir_gider 2 and kasa_id 0. Both halves bind the same :id. Plain union also drops rows that
    // are equal in every column.
    return QStringLiteral(
        "select cari_id, siparis_id, kasa.id as kasa_id, Tarih, Saat, Evrak_No, Gelir_Gider, Gelir, Gider, islem_yeri, "
        "ozel_alan_1, ozel_alan_2, aciklama, hareket_tipi, teslim_yeri.teslim_yeri as teslim_yeri "
        "From Kasa left join teslim_yeri on (kasa.teslim_yeri = teslim_yeri.id) where kasa.cari_id=:id "
        "union "
        "Select cari_id, siparis.id as siparis_id, Cast('0' As Integer) AS kasa_id, Tarih, Saat, '' as evrak_no, "
        "Cast('2' As Integer) AS gelir_gider, Cast('0' As Integer) AS gelir, Toplam as gider, "
        "Cast('0' As Integer) AS islem_yeri, '' as ozel_alan_1, '' as ozel_alan_2, '' as aciklama, "
        "Cast('0' As Integer) AS hareket_tipi, '' as teslim_yeri from siparis where siparis.cari_id=:id");
}

QString dailyOrderLinesSelect()
{
    // Only lines with islem_yeri 1 are listed.
    return QStringLiteral(
        "select siparis_stok.*, siparis.saat, siparis.YAZDIRILDI, siparis.tarih, siparis.durum, siparis.TESLIM_EDILDI, "
        "siparis.kaynak, siparis.saat, cari.cari_kodu, cari.cari_adi, personel.personel, cari.acik_adres, "
        "cari.adres_tarifi, cari.resim, teslim_yeri.teslim_yeri as teslimyeri, stok.stok_adi, stok.birim, stok.stok_kodu "
        "from siparis_stok left join siparis on (siparis_stok.siparis_id = siparis.id) "
        "left join stok on (siparis_stok.stok_id = stok.id) left join cari on (siparis_stok.cari_id = cari.id) "
        "left join personel on (siparis.personel_id = personel.id) "
        "left join teslim_yeri on (siparis_stok.teslim_yeri = teslim_yeri.id) where 1=1 and siparis_stok.islem_yeri=1");
}

QString callerLookupSelect()
{
    // One :tno parameter is matched against all six phone columns of a customer.
    return QStringLiteral("select * from CARI where TELEFON_1 = :tno or TELEFON_2 = :tno or TELEFON_3 = :tno "
                          "or TELEFON_4 = :tno or TELEFON_5 = :tno or TELEFON_6 = :tno");
}

// Datasets are grouped by the transaction they run in: IBTransaction for reading lists, Tr_Kayit
// for record and voucher editing, Tr_Tanim for definitions, and Tr_Siparis for the order lists.
TFrm_DataModule::TFrm_DataModule(QObject *parent) : QObject(parent)
{
    const QStringList stockMoves{QStringLiteral("ALINAN_BOS"), QStringLiteral("GIRIS_BOS"), QStringLiteral("CIKIS_BOS"),
                                 QStringLiteral("DEPOZITOLU"), QStringLiteral("SATIR_ACIKLAMA")};

    // general reading
    Tbl_Tmp = make(IBTransaction, {});
    Tbl_Cari_Grup_Liste = make(IBTransaction, QStringLiteral("select * from cari_grup order by pr_id"),
                               QStringLiteral("CARI_GRUP"), {}, QStringLiteral("PR_ID"));
    // The :PR_ID parameter is filled from the current group row of Tbl_Cari_Grup_Liste through
    // setMaster below.
    Tbl_Cari_Liste = make(IBTransaction, customerBalanceSelect() + QStringLiteral("WHERE CARI_GRUP_ID=:PR_ID ORDER BY ID "),
                          QStringLiteral("CARI"));
    Tbl_Cari_Liste->setMaster(Tbl_Cari_Grup_Liste, QStringLiteral("PR_ID"), QStringLiteral("PR_ID"));
    // A group may hold tens of thousands of customers: read a page at a time.
    Tbl_Cari_Liste->setPageSize(100);
    Tbl_Cari_Arama = make(IBTransaction, QStringLiteral("select ID,CARI_KODU,CARI_ADI from cari"), QStringLiteral("CARI"));
    // Only these three columns are written back, although the customer table has more.
    Tbl_Cari_Arama->setWrittenColumns({QStringLiteral("ID"), QStringLiteral("CARI_KODU"), QStringLiteral("CARI_ADI")});
    Tbl_Personel_Liste = make(IBTransaction, QStringLiteral("select * from personel ORDER BY personel"), QStringLiteral("PERSONEL"));
    Tbl_Bolge_Liste = make(IBTransaction,
                           QStringLiteral("select bolge.*, personel.personel from bolge left join personel on (bolge.personel_id = personel.id) ORDER BY bolge"),
                           QStringLiteral("BOLGE"));
    Tbl_Stok_Grup_Liste = make(IBTransaction, QStringLiteral("select * from stok_grup order by pr_id"),
                               QStringLiteral("STOK_GRUP"), {}, QStringLiteral("PR_ID"));
    Tbl_Stok_Liste = make(IBTransaction, stockLevelSelect() + QStringLiteral("WHERE stok_GRUP_ID=:PR_ID ORDER BY ID"),
                          QStringLiteral("STOK"));
    // DEPOZITOLU is excluded from what this dataset writes to STOK.
    Tbl_Stok_Liste->setExcludedColumns({QStringLiteral("DEPOZITOLU")});
    Tbl_Stok_Liste->setMaster(Tbl_Stok_Grup_Liste, QStringLiteral("PR_ID"), QStringLiteral("PR_ID"));
    Tbl_KayitAra = make(IBTransaction, QStringLiteral("select * from cari"), QStringLiteral("CARI"));
    Tbl_Kontrol = make(IBTransaction, {});
    Tbl_Rapor = make(IBTransaction, {});

    // record and voucher editing
    Tbl_Cari_Kart = make(Tr_Kayit, customerBalanceSelect() + QStringLiteral("ORDER BY ID "), QStringLiteral("CARI"),
                         QStringLiteral("GEN_CARI_ID"));
    Tbl_Cari_Grup = make(Tr_Kayit, QStringLiteral("select * from cari_grup"), QStringLiteral("CARI_GRUP"),
                         QStringLiteral("GEN_CARI_GRUP_ID"), QStringLiteral("PR_ID"));
    Tbl_Stok_Grup = make(Tr_Kayit, QStringLiteral("select * from stok_grup"), QStringLiteral("STOK_GRUP"),
                         QStringLiteral("GEN_STOK_GRUP_ID"), QStringLiteral("PR_ID"));
    Tbl_Stok_Kart = make(Tr_Kayit, QStringLiteral("select * from stok"), QStringLiteral("STOK"), QStringLiteral("GEN_STOK_ID"));
    Tbl_Stok_Kart->setExcludedColumns({QStringLiteral("DEPOZITOLU")});
    Tbl_Kasa_Fis = make(Tr_Kayit, QStringLiteral("select * from kasa"), QStringLiteral("KASA"), QStringLiteral("GEN_KASA_ID"));
    Tbl_Stok_Fis = make(Tr_Kayit,
                        QStringLiteral("select siparis_stok.* , cari.cari_adi, cari.cari_kodu from siparis_stok left join cari on (siparis_stok.cari_id = cari.id)"),
                        QStringLiteral("SIPARIS_STOK"), QStringLiteral("GEN_SIPARIS_STOK_ID"));
    Tbl_Stok_Fis->setExcludedColumns({QStringLiteral("GIRIS_BOS"), QStringLiteral("CIKIS_BOS"), QStringLiteral("DEPOZITOLU"),
                                      QStringLiteral("SATIR_ACIKLAMA")});
    const QString moves = QStringLiteral(
        "select siparis_stok.*, teslim_yeri.teslim_yeri as teslim from siparis_stok left join teslim_yeri on (siparis_stok.teslim_yeri = teslim_yeri.id) where stok_id=:id");
    Tbl_Stok_Hareket = make(Tr_Kayit, moves, QStringLiteral("SIPARIS_STOK"));
    Tbl_Stok_Hareket->setExcludedColumns(stockMoves);
    // Both movement lists take :id from the current row of the stock list.
    Tbl_Stok_Hareket->setMaster(Tbl_Stok_Liste, QStringLiteral("ID"), QStringLiteral("id"));
    Tbl_Siparisler = make(Tr_Kayit, moves, QStringLiteral("SIPARIS_STOK"));
    Tbl_Siparisler->setExcludedColumns(stockMoves);
    Tbl_Siparisler->setMaster(Tbl_Stok_Liste, QStringLiteral("ID"), QStringLiteral("id"));
    // A product sold every day has a hundred thousand rows: a page at a time.
    for (db::Dataset *ds : {Tbl_Stok_Hareket, Tbl_Siparisler})
        ds->setPageSize(100);
    // No update table is given: the ledger is a union of two tables and is made read-only below.
    Tbl_Cari_Hareket = make(Tr_Kayit, customerLedgerSelect());
    Tbl_Cari_Hareket->setMaster(Tbl_Cari_Liste, QStringLiteral("ID"), QStringLiteral("id"));

    // definitions and settings
    Tbl_Tanimlar = make(Tr_Tanim, QStringLiteral("select * from tanimlar"), QStringLiteral("TANIMLAR"));
    Tbl_Birim = make(Tr_Tanim, QStringLiteral("select * from BIRIM"), QStringLiteral("BIRIM"), QStringLiteral("GEN_BIRIM_ID"));
    Tbl_Teslim_Yeri = make(Tr_Tanim, QStringLiteral("select * from teslim_yeri"), QStringLiteral("TESLIM_YERI"),
                           QStringLiteral("GEN_TESLIM_YERI_ID"));
    Tbl_OdemeTipi = make(Tr_Tanim, QStringLiteral("select * from odeme_tipi"), QStringLiteral("ODEME_TIPI"),
                         QStringLiteral("GEN_ODEME_TIPI_ID"));
    Tbl_Personel_Kayit = make(Tr_Tanim, QStringLiteral("select * from personel ORDER BY personel"), QStringLiteral("PERSONEL"),
                              QStringLiteral("GEN_PERSONEL_ID"));
    Tbl_Bolge_Kayit = make(Tr_Tanim, QStringLiteral("select * from bolge ORDER BY bolge"), QStringLiteral("BOLGE"),
                           QStringLiteral("GEN_BOLGE_ID"));

    // order lists: big, so they are read a page at a time
    Tbl_Siparis_Liste = make(Tr_Siparis,
                             QStringLiteral("select siparis.*, cari.cari_kodu, cari.cari_adi, cari.acik_adres, cari.adres_tarifi, cari.resim from siparis left join cari on (siparis.cari_id = cari.id) ORDER BY ID DESC"),
                             QStringLiteral("SIPARIS"));
    Tbl_Siparis_Liste->setPageSize(100);
    Tbl_Gunluk_Siparis = make(Tr_Siparis, dailyOrderLinesSelect(), QStringLiteral("SIPARIS_STOK"));
    Tbl_Gunluk_Siparis->setExcludedColumns({QStringLiteral("ALINAN_BOS"), QStringLiteral("GIRIS_BOS"),
                                            QStringLiteral("CIKIS_BOS"), QStringLiteral("DEPOZITOLU")});
    Tbl_Gunluk_Siparis->setPageSize(100);

    // Kontrol and Rapor have no SQL of their own yet; callers set it before opening.
    for (db::Dataset *ro : {Tbl_Kontrol, Tbl_Rapor, Tbl_Cari_Hareket})
        ro->setReadOnly(true);

    // Each model is parented to the module, so it lives as long as the datasets it shows.
    Ds_Cari_Kart = source(Tbl_Cari_Kart);
    Ds_Cari_Liste = source(Tbl_Cari_Liste);
    Dsl_Cari_Grup_List = source(Tbl_Cari_Grup_Liste);
    Ds_Cari_Grup = source(Tbl_Cari_Grup);
    Ds_Cari_Arama = source(Tbl_Cari_Arama);
    Ds_Personel_Liste = source(Tbl_Personel_Liste);
    Ds_Personel_Kayit = source(Tbl_Personel_Kayit);
    Ds_Bolge_Liste = source(Tbl_Bolge_Liste);
    Ds_Bolge_Kayit = source(Tbl_Bolge_Kayit);
    Ds_Stok_Grup_Liste = source(Tbl_Stok_Grup_Liste);
    Ds_Stok_Grup = source(Tbl_Stok_Grup);
    Ds_Stok_Liste = source(Tbl_Stok_Liste);
    Ds_Stok_Kart = source(Tbl_Stok_Kart);
    Ds_Birim = source(Tbl_Birim);
    Ds_Teslim_Yeri = source(Tbl_Teslim_Yeri);
    Ds_OdemeTipi = source(Tbl_OdemeTipi);
    Ds_Tanimlar = source(Tbl_Tanimlar);
    Ds_Kasa_Fis = source(Tbl_Kasa_Fis);
    Ds_Stok_Fis = source(Tbl_Stok_Fis);
    Ds_Stok_Hareket = source(Tbl_Stok_Hareket);
    Ds_Siparisler = source(Tbl_Siparisler);
    Ds_Cari_Hareket = source(Tbl_Cari_Hareket);
    Ds_Siparis_Liste = source(Tbl_Siparis_Liste);
    Ds_Gunluk_Siparis = source(Tbl_Gunluk_Siparis);
    Ds_Rapor = source(Tbl_Rapor);
}

TFrm_DataModule::~TFrm_DataModule()
{
    // A destructor must not let an exception escape, so any failure while disconnecting is
    // swallowed here.
    try {
        disconnect();
    } catch (...) {
    }
}

db::Dataset *TFrm_DataModule::make(db::Transaction &tr, const QString &sql, const QString &table,
                                   const QString &generator, const QString &key)
{
    // Every dataset shares the one connection and is parented to the module.
    auto *ds = new db::Dataset(IBDatabase, tr, this);
    ds->setTextCollation(QStringLiteral("TR_TR")); // Turkish alphabetical order, defined by the firm schema
    if (!sql.isEmpty())
        ds->setSelectSql(sql);
    if (!table.isEmpty())
        ds->setUpdateTable(table, key, generator);
    // Registering the dataset in m_all is what lets disconnect() close it.
    m_all << ds;
    return ds;
}

std::unique_ptr<db::Transaction> TFrm_DataModule::newWindowTransaction()
{
    return std::make_unique<db::Transaction>(IBDatabase);
}

// The copy takes the shared dataset's SQL and write settings but runs in the caller's transaction
// and belongs to the given parent. It is not added to m_all, so disconnect() does not close it.
db::Dataset *TFrm_DataModule::copyDataset(const db::Dataset &shared, db::Transaction &tr, QObject *parent)
{
    auto *ds = new db::Dataset(IBDatabase, tr, parent);
    ds->setTextCollation(shared.textCollation());
    for (const QString &line : shared.sqlLines())
        ds->addSql(line);
    if (!shared.updateTable().isEmpty())
        ds->setUpdateTable(shared.updateTable(), shared.keyField(), shared.generator());
    ds->setWrittenColumns(shared.writtenColumns());
    ds->setExcludedColumns(shared.excludedColumns());
    if (!shared.keyExpression().isEmpty())
        ds->setKeyExpression(shared.keyExpression());
    ds->setReadOnly(shared.isReadOnly());
    ds->setPageSize(shared.pageSize());
    return ds;
}

db::DatasetModel *TFrm_DataModule::source(db::Dataset *ds)
{
    return new db::DatasetModel(ds, this);
}

void TFrm_DataModule::connectTo(const db::ConnectionParams &params)
{
    // Disconnecting first closes all datasets and rolls back open work before the connection is
    // reused; m_params changes only once open() has succeeded.
    disconnect();
    IBDatabase.open(params);
    m_params = params;
}

// A day's changes touch a page per customer: folding them takes a second or
// two of disk writes, which nobody should wait for at the start.
void TFrm_DataModule::foldInBackground()
{
    // Waiting for an earlier fold keeps at most one fold running from this module.
    if (m_fold.valid())
        m_fold.wait();
    // The fold runs on its own connection opened with a copy of the parameters, so the worker
    // thread never touches IBDatabase or m_params.
    m_fold = std::async(std::launch::async, [params = m_params] {
        try {
            db::Connection c;
            c.open(params);
            foldSummaries(c);
        } catch (const db::Error &) {
            // Unfolded rows only make the lists read a little more (another
            // workstation may be folding right now): the next start folds.
        }
    });
}

void TFrm_DataModule::disconnect()
{
    // The fold must finish before the connection it copied parameters from is closed.
    if (m_fold.valid())
        m_fold.wait();
    // Emitted before anything is closed, so listeners can let go of datasets and models while they
    // are still open.
    emit aboutToDisconnect();
    for (db::Dataset *ds : m_all)
        ds->close();
    // Work left uncommitted at exit is not kept, as with any cancelled edit.
    for (db::Transaction *tr : {&IBTransaction, &Tr_Kayit, &Tr_Tanim, &Tr_Siparis}) {
        try {
            tr->rollback();
        } catch (const db::Error &) {
            // One failed rollback must not keep the others open or the connection attached.
        }
    }
    if (IBDatabase.isOpen())
        IBDatabase.close();
    // Numbers taken but not written back belong to the closed database and are dropped.
    PendingCustomerNumber.clear();
    PendingOrderNumber.clear();
}

void TFrm_DataModule::activate()
{
    // The fold starts first so it runs while the rest of activation goes on. TANIMLAR must be open
    // before the format readers, which read its current row.
    foldInBackground();
    ensureTanimlarOpen();
    IBTransaction.ensureStarted();
    Tr_Tanim.ensureStarted();
    Tr_Kayit.ensureStarted();
    Para_Ondalik();
    Miktar_Ondalik();
}

void TFrm_DataModule::ensureTanimlarOpen()
{
    if (!Tbl_Tanimlar->isActive())
        Tbl_Tanimlar->open();
}

static std::optional<qint64> settingValue(db::Dataset *ds, const QString &field)
{
    // Nothing is returned when the dataset is closed, empty or has no current row, or when the
    // field is NULL or not a whole number.
    if (!ds->isActive() || ds->isEmpty() || ds->currentRow() < 0)
        return std::nullopt;
    const QVariant v = ds->value(field);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

void TFrm_DataModule::Para_Ondalik()
{
    // The format is replaced, and formatsChanged() sent, only when forSetting yields one;
    // otherwise the current format stays.
    if (auto f = NumberFormat::forSetting(settingValue(Tbl_Tanimlar, QStringLiteral("PARA_ONDALIK")), NumberFormat::MaxMoneyDecimals)) {
        para_ondalik_format = *f;
        emit formatsChanged();
    }
}

void TFrm_DataModule::Miktar_Ondalik()
{
    if (auto f = NumberFormat::forSetting(settingValue(Tbl_Tanimlar, QStringLiteral("MIKTAR_ONDALIK")), NumberFormat::MaxQuantityDecimals)) {
        miktar_ondalik_format = *f;
        emit formatsChanged();
    }
}

// Kind 1 hands out customer numbers from CARI_NO and kind 2 order numbers from SIPARIS_NO; any
// other kind gives an empty string. The code is only kept as pending here; WriteBackCounter stores
// it in TANIMLAR.
QString TFrm_DataModule::Fis_No(int kind)
{
    QString column;
    if (kind == 1)
        column = QStringLiteral("CARI_NO");
    else if (kind == 2)
        column = QStringLiteral("SIPARIS_NO");
    else
        return {};
    ensureTanimlarOpen();
    if (Tbl_Tanimlar->isEmpty())
        throw db::Error(QStringLiteral("Firma veri tabanında ayar kaydı (TANIMLAR) bulunamadı"));
    QVariant current = Tbl_Tanimlar->value(column);
    // An empty counter is first set to "000000" (zero padded to six digits) and posted, so
    // NextCode always starts from a stored value.
    if (!current.isValid() || current.isNull()) {
        Tbl_Tanimlar->setValue(column, QString::asprintf("%.6d", 0));
        Tbl_Tanimlar->post();
        current = Tbl_Tanimlar->value(column);
    }
    const QString code = NextCode(current.toString());
    (kind == 1 ? PendingCustomerNumber : PendingOrderNumber) = code;
    return code;
}

// Stores the pending number of the kind, for example "000042" in CARI_NO. commitRetaining makes it
// permanent while keeping Tr_Tanim open for the other definition datasets, and reopen re-reads the
// row as committed.
void TFrm_DataModule::WriteBackCounter(int kind)
{
    if (kind != 1 && kind != 2)
        return;
    ensureTanimlarOpen();
    Tbl_Tanimlar->edit();
    if (kind == 1)
        Tbl_Tanimlar->setValue(QStringLiteral("CARI_NO"), PendingCustomerNumber);
    else
        Tbl_Tanimlar->setValue(QStringLiteral("SIPARIS_NO"), PendingOrderNumber);
    Tbl_Tanimlar->post();
    Tr_Tanim.commitRetaining();
    Tbl_Tanimlar->reopen();
}

} // namespace data
