/*
 * Builds the cash book's SQL from a set of criteria. It also supplies the labels and the income or
 * expense side of the nine movement types. The list statement and the totals statement share one
 * condition builder, so the footer sums cover exactly the listed rows. Each criterion adds an
 * "and" clause, and all but the type list bind a named parameter into the statement's params. The
 * type list is first reduced to numbers 1 to 9 and then written inline.
 */
#include "cash/CashQuery.h"

#include "db/SqlText.h"

#include <QStringList>

namespace cash {

// Any number outside 1 to 9 gives an empty label.
QString movementLabel(int type)
{
    switch (type) {
    case 1: return QStringLiteral("Cariden Tahsilat");
    case 2: return QStringLiteral("Cariye Ödeme");
    case 3: return QStringLiteral("Personele Ödeme");
    case 4: return QStringLiteral("Personelden Kasaya Ödeme");
    case 5: return QStringLiteral("Genel Gider Ödemesi");
    case 6: return QStringLiteral("Sair Kasa Çıkış");
    case 7: return QStringLiteral("Sair Kasa Giriş");
    case 8: return QStringLiteral("Emanet Ver");
    case 9: return QStringLiteral("Emanet Geri Al");
    default: return {};
    }
}

// Only types 1, 2 and 4 are worded differently here; every other type, known or not, falls back to
// movementLabel.
QString movementChoiceLabel(int type)
{
    switch (type) {
    case 1: return QStringLiteral("Müşteriden Tahsilat");
    case 2: return QStringLiteral("Müşteriye Ödeme");
    case 4: return QStringLiteral("Personelden Kasa Ödeme");
    default: return movementLabel(type);
    }
}

// Types 1, 4, 7 and 9 count as income (1) and types 2, 3, 5, 6 and 8 as expense (2); for example 8
// gives 2 and 9 gives 1.
int directionOf(int type)
{
    switch (type) {
    case 1: case 4: case 7: case 9: return 1;
    case 2: case 3: case 5: case 6: case 8: return 2;
    default: return 0;
    }
}

bool takesCustomer(int type)
{
    return type == CustomerCollection || type == CustomerPayment;
}

bool takesPersonnel(int type)
{
    return type == PersonnelPayment || type == PersonnelToTill;
}

QString movementFilterText(const QList<int> &ticked)
{
    // The leading blank stays even when the list is empty, so no ticks gives " " and the list 1, 3
    // gives " 1,3".
    QString text = QStringLiteral(" ");
    for (qsizetype i = 0; i < ticked.size(); ++i) {
        if (i > 0)
            text += u',';
        text += QString::number(ticked[i]);
    }
    return text;
}

namespace {
// The filter text's values; anything that is not one of the nine types is
// dropped, so nothing but numbers ever reaches the statement.
QList<int> typesOf(const QString &filter)
{
    QList<int> types;
    // Example: " 1,3,12,x" splits into " 1", "3", "12" and "x". The trimmed parts that read as 1
    // and 3 are kept, 12 is out of range and x does not read, so the result is 1, 3. Empty parts
    // from ",," are skipped by the split itself.
    for (const QString &part : filter.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int t = part.trimmed().toInt(&ok);
        if (ok && t >= 1 && t <= 9)
            types << t;
    }
    return types;
}

bool given(const QVariant &v)
{
    // A value counts as given only when it is valid, not null and not empty as text, so a combo
    // with no choice adds no condition.
    return v.isValid() && !v.isNull() && !v.toString().isEmpty();
}
} // namespace

namespace {
// The criteria as conditions after "where", each bound.
QStringList conditions(const CashCriteria &c, QHash<QString, QVariant> &params)
{
    // "1=1" lets every later part open with "and". Rows with islem_yeri 4, which the ledger opens
    // as notes, are never part of the cash book.
    QStringList parts{QStringLiteral("1=1 and kasa.islem_yeri<>4")};
    if (!c.documentNo.isEmpty()) {
        parts << QStringLiteral("and %1 LIKE :EVRAK_NO ESCAPE '\\'").arg(db::foldSqlExpression(QStringLiteral("kasa.evrak_no")));
        params.insert(QStringLiteral("EVRAK_NO"), db::containsPattern(db::foldTurkish(c.documentNo)));
    }
    if (!c.customer.isEmpty()) {
        parts << QStringLiteral("and %1 LIKE :CARI ESCAPE '\\'").arg(db::foldSqlExpression(QStringLiteral("cari.cari_adi")));
        params.insert(QStringLiteral("CARI"), db::containsPattern(db::foldTurkish(c.customer)));
    }
    // A single date alone filters nothing; when both are given, "between" includes both bounds.
    if (c.from.isValid() && c.to.isValid()) {
        parts << QStringLiteral("and kasa.tarih between :FTARIH and :ETARIH");
        params.insert(QStringLiteral("FTARIH"), c.from);
        params.insert(QStringLiteral("ETARIH"), c.to);
    }
    const QList<int> types = typesOf(c.typeFilter);
    // Written inline rather than bound, since typesOf has already reduced the text to integers 1
    // to 9; the leading blank from movementFilterText only follows the parenthesis.
    if (!types.isEmpty())
        parts << QStringLiteral("and hareket_tipi in (%1)").arg(movementFilterText(types));
    // Each id-like criterion is bound as a 64-bit integer under the given name. For example, a
    // payment type of 3 adds "and kasa.odeme_tipi = :ODEME_TIPI" with ODEME_TIPI bound to 3.
    const auto equal = [&](const QVariant &v, const QString &column, const QString &param) {
        if (!given(v))
            return;
        parts << QStringLiteral("and %1 = :%2").arg(column, param);
        params.insert(param, v.toLongLong());
    };
    equal(c.direction, QStringLiteral("kasa.gelir_gider"), QStringLiteral("GIRIS_CIKIS"));
    equal(c.personnel, QStringLiteral("kasa.personel_id"), QStringLiteral("PERSONEL"));
    equal(c.place, QStringLiteral("kasa.teslim_yeri"), QStringLiteral("ISLEM_YERI"));
    equal(c.paymentType, QStringLiteral("kasa.odeme_tipi"), QStringLiteral("ODEME_TIPI"));
    return parts;
}
} // namespace

CashStatement cashStatement(const CashCriteria &c)
{
    CashStatement st;
    QStringList parts{
        QStringLiteral("SELECT kasa.*, cari.Cari_Adi,Cari.Cari_Kodu,personel.personel,teslim_yeri.teslim_yeri AS YER_ADI,"
                       "odeme_tipi.odeme_tipi AS ODEME from kasa"),
        QStringLiteral("left outer join cari on (kasa.cari_id = cari.id)"),
        QStringLiteral("left outer join personel on (kasa.personel_id = personel.id)"),
        QStringLiteral("left outer join teslim_yeri on (kasa.teslim_yeri = teslim_yeri.id)"),
        QStringLiteral("left outer join odeme_tipi on (kasa.odeme_tipi = odeme_tipi.id)"),
        QStringLiteral("where"),
    };
    // The conditions fill st.params in the same pass, so the statement text and its bindings
    // always match.
    parts << conditions(c, st.params);
    parts << QStringLiteral("order by kasa.id");
    st.sql = parts.join(u' ');
    return st;
}

CashStatement cashTotals(const CashCriteria &c)
{
    // The customer is joined only for its name criterion: a month of rows
    // reads a few thousand customers otherwise.
    CashStatement st;
    // The sums need only kasa's own columns, and the conditions compare personnel, place and
    // payment by id, so those tables are not joined and no ordering is needed.
    QStringList parts{QStringLiteral("select sum(kasa.gelir) as gelir, sum(kasa.gider) as gider from kasa")};
    // conditions names cari only for a customer criterion, so this join must follow that same test
    // or the statement would refer to a table it never joined.
    if (!c.customer.isEmpty())
        parts << QStringLiteral("left outer join cari on (kasa.cari_id = cari.id)");
    parts << QStringLiteral("where");
    parts << conditions(c, st.params);
    st.sql = parts.join(u' ');
    return st;
}

} // namespace cash
