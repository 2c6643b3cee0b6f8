#include "calls/CallerLookup.h"

#include "data/DataModule.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QDebug>
#include <QPointer>
#include <memory>

namespace calls {

namespace {

// Preparing the statement cost ten times running it (0.4 ms against
// 0.03 ms, with spikes of several ms on a busy machine), so the prepared
// statement is kept for the data module and its attachment of the moment,
// and made again when either changes or a failure ends it.
struct Prepared {
    QPointer<data::TFrm_DataModule> dm;
    const void *attachment = nullptr;
    std::unique_ptr<db::Query> query;
};

Prepared &prepared()
{
    static Prepared p;
    return p;
}

db::Query &lookupQuery(data::TFrm_DataModule &dm)
{
    Prepared &p = prepared();
    if (!p.query || p.dm != &dm || p.attachment != dm.IBDatabase.handle()) {
        p.query.reset();
        auto q = std::make_unique<db::Query>(dm.IBDatabase, dm.IBTransaction);
        q->prepare(data::callerLookupSelect());
        p.dm = &dm;
        p.attachment = dm.IBDatabase.handle();
        p.query = std::move(q);
    }
    return *p.query;
}

} // namespace

Caller lookUpCaller(data::TFrm_DataModule &dm, const QString &phoneNumber)
{
    Caller caller;
    const QString number = phoneNumber.trimmed();
    if (number.isEmpty())
        return caller;
    auto run = [&] {
        dm.IBTransaction.ensureStarted();
        db::Query &q = lookupQuery(dm);
        q.setParam(QStringLiteral("tno"), number);
        q.execute();
        if (q.next() && q.value(QStringLiteral("ID")).toLongLong() > 0) {
            caller.id = QString::number(q.value(QStringLiteral("ID")).toLongLong());
            caller.code = q.value(QStringLiteral("CARI_KODU")).toString();
            caller.name = q.value(QStringLiteral("CARI_ADI")).toString();
            caller.address = q.value(QStringLiteral("ACIK_ADRES")).toString();
        }
        // No cursor stays open in the shared transaction.
        q.close();
    };
    // Not the command runner: the call must still be shown, as unknown. A
    // kept statement may have outlived its attachment: once more, freshly.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            run();
            return caller;
        } catch (const db::Error &e) {
            prepared().query.reset();
            caller = Caller();
            if (attempt == 1)
                qWarning().noquote() << "Arayan aranamadı:" << e.message();
        }
    }
    return caller;
}

} // namespace calls
