#include "platform/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Access {
    NoOtherWriters, // ours, and nobody else may add, remove or rename entries
    OwnerOnly,      // ours, and nobody else may even look
};

QString systemError(const QString& path, int error)
{
    return QStringLiteral("无法打开 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// Empty when the open folder fd (named path) is the user's own as access wants.
QString checkFolder(int fd, const QString& path, Access access)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return systemError(path, errno);
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 不是文件夹").arg(path);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1 属于其他用户").arg(path);
    if (access == Access::NoOtherWriters && (info.st_mode & (S_IWGRP | S_IWOTH)))
        return QStringLiteral("其他用户可以写入 %1").arg(path);
    if (access == Access::OwnerOnly && (info.st_mode & (S_IRWXG | S_IRWXO)))
        return QStringLiteral("其他用户可以访问 %1（权限应为 700）").arg(path);
    return {};
}

// A folder given by the environment: a link to it is the user's own choice.
int openBase(const QString& path, QString* reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        *reason = systemError(path, errno);
    return fd;
}

// An entry of an open folder, made with mode 0700 when missing; never through a link.
int openChild(int parent, const QString& parentPath, const QString& name, QString* reason)
{
    const QString path = parentPath + QLatin1Char('/') + name;
    const QByteArray entry = QFile::encodeName(name);
    if (::mkdirat(parent, entry.constData(), 0700) != 0 && errno != EEXIST) {
        *reason = systemError(path, errno);
        return -1;
    }
    const int fd = ::openat(parent, entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        *reason = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("%1 不是文件夹，或是一个链接").arg(path)
                                                     : systemError(path, errno);
    return fd;
}

// Walks from base (opened as given) through names, checking each step; the last step
// must be owner-only. Returns the last folder's descriptor, or -1 with *reason.
int openPath(const QString& base, const QStringList& names, QString* path, QString* reason)
{
    *path = base;
    int fd = openBase(base, reason);
    for (int i = 0; fd >= 0; ++i) {
        const bool last = i == names.size();
        const QString problem = checkFolder(fd, *path, last ? Access::OwnerOnly : Access::NoOtherWriters);
        if (!problem.isEmpty()) {
            *reason = problem;
            ::close(fd);
            return -1;
        }
        if (last)
            return fd;
        const int child = openChild(fd, *path, names.at(i), reason);
        ::close(fd);
        fd = child;
        *path += QLatin1Char('/') + names.at(i);
    }
    return -1;
}

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return home;
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? QFile::decodeName(entry->pw_dir) : QString();
}

QString hostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || !name[0])
        return QStringLiteral("localhost");
    return QString::fromLocal8Bit(name).replace(QLatin1Char('/'), QLatin1Char('_'));
}

} // namespace

PrivateFolder::PrivateFolder(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith(QLatin1Char('/'))) {
        // The runtime folder must be owner-only itself; then nothing in it can be another's.
        QString problem;
        const int base = openBase(runtime, &problem);
        if (base >= 0) {
            problem = checkFolder(base, runtime, Access::OwnerOnly);
            ::close(base);
        }
        if (problem.isEmpty()) {
            dirFd = openPath(runtime, { name }, &folderPath, &reason);
            return;
        }
        qWarning("runtime folder not usable (%s): using the cache folder", qPrintable(problem));
    }
    // No runtime folder: one of the user's own in the cache folder, kept apart per host
    // for a home shared between machines.
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString run = QStringLiteral("run-") + hostName();
    if (!cache.isEmpty() && cache.startsWith(QLatin1Char('/'))) {
        ::mkdir(QFile::encodeName(cache).constData(), 0700);
        dirFd = openPath(cache, { name, run }, &folderPath, &reason);
        return;
    }
    const QString home = homeFolder();
    if (home.isEmpty()) {
        reason = QStringLiteral("找不到用户的主文件夹");
        return;
    }
    dirFd = openPath(home, { QStringLiteral(".cache"), name, run }, &folderPath, &reason);
}

PrivateFolder::~PrivateFolder()
{
    if (dirFd >= 0)
        ::close(dirFd);
}
