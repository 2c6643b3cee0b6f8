/*
 * Hashes and checks passwords in libsodium's Argon2id string format, which carries its salt and
 * cost settings inside the stored text. Both entry points first make sure sodium_init has run.
 */
#include "data/Password.h"

#include "db/Error.h"

#include <sodium.h>

namespace data {

namespace {
void initSodium()
{
    // The static runs sodium_init once per process; a failure is remembered, and every later call
    // throws.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw db::Error(QStringLiteral("Şifreleme kitaplığı başlatılamadı"));
}
} // namespace

QString hashPassword(const QString &password)
{
    initSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw db::Error(QStringLiteral("Şifre için bellek ayrılamadı"));
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QStringLiteral("$argon2id$"));
}

bool verifyPassword(const QString &stored, const QString &password)
{
    initSodium();
    // A value without the Argon2id prefix, such as an old plain-text password, is reported as not
    // matching.
    if (!isPasswordHash(stored))
        return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace data
