#pragma once
// Timing helpers the benchmarks share.
#include "data/DataModule.h"
#include "db/Query.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <utility>

namespace bench {

inline double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Lets the views lay out and paints the page once, as the screen would.
inline void settle(QWidget *w)
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    w->grab();
}

inline double meanMs(int reps, const std::function<void()> &f)
{
    f(); // warm
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < reps; ++i)
        f();
    return ms(t) / reps;
}

// The statement alone, every row read: rows and mean time.
inline std::pair<int, double> statementMs(data::TFrm_DataModule &dm, const QString &sql, const QHash<QString, QVariant> &params, int reps)
{
    int n = 0;
    const double t = meanMs(reps, [&] {
        db::Query q(dm.IBDatabase, dm.IBTransaction);
        q.prepare(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.execute();
        n = 0;
        while (q.next())
            ++n;
        q.close();
    });
    return {n, t};
}

} // namespace bench
