#pragma once
#include <QString>

namespace data {

// Passwords are kept only as salted Argon2id hashes.
QString hashPassword(const QString &password);
bool verifyPassword(const QString &stored, const QString &password);
// True when a stored value is a hash rather than an old plain-text password.
bool isPasswordHash(const QString &stored);

} // namespace data
