/*
 * Runs the windowless print command from start to finish. It first takes the --pdf and --home
 * options out of the arguments and checks that what is left has the order or day-end shape. It
 * then reads the firm's record from the registry database, opens the firm's own database, and
 * loads its number formats and either one order or a date range into a single ReportData. Finally
 * it picks a template from the home's Rapor folder if one is found there, else the shipped one,
 * renders it and writes the PDF. A bad command line returns 2 and leaves *message untouched; every
 * other early exit sets *message and returns 1.
 */
#include "report/PrintCommand.h"

#include "data/NumberFormat.h"
#include "data/Schema.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "report/Export.h"
#include "report/ReportData.h"
#include "report/Templates.h"

#include <QDir>

namespace report {

namespace {
// Gives nothing for an invalid or null cell, or for one that does not convert to an integer. This
// keeps a missing setting apart from a real zero.
std::optional<qint64> setting(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Only the strict yyyy-MM-dd shape parses; anything else gives an invalid QDate, which
// printCommand rejects.
QDate isoDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}
} // namespace

// Starts from the formatter's current formats and replaces each one only when the first TANIMLAR
// row holds a setting that forSetting accepts within its maximum decimals. With no row, or with
// null cells, the same formats are set back unchanged.
void applyFirmFormats(db::Connection &c, db::Transaction &tr, ReportData &data)
{
    db::Query q(c, tr);
    q.execute(QStringLiteral("SELECT FIRST 1 PARA_ONDALIK, MIKTAR_ONDALIK FROM TANIMLAR"));
    data::NumberFormat money = data.formatter.money(), quantity = data.formatter.quantity();
    if (q.next()) {
        if (auto f = data::NumberFormat::forSetting(setting(q.value(0)), data::NumberFormat::MaxMoneyDecimals))
            money = *f;
        if (auto f = data::NumberFormat::forSetting(setting(q.value(1)), data::NumberFormat::MaxQuantityDecimals))
            quantity = *f;
    }
    data.formatter.setFormats(money, quantity);
}

int printCommand(const QString &dataFolder, const QString &firmCode, const QStringList &argsIn,
                 const data::Credentials &cred, QString *message)
{
    // A copy, because options are removed from the list in place.
    QStringList args = argsIn;
    QString pdf, home;
    // The index only moves on when nothing was removed. An option given as the last argument, with
    // no value after it, stays in args and then fails the shape check. A repeated option keeps its
    // later value. Example: "order 17 --pdf a.pdf" leaves args as ["order", "17"].
    for (int i = 0; i < args.size();) {
        if ((args[i] == QLatin1String("--pdf") || args[i] == QLatin1String("--home")) && i + 1 < args.size()) {
            (args[i] == QLatin1String("--pdf") ? pdf : home) = args[i + 1];
            args.remove(i, 2);
        } else {
            ++i;
        }
    }
    const bool order = args.size() == 2 && args[0] == QLatin1String("order");
    const bool dayEnd = args.size() == 3 && args[0] == QLatin1String("day-end");
    if ((!order && !dayEnd) || pdf.isEmpty())
        return 2;

    QDate from, to;
    if (dayEnd) {
        from = isoDate(args[1]);
        to = isoDate(args[2]);
        if (!from.isValid() || !to.isValid()) {
            *message = QStringLiteral("Geçersiz tarih: %1 (YYYY-AA-GG biçiminde, örneğin 2026-12-13 yazınız)")
                           .arg(!from.isValid() ? args[1] : args[2]);
            return 1;
        }
    }

    // The firm and its record from the registry.
    ReportData data;
    QString dataYol;
    {
        db::Connection reg;
        reg.open(data::paramsFor(data::registryPath(dataFolder), cred));
        db::Transaction tr(reg);
        DataSet firm = firmFromRegistry(reg, tr, firmCode);
        if (firm.rows.isEmpty()) {
            *message = QStringLiteral("Firma bulunamadı: %1").arg(firmCode);
            return 1;
        }
        dataYol = firm.value(0, QStringLiteral("DATA_YOL")).toString();
        data.set(firm);
    }
    // The name is checked as a plain file name before it is joined to the data folder.
    if (!data::isPlainFileName(dataYol)) {
        *message = QStringLiteral("Firmanın veri tabanı adı geçersiz: %1").arg(dataYol);
        return 1;
    }
    const QString path = data::firmDatabasePath(dataFolder, dataYol);
    // The firm's database is prepared against the firm schema before it is opened.
    data::prepareDatabase(path, cred, data::firmSchema());
    db::Connection c;
    c.open(data::paramsFor(path, cred));
    db::Transaction tr(c);
    applyFirmFormats(c, tr, data);

    const QString code = order ? QStringLiteral("Rp1") : QStringLiteral("Rp10");
    if (order) {
        const qint64 id = orderIdByNumber(c, tr, args[1]);
        if (id < 0 || !readOrder(c, tr, id, data)) {
            *message = QStringLiteral("Sipariş bulunamadı: %1").arg(args[1]);
            return 1;
        }
    } else {
        readDayEnd(c, tr, from, to, data);
    }

    Template t;
    try {
        // This starts true, so without --home the shipped template is used; templateFor can report
        // a template found under the home.
        bool missing = true;
        if (!home.isEmpty())
            t = templateFor(QDir(home).filePath(QStringLiteral("Rapor")), code, &missing);
        if (missing)
            t = shippedTemplate(code);
    } catch (const TemplateError &e) {
        *message = e.message();
        return 1;
    }
    // No time is passed here, so render gets its default time.
    const RenderedReport r = render(t, data);
    QString error;
    if (!exportPdf(r, pdf, &error)) {
        *message = error;
        return 1;
    }
    *message = QStringLiteral("%1 sayfa yazıldı: %2").arg(r.pages.size()).arg(pdf);
    return 0;
}

} // namespace report
