/*
 * Registers with the window registry the navigator handlers for the order printout and the day-end
 * report. Both handlers run synchronously and return a QVariant result to the caller of the
 * navigator.
 */
#include "reports/Windows.h"

#include "common/WindowRegistry.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "report/ReportData.h"
#include "reports/TFrm_DataModule_Rapor.h"
#include "reports/TFrm_Tarih.h"

#include <QDateEdit>

namespace reports {

void registerWindows(common::WindowRegistry &registry)
{
    // "id", "mode" (onizleme, yazdir, tasarla), "session": the order card's
    // session, whose transaction sees the order as the card holds it.
    registry.setHandler(common::nav::OrderPrint, [](const common::NavRequest &r) -> QVariant {
        data::TFrm_DataModule &dm = *r.dataModule;
        const QString mode = r.arg(QStringLiteral("mode")).toString();
        auto *session = qobject_cast<data::RecordSession *>(r.arg(QStringLiteral("session")).value<QObject *>());
        // Without a session, the order is read through the data module's own transaction, so it
        // sees only what that transaction can see.
        db::Transaction &tr = session ? session->transaction() : dm.IBTransaction;
        report::ReportData data = TFrm_DataModule_Rapor::baseData(dm);
        report::readOrder(dm.IBDatabase, tr, r.id(), data);
        data.addUnbound();
        // Design mode opens the designer even when no template exists yet and returns an empty
        // result.
        if (mode == QLatin1String("tasarla")) {
            TFrm_DataModule_Rapor::design(r.from, QStringLiteral("Rp1"), data);
            return {};
        }
        const std::optional<report::Template> t = TFrm_DataModule_Rapor::loadTemplate(r.from, QStringLiteral("Rp1"));
        if (!t)
            return {};
        // Printing returns the print call's result; any other mode previews and returns true.
        if (mode == QLatin1String("yazdir"))
            return TFrm_DataModule_Rapor::print(r.from, report::render(*t, data));
        TFrm_DataModule_Rapor::preview(r.from, *t, data);
        return true;
    });
    // "from", "to" (optional dates; today when missing).
    registry.setHandler(common::nav::DayEndReport, [](const common::NavRequest &r) -> QVariant {
        // The dialog lives on the stack and exec blocks until it closes; a missing or invalid date
        // leaves the editor at today.
        TFrm_Tarih w(*r.dataModule, r.from);
        if (r.arg(QStringLiteral("from")).toDate().isValid())
            w.cxDateEdit1->setDate(r.arg(QStringLiteral("from")).toDate());
        if (r.arg(QStringLiteral("to")).toDate().isValid())
            w.cxDateEdit2->setDate(r.arg(QStringLiteral("to")).toDate());
        w.exec();
        return {};
    });
}

} // namespace reports
