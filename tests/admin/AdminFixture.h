#pragma once
// The registry of the test's data folder through a registry module, as the
// login leaves it for the firm and user windows, with a known set of users.
#include "app/core/TFrm_DataModule_Firma.h"
#include "data/Bootstrap.h"
#include "support/DataFolder.h"
#include "support/WindowFixture.h"

#include <QStringList>

namespace admintest {

struct Fixture : testsupport::WindowFixture {
    // users: names, each with the password "<name>-şifre".
    explicit Fixture(const QStringList &users = {QStringLiteral("ALİ")})
        : testsupport::WindowFixture(Start::NoModule)
    {
        data::executeInRegistry(dataFolder, cred, QStringLiteral("DELETE FROM KULLANICI"), {});
        for (const QString &u : users)
            data::addUser(dataFolder, u, password(u), cred);
        registry.connectTo(data::paramsFor(data::registryPath(dataFolder), cred));
    }

    static QString password(const QString &user) { return user + QStringLiteral("-şifre"); }

    QVariant scalar(const QString &sql) const { return testsupport::registryScalar(dataFolder, sql); }

    app::TFrm_DataModule_Firma registry;
};

} // namespace admintest
