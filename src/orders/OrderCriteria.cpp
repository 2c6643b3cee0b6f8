#include "orders/OrderCriteria.h"

#include "data/DataModule.h"
#include "db/SqlText.h"

namespace orders {

OrderCriteria &OrderCriteria::of(data::TFrm_DataModule &dm)
{
    const QString name = QStringLiteral("Tbl_Sorgu_Kasa");
    if (auto *c = dm.findChild<OrderCriteria *>(name, Qt::FindDirectChildrenOnly))
        return *c;
    auto *c = new OrderCriteria(&dm);
    c->setObjectName(name);
    return *c;
}

void OrderCriteria::setToday()
{
    ftarih = etarih = QDate::currentDate();
    emit changed();
}

QString backwardsRangeText()
{
    return QStringLiteral("Bitiş tarihi başlangıç tarihinden önce olamaz, liste boş !");
}

OrderConditions orderConditions(const OrderCriteria &c, const CriteriaColumns &cols)
{
    OrderConditions out;
    if (c.ftarih.isValid() && c.etarih.isValid()) {
        out.lines << QStringLiteral("and %1 between :FTARIH and :ETARIH ").arg(cols.date);
        out.params.insert(QStringLiteral("FTARIH"), c.ftarih);
        out.params.insert(QStringLiteral("ETARIH"), c.etarih);
        out.backwardsRange = c.etarih < c.ftarih;
    }
    if (c.fsaat.isValid() && c.esaat.isValid()) {
        out.lines << QStringLiteral("and %1 between :FSAAT and :ESAAT ").arg(cols.time);
        // The editors hold hours and minutes: "until 10:30" takes 10:30:45.
        out.params.insert(QStringLiteral("FSAAT"), QTime(c.fsaat.hour(), c.fsaat.minute()));
        out.params.insert(QStringLiteral("ESAAT"), QTime(c.esaat.hour(), c.esaat.minute(), 59, 999));
    }
    if (c.durum > 0) {
        out.lines << QStringLiteral("and %1 = :DURUM ").arg(cols.status);
        out.params.insert(QStringLiteral("DURUM"), c.durum);
    }
    if (c.kaynak > 0) {
        out.lines << QStringLiteral("and %1 = :KAYNAK ").arg(cols.source);
        out.params.insert(QStringLiteral("KAYNAK"), c.kaynak);
    }
    if (!c.cari.isEmpty()) {
        // Folded on both sides as the filter row folds ("şahin" finds
        // "ŞAHİN", "ışık" "IŞIK"); the pattern is a typed value of its own
        // so no text is too long for the name column's width.
        out.lines << QStringLiteral("and %1 LIKE CAST(:CARI AS VARCHAR(1000)) ESCAPE '\\' ").arg(db::foldSqlExpression(cols.name));
        out.params.insert(QStringLiteral("CARI"), db::containsPattern(db::foldTurkish(c.cari)));
    }
    return out;
}

} // namespace orders
