#include "cash/GoneRow.h"

#include "common/Prompt.h"
#include "data/ChangeNotifier.h"
#include "data/DataModule.h"
#include "data/RecordSession.h"
#include "db/Query.h"

namespace cash {

bool rowGone(data::RecordSession &session, const QString &table, const QVariant &id)
{
    // The table is one of the window's own names, never typed text.
    const QVariant found = db::Query::scalar(session.dataModule().IBDatabase, session.transaction(),
                                             QStringLiteral("select 1 from %1 where id = :ID").arg(table),
                                             {{QStringLiteral("ID"), id}});
    return !found.isValid() || found.isNull();
}

void reportGone(QWidget *over, data::TFrm_DataModule &dm, const QString &table, const QVariant &id)
{
    common::Prompt::instance().info(over, QStringLiteral("Kayıt Bulunumadı !"));
    // Another workstation's commit removed it: the lists still show it.
    data::ChangeSet gone;
    gone.add(table, id);
    dm.changes().publish(gone);
}

} // namespace cash
