#pragma once
// Where secrets are kept (a remembered login password, the telephone
// exchange's manager secret): the desktop's keychain (secret
// service, KWallet, the Windows credential store) and never a settings file.
// Tests install a MemorySecretStore.
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace app {

class SecretStore {
public:
    virtual ~SecretStore();

    // The secret kept under key; nullopt when there is none or the store
    // cannot be reached.
    virtual std::optional<QString> read(const QString &key) = 0;
    // False when the store could not keep it (no keychain on this machine).
    virtual bool write(const QString &key, const QString &secret) = 0;
    virtual void remove(const QString &key) = 0;

    // The process-wide store: the system keychain unless another was installed.
    static SecretStore &instance();
    static std::unique_ptr<SecretStore> install(std::unique_ptr<SecretStore> store);
};

// The desktop keychain through QtKeychain. Without QtKeychain in the build,
// or on a machine without a keychain service, nothing is kept.
class SystemKeychain : public SecretStore {
public:
    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &secret) override;
    void remove(const QString &key) override;
};

// For tests: secrets in memory; setAvailable(false) behaves like a machine
// without a keychain.
class MemorySecretStore : public SecretStore {
public:
    static MemorySecretStore &installNew();

    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &secret) override;
    void remove(const QString &key) override;

    void setAvailable(bool on) { m_available = on; }
    const QHash<QString, QString> &secrets() const { return m_secrets; }

private:
    QHash<QString, QString> m_secrets;
    bool m_available = true;
};

// The key of a remembered login password: the user in one data folder.
QString loginSecretKey(const QString &dataFolder, const QString &user);

} // namespace app
