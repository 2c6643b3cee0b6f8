/*
 * Fills the named datasets of ReportData from database selects, registry rows or open datasets,
 * and looks values up in them by name. Each reader runs its select through readSet in the caller's
 * transaction and stores the result with ReportData::set under the upper-cased name. readOrder and
 * readDayEnd then call addUnbound, so every name a template may use resolves to a dataset, with or
 * without rows. Lookups ignore case because both sides are upper-cased: names and fields when
 * stored, the requested name when looked up.
 */
#include "report/ReportData.h"

#include "data/DataModule.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace report {

int DataSet::fieldIndex(const QString &field) const
{
    // Fields are stored upper case, so upper-casing the request makes "cari_adi" find CARI_ADI;
    // with duplicate names indexOf returns the first.
    const QString up = field.toUpper();
    return fields.indexOf(up);
}

QVariant DataSet::value(int row, const QString &field) const
{
    const int i = fieldIndex(field);
    // A missing field or a row outside 0..size-1 gives an invalid QVariant instead of failing;
    // QVector::value also gives one when the row is shorter than the field list.
    if (i < 0 || row < 0 || row >= rows.size())
        return {};
    return rows[row].value(i);
}

void DataSet::readAll(db::Query &q)
{
    fields.clear();
    for (const db::Column &c : q.columns())
        fields << c.name.toUpper();
    while (q.next())
        rows << q.row();
}

DataSet DataSet::fromDataset(const db::Dataset &src, const QString &name)
{
    DataSet ds;
    ds.name = name;
    // An inactive dataset yields a set with only its name, no fields and no rows, so value()
    // returns an invalid QVariant for every field.
    if (!src.isActive())
        return ds;
    for (const db::Column &c : src.columns())
        ds.fields << c.name.toUpper();
    for (int r = 0; r < src.rowCount(); ++r) {
        QVector<QVariant> row;
        row.reserve(ds.fields.size());
        // Values are taken by column position, in the same order as the field names collected just
        // above.
        for (int c = 0; c < ds.fields.size(); ++c)
            row << src.value(r, c);
        ds.rows << row;
    }
    return ds;
}

QStringList ReportData::knownNames()
{
    return {QStringLiteral("Fr_Firma"), QStringLiteral("Rp1"),    QStringLiteral("Rp2"),          QStringLiteral("Rp3"),
            QStringLiteral("Rp4"),      QStringLiteral("Fr_Rapor"), QStringLiteral("Fr_Rapor_Ust"), QStringLiteral("Fr_Rapor_Alt")};
}

const DataSet *ReportData::find(const QString &name) const
{
    // Keys are upper-cased in set(), so "rp1" and "RP1" find the same entry.
    auto it = sets.constFind(name.toUpper());
    return it == sets.constEnd() ? nullptr : &it.value();
}

void ReportData::set(DataSet ds)
{
    // QHash::insert replaces a set already stored under the same upper-cased name, so a later
    // set() of Fr_Firma overrides the empty one addUnbound may have added.
    const QString key = ds.name.toUpper();
    sets.insert(key, std::move(ds));
}

void ReportData::addUnbound()
{
    // Only missing names are added: after readDayEnd stores Rp1, the other seven names get empty
    // sets while Rp1 keeps its rows.
    for (const QString &n : knownNames())
        if (!find(n)) {
            DataSet ds;
            ds.name = n;
            set(ds);
        }
}

namespace {
DataSet readSet(db::Connection &c, db::Transaction &tr, const QString &name, const QString &sql,
                const QHash<QString, QVariant> &params)
{
    // The select runs inside the caller's transaction, and each entry of params is bound to the
    // placeholder of the same name.
    db::Query q(c, tr);
    q.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execute();
    DataSet ds;
    ds.name = name;
    ds.readAll(q);
    return ds;
}
} // namespace

bool readOrder(db::Connection &c, db::Transaction &tr, qint64 orderId, ReportData &out)
{
    const QHash<QString, QVariant> id{{QStringLiteral("id"), orderId}};
    DataSet rp1 = readSet(c, tr, QStringLiteral("Rp1"),
                          QStringLiteral("SELECT siparis.*, CARI.CARI_KODU, CARI.CARI_ADI, CARI.RESIM, CARI.NOTLAR AS CARI_NOTLAR, "
                                         "PERSONEL.PERSONEL AS PERSONEL_ADI "
                                         "FROM Siparis LEFT join CARI on (Siparis.CARI_ID=CARI.id) "
                                         "LEFT JOIN PERSONEL ON (SIPARIS.PERSONEL_ID = PERSONEL.ID) "
                                         "where siparis.id = :id"),
                          id);
    // Nothing has been stored in out yet, so a false return leaves out as it was.
    if (rp1.rows.isEmpty())
        return false;
    out.set(rp1);
    // Rp2 and Rp3 may come back with no rows; an order without lines or collections still prints.
    out.set(readSet(c, tr, QStringLiteral("Rp2"),
                    QStringLiteral("SELECT siparis_Stok.*, stok.stok_adi, stok.birim FROM Siparis_stok "
                                   "LEFT join stok on (siparis_stok.stok_id = stok.id) where siparis_id=:id "
                                   "ORDER BY siparis_stok.ID"),
                    id));
    out.set(readSet(c, tr, QStringLiteral("Rp3"),
                    QStringLiteral("select kasa.*, odeme_tipi.odeme_tipi AS ODEMETIPI, teslim_yeri.teslim_yeri AS TESLIMYERI "
                                   "from kasa LEFT join odeme_tipi on (kasa.odeme_tipi = odeme_tipi.id) "
                                   "LEFT join teslim_yeri on (kasa.teslim_yeri = teslim_yeri.id) where kasa.siparis_id=:id "
                                   "ORDER BY kasa.ID"),
                    id));
    // CARI_ID comes from the siparis.* columns of the order's single row; a null customer is bound
    // as -1 instead of a null value.
    const QVariant customer = rp1.value(0, QStringLiteral("CARI_ID"));
    DataSet rp4 = readSet(c, tr, QStringLiteral("Rp4"),
                          QStringLiteral("SELECT TELEFON_1, NOTLAR, BAKIYE FROM (") + data::customerBalanceSelect()
                              + QStringLiteral("where CARI.id=:p1)"),
                          {{QStringLiteral("p1"), customer.isNull() ? QVariant(qint64(-1)) : customer}});
    out.set(rp4);
    // Called last so it cannot overwrite the four sets read above; it only fills the remaining
    // names.
    out.addUnbound();
    return true;
}

