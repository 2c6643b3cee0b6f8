#pragma once
// A record window saving a row that another workstation deleted meanwhile:
// the update finds nothing, so the window asks, tells the operator and lets
// the lists that show the table read it again, instead of closing as if
// the change had been saved.
#include <QString>
#include <QVariant>

class QWidget;

namespace data {
class RecordSession;
class TFrm_DataModule;
} // namespace data

namespace cash {

// Whether the row is no longer there, as the session's transaction sees it.
bool rowGone(data::RecordSession &session, const QString &table, const QVariant &id);
// "Kayıt Bulunumadı !", and the lists showing the table read again.
void reportGone(QWidget *over, data::TFrm_DataModule &dm, const QString &table, const QVariant &id);

} // namespace cash
