#pragma once
// What the definitions tests share: reading committed rows, acting on a
// modal window from inside its exec(), and the text of an in-place editor.
#include "data/DataModule.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/WindowFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <functional>

namespace edtest {

// The first column of the first row as another workstation sees the
// database: committed rows only.
inline QVariant committed(const testsupport::WindowFixture &f, const QString &sql,
                          const QHash<QString, QVariant> &params = {})
{
    db::Transaction tr(f.dm().IBDatabase);
    const QVariant v = db::Query::scalar(f.dm().IBDatabase, tr, sql, params);
    tr.rollback();
    return v;
}

inline qint64 rows(const testsupport::WindowFixture &f, const QString &table, const QString &where = QStringLiteral("1=1"))
{
    return committed(f, QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toLongLong();
}

// Runs act on the modal window of type W once its exec() shows it.
template <typename W>
void onModal(std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, act, tries] {
        W *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (w)
            act(w);
    });
    timer->start();
}

// The in-place editor open in a view (old ones, closed, are gone first).
inline QLineEdit *openEditor(QAbstractItemView *view)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QLineEdit *e : view->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible() || !e->isHidden())
            return e;
    return nullptr;
}

} // namespace edtest