qint64 orderIdByNumber(db::Connection &c, db::Transaction &tr, const QString &number)
{
    // ORDER BY ID DESC with FIRST 1 keeps the highest id among orders that share the number.
    const QVariant id = db::Query::scalar(c, tr, QStringLiteral("SELECT FIRST 1 ID FROM SIPARIS WHERE SIPARIS_NO = :NO ORDER BY ID DESC"),
                                          {{QStringLiteral("NO"), number}});
    // No matching row gives an invalid or null QVariant, and both map to -1.
    return id.isNull() || !id.isValid() ? -1 : id.toLongLong();
}

namespace {
// The column list shared by both day-end selects; it ends without a comma so the FROM clause
// appended after it completes the statement, and both forms return the same columns.
const char *kDayEndColumns = " select \n"
                             "     cari.cari_adi, \n"
                             "     cari.cari_kodu, \n"
                             "     siparis.tarih,\n"
                             "     siparis.saat,  \n"
                             "     siparis.durum,  \n"
                             "     siparis.teslim_edildi, \n"
                             "     siparis.teslim, \n"
                             "     siparis.teslim_saat,  \n"
                             "     stok.stok_adi, \n"
                             "     stok.birim,  \n"
                             "     stok.stok_kodu,  \n"
                             "     siparis_stok.birim_fiyat, \n"
                             "     siparis_stok.miktar, \n"
                             "     siparis_stok.tutar,  \n"
                             "     siparis_stok.stok_fiyat,  \n"
                             "     siparis_stok.satir_tutar, \n"
                             "     siparis_stok.kdv_orani, \n"
                             "     siparis_stok.kdv  \n";
} // namespace

QString dayEndSelectByLines()
{
    // Starts from every order line and left-joins its order; the condition on siparis.tarih then
    // discards lines whose order falls outside the period.
    return QString::fromLatin1(kDayEndColumns)
           + QStringLiteral(" from siparis_stok  \n"
                            "    left join stok on (siparis_stok.stok_id = stok.id)\n"
                            "    left join siparis on (siparis_stok.siparis_id = siparis.id)  \n"
                            "    left join cari on (siparis.cari_id = cari.id) \n"
                            " where siparis.tarih>=:p1 and siparis.tarih<=:p2 \n"
                            " ORDER BY siparis.tarih,siparis.saat,siparis.cari_id \n");
}

QString dayEndSelect()
{
    // The date condition drops every line without an order, so an inner
    // join from the orders gives the same rows and starts on the date index
    // instead of reading every line ever entered. The line id only fixes
    // the order of lines the sort leaves equal.
    return QString::fromLatin1(kDayEndColumns)
           + QStringLiteral(" from siparis \n"
                            "    join siparis_stok on (siparis_stok.siparis_id = siparis.id)  \n"
                            "    left join stok on (siparis_stok.stok_id = stok.id)\n"
                            "    left join cari on (siparis.cari_id = cari.id) \n"
                            " where siparis.tarih>=:p1 and siparis.tarih<=:p2 \n"
                            " ORDER BY siparis.tarih,siparis.saat,siparis.cari_id,siparis_stok.id \n");
}

void readDayEnd(db::Connection &c, db::Transaction &tr, const QDate &from, const QDate &to, ReportData &out)
{
    // from and to are bound as p1 and p2 and compared with >= and <=, so both days are included;
    // from equal to to gives that single day's lines.
    out.set(readSet(c, tr, QStringLiteral("Rp1"), dayEndSelect(), {{QStringLiteral("p1"), from}, {QStringLiteral("p2"), to}}));
    out.addUnbound();
}

DataSet firmFromRecord(const QVariantMap &record)
{
    DataSet ds;
    ds.name = QStringLiteral("Fr_Firma");
    // An empty record gives Fr_Firma with no fields and no rows.
    if (record.isEmpty())
        return ds;
    QVector<QVariant> row;
    // QVariantMap iterates in key order, so the fields come out sorted by the record's keys, each
    // upper-cased, and the single row holds the values in that same order.
    for (auto it = record.begin(); it != record.end(); ++it) {
        ds.fields << it.key().toUpper();
        row << it.value();
    }
    ds.rows << row;
    return ds;
}

DataSet firmFromRegistry(db::Connection &registry, db::Transaction &tr, const QString &firmCode)
{
    // ORDER BY ID with FIRST 1 keeps the lowest id when several rows share the code; with no
    // match, readAll still collects the column names but no row.
    return readSet(registry, tr, QStringLiteral("Fr_Firma"),
                   QStringLiteral("SELECT FIRST 1 * FROM FIRMA_TANIM WHERE FIRMA_KODU = :K ORDER BY ID"),
                   {{QStringLiteral("K"), firmCode}});
}

} // namespace report
