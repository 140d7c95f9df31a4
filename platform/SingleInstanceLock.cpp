#include "platform/SingleInstanceLock.h"

#include "platform/PrivateFolder.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kLockFile = "lock";

} // namespace

struct SingleInstanceLockPrivate
{
    SingleInstanceLock* owner = nullptr;
    PrivateFolder folder;
    int file = -1;
    PlaceProblem error;

    explicit SingleInstanceLockPrivate(const QString& name)
        : folder(name)
    { }

    PlaceProblem fileProblem(const char* text, const QString& detail = {}) const
    {
        return { text, folder.path() + QLatin1Char('/') + QLatin1String(kLockFile), detail };
    }
    SingleInstanceLock::Result lockFile();
};

SingleInstanceLock::Result SingleInstanceLockPrivate::lockFile()
{
    using Result = SingleInstanceLock::Result;
    const char* const notOurs = QT_TRANSLATE_NOOP("PrivateFolder", "锁文件 %1 不是本用户的普通文件");
    // A file that goes between opening and locking is nobody's lock: open it again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        file = ::openat(folder.fd(), kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0) {
            error = errno == ELOOP ? fileProblem(QT_TRANSLATE_NOOP("PrivateFolder", "锁文件 %1 是一个链接"))
                : errno == EISDIR  ? fileProblem(notOurs)
                                   : fileProblem(QT_TRANSLATE_NOOP("PrivateFolder", "无法使用锁文件 %1：%2"),
                                                 QString::fromLocal8Bit(std::strerror(errno)));
            return Result::Unusable;
        }
        struct stat opened
        { };
        if (::fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            error = fileProblem(notOurs);
            return Result::Unusable;
        }
        // The sticky bit asks periodic cleaners of the runtime folder to leave it.
        ::fchmod(file, S_ISVTX | S_IRUSR | S_IWUSR);
        if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return Result::HeldByAnother;
            error = fileProblem(QT_TRANSLATE_NOOP("PrivateFolder", "无法使用锁文件 %1：%2"),
                                QString::fromLocal8Bit(std::strerror(errno)));
            return Result::Unusable;
        }
        struct stat named
        { };
        if (::fstatat(folder.fd(), kLockFile, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev
            && named.st_ino == opened.st_ino)
            return Result::Acquired;
        ::close(file);
        file = -1;
    }
    error = fileProblem(QT_TRANSLATE_NOOP("PrivateFolder", "锁文件 %1 不断被替换"));
    return Result::Unusable;
}

SingleInstanceLock::SingleInstanceLock(const QString& name)
    : d(new SingleInstanceLockPrivate(name))
{
    d->owner = this;
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (d->file >= 0)
        ::close(d->file);
    delete d;
}

SingleInstanceLock::Result SingleInstanceLock::acquire()
{
    if (d->file >= 0)
        return Result::Acquired;
    if (!d->folder.isOpen()) {
        d->error = d->folder.error();
        return Result::Unusable;
    }
    // The folder is locked too: a cleaner may take the file from under a running copy,
    // and the next start would lock a new one, but it cannot take a folder that is not
    // empty. A file system that locks no folders has the file's lock alone.
    if (::flock(d->folder.fd(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return Result::HeldByAnother;
    const Result result = d->lockFile();
    if (result != Result::Acquired) {
        if (d->file >= 0)
            ::close(d->file);
        d->file = -1;
        ::flock(d->folder.fd(), LOCK_UN);
    }
    return result;
}

QString SingleInstanceLock::folder() const { return d->folder.isOpen() ? d->folder.path() : QString(); }

QString SingleInstanceLock::error() const { return d->error.describe(); }
