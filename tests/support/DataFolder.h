#pragma once
// Looking into a data folder from a test: which files it holds, a value from
// its registry, the schema version of a database file.
#include "data/Bootstrap.h"
#include "data/Schema.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "support/TestDb.h"

#include <QDir>
#include <QStringList>
#include <QVariant>

namespace testsupport {

// The files of the folder and of its Bos_Data, as "NAME" and "Bos_Data/NAME".
inline QStringList filesIn(const QString &dir)
{
    QStringList out;
    for (const QString &sub : {QString(), QStringLiteral("Bos_Data")})
        for (const QString &name : QDir(QDir(dir).filePath(sub)).entryList(QDir::Files | QDir::Hidden))
            out << (sub.isEmpty() ? name : sub + u'/' + name);
    return out;
}

inline QVariant registryScalar(const QString &folder, const QString &sql)
{
    db::Connection c;
    c.open(data::paramsFor(data::registryPath(folder), credentials()));
    db::Transaction tr(c);
    return db::Query::scalar(c, tr, sql);
}

inline int versionOf(const QString &path)
{
    db::Connection c;
    c.open(data::paramsFor(path, credentials()));
    return data::schemaVersion(c);
}

} // namespace testsupport
