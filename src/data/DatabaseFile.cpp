#include "data/DatabaseFile.h"

#include "db/Error.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace data {

namespace {

// Firebird status codes (isc_...) an attach of an unfinished file gives.
constexpr long BadDbFormat = 335544323;  // not a valid database
constexpr long DbCorrupt = 335544335;    // database file appears corrupt
constexpr long IoError = 335544344;      // I/O error during open/read/lock
constexpr long CharsetNotFound = 335544509; // created, system tables not yet filled

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

FolderLock::FolderLock(const QString &folder, std::chrono::milliseconds wait)
    : m_lock(std::make_unique<QLockFile>(lockFilePath(folder)))
{
    // A build can take long on a slow disk: the lock never goes stale by
    // age, only when the process that holds it is gone.
    m_lock->setStaleLockTime(std::chrono::milliseconds(0));
    if (m_lock->tryLock(wait))
        return;
    const QString file = lockFilePath(folder);
    if (m_lock->error() == QLockFile::LockFailedError)
        throw db::Error(QStringLiteral("Veri klasörü başka bir işlem tarafından hazırlanıyor ve beklerken süre doldu.\r\n"
                                       "Kilit dosyası: %1")
                            .arg(file));
    throw db::Error(QStringLiteral("Veri klasörünün kilit dosyası oluşturulamadı: %1").arg(file));
}

FolderLock::~FolderLock() = default;

QString FolderLock::lockFilePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral(".kuryon-kurulum.lock"));
}

QString temporaryName(const QString &path)
{
    return path + QStringLiteral(".tmp");
}

bool fileInUse(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also drops the lock if it was taken
    return busy;
#else
    QFile f(path);
    return QFileInfo::exists(path) && !f.open(QIODevice::ReadWrite);
#endif
}

void removeLeftover(const QString &temporaryPath)
{
    if (!QFileInfo::exists(temporaryPath))
        return;
    if (fileInUse(temporaryPath))
        throw db::Error(QStringLiteral("Yarım kalmış bir veri tabanı dosyası başka bir program tarafından kullanılıyor: "
                                       "%1\r\nO programı kapatıp yeniden deneyiniz.")
                            .arg(temporaryPath));
    if (!QFile::remove(temporaryPath))
        throw db::Error(QStringLiteral("Yarım kalmış veri tabanı dosyası silinemedi: %1").arg(temporaryPath));
}

bool looksHalfBuilt(const db::Error &e, const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    switch (e.code()) {
    case BadDbFormat:
    case DbCorrupt:
    case CharsetNotFound:
        return true;
    case IoError:
        // Open and lock failures are the same code as a short read: only a
        // file this process could open and nobody holds is cut short.
        return info.isReadable() && info.isWritable() && !fileInUse(path);
    default:
        return false;
    }
}

QString setAside(const QString &path)
{
    if (fileInUse(path))
        throw db::Error(QStringLiteral("Yarım kalmış veri tabanı başka bir program tarafından kullanılıyor: %1\r\n"
                                       "O programı kapatıp yeniden deneyiniz.")
                            .arg(path));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString aside = path + QStringLiteral(".yarim_") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".yarim_") + stamp + u'_' + QString::number(n);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        throw db::Error(QStringLiteral("Yarım kalmış veri tabanı kenara alınamadı: %1\r\n%2").arg(path, systemError()));
    return aside;
}

void renameIntoPlace(const QString &from, const QString &to)
{
    // rename() would replace an existing file: the place is checked first,
    // under the folder lock, by every caller.
    if (QFileInfo::exists(to))
        throw db::Error(QStringLiteral("Veri tabanı dosyası zaten var: %1").arg(to));
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw db::Error(QStringLiteral("Veri tabanı dosyası yerine konamadı: %1\r\n%2").arg(to, systemError()));
}

void makeWritableForServer(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup);
}

} // namespace data
