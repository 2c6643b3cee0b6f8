/*
 * A process-wide secret store behind the SecretStore interface. A static unique_ptr holds it;
 * instance() creates a SystemKeychain on first use unless install put another store there. install
 * hands back the previous store, so references taken from instance() before the swap stay valid
 * only while the caller keeps that pointer. With QtKeychain built in, every operation runs its job
 * to completion in a nested event loop before returning. Without it, read gives nullopt, write
 * false, and remove does nothing. loginSecretKey builds the key under which the login's remembered
 * password is kept.
 */
#include "app/core/SecretStore.h"

#include "app/core/Settings.h"

#ifdef KURYON_HAVE_KEYCHAIN
#include <QEventLoop>
#include <qt6keychain/keychain.h>
#endif

namespace app {

namespace {
std::unique_ptr<SecretStore> &current()
{
    static std::unique_ptr<SecretStore> store;
    return store;
}

#ifdef KURYON_HAVE_KEYCHAIN
// QtKeychain works with jobs that report through signals; the login needs
// the answer before it goes on. User input waits meanwhile, so a click cannot
// reach the half-filled window.
void runJob(QKeychain::Job &job)
{
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    // Connected before start so that a job finishing at once still ends the loop.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
#endif
} // namespace

SecretStore::~SecretStore() = default;

SecretStore &SecretStore::instance()
{
    auto &s = current();
    if (!s)
        s = std::make_unique<SystemKeychain>();
    return *s;
}

std::unique_ptr<SecretStore> SecretStore::install(std::unique_ptr<SecretStore> store)
{
    std::unique_ptr<SecretStore> previous = std::move(current());
    current() = std::move(store);
    return previous;
}

#ifdef KURYON_HAVE_KEYCHAIN
std::optional<QString> SystemKeychain::read(const QString &key)
{
    QKeychain::ReadPasswordJob job(ProgramName);
    job.setKey(key);
    runJob(job);
    // Any error, a missing entry included, reads as no secret.
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

bool SystemKeychain::write(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(ProgramName);
    job.setKey(key);
    job.setTextData(secret);
    runJob(job);
    return job.error() == QKeychain::NoError;
}

void SystemKeychain::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(ProgramName);
    job.setKey(key);
    // A failed removal is not reported.
    runJob(job);
}
#else
std::optional<QString> SystemKeychain::read(const QString &)
{
    return std::nullopt;
}

bool SystemKeychain::write(const QString &, const QString &)
{
    return false;
}

void SystemKeychain::remove(const QString &) {}
#endif

MemorySecretStore &MemorySecretStore::installNew()
{
    auto store = std::make_unique<MemorySecretStore>();
    MemorySecretStore &ref = *store;
    SecretStore::install(std::move(store));
    // The reference stays valid until another install replaces the store.
    return ref;
}

std::optional<QString> MemorySecretStore::read(const QString &key)
{
    if (!m_available || !m_secrets.contains(key))
        return std::nullopt;
    return m_secrets.value(key);
}

bool MemorySecretStore::write(const QString &key, const QString &secret)
{
    if (!m_available)
        return false;
    // Writing an existing key replaces its secret.
    m_secrets.insert(key, secret);
    return true;
}

void MemorySecretStore::remove(const QString &key)
{
    // Removal works even while the store is marked unavailable.
    m_secrets.remove(key);
}

QString loginSecretKey(const QString &dataFolder, const QString &user)
{
    // Example: user "kasa" in folder "/srv/veri" gives "kasa@/srv/veri", so the same user in
    // another folder has a separate secret.
    return user + u'@' + dataFolder;
}

} // namespace app
