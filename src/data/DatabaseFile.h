#pragma once
// Database files of a local data folder made safely: built under a
// temporary name beside their place and renamed into it when complete,
// one bootstrap of a folder at a time. (A server folder cannot be handled
// this way: the client can neither lock nor rename files there.)
#include <QString>
#include <chrono>
#include <memory>

class QLockFile;

namespace db { class Error; }

namespace data {

// Held while a local data folder's databases are created, checked or copied.
// A second process waits for the first; a lock left by a killed process is
// taken over.
class FolderLock {
public:
    explicit FolderLock(const QString &folder, std::chrono::milliseconds wait = std::chrono::minutes(10));
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    static QString lockFilePath(const QString &folder);

private:
    std::unique_ptr<QLockFile> m_lock;
};

// The name a database is built under before it takes its place.
QString temporaryName(const QString &path);

// True when a process has the database file open (Firebird locks the files
// it opens; a file of this process counts too).
bool fileInUse(const QString &path);

// Removes what a killed build left under a temporary name; throws when a
// process still uses it.
void removeLeftover(const QString &temporaryPath);

// Whether a failed attach of an existing local file means the file itself
// is incomplete (cut short, never finished), rather than in use, out of
// reach or made by another Firebird.
bool looksHalfBuilt(const db::Error &e, const QString &path);

// Moves a half-built file out of the way (kept, never deleted) and returns
// where it went; throws when a process uses it.
QString setAside(const QString &path);

// Renames a finished file into its place; the place must be free.
void renameIntoPlace(const QString &from, const QString &to);

// Read and write for the owner and the group: a local Firebird server,
// running as a user of its own, may later open what this process made.
void makeWritableForServer(const QString &path);

} // namespace data
