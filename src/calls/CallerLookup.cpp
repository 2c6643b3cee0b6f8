#include "calls/CallerLookup.h"

#include "data/DataModule.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QDebug>

namespace calls {

Caller lookUpCaller(data::TFrm_DataModule &dm, const QString &phoneNumber)
{
    Caller caller;
    const QString number = phoneNumber.trimmed();
    if (number.isEmpty())
        return caller;
    try {
        dm.IBTransaction.ensureStarted();
        db::Query q(dm.IBDatabase, dm.IBTransaction);
        q.prepare(data::callerLookupSelect());
        q.setParam(QStringLiteral("tno"), number);
        q.execute();
        if (q.next() && q.value(QStringLiteral("ID")).toLongLong() > 0) {
            caller.id = QString::number(q.value(QStringLiteral("ID")).toLongLong());
            caller.code = q.value(QStringLiteral("CARI_KODU")).toString();
            caller.name = q.value(QStringLiteral("CARI_ADI")).toString();
            caller.address = q.value(QStringLiteral("ACIK_ADRES")).toString();
        }
    } catch (const db::Error &e) {
        // Not the command runner: the call must still be shown, as unknown.
        qWarning().noquote() << "Arayan aranamadı:" << e.message();
        return Caller();
    }
    return caller;
}

} // namespace calls
