#include "platform/PrivateFolder.h"

#include <QCoreApplication>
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

PlaceProblem systemError(const QString& path, int error)
{
    return { QT_TRANSLATE_NOOP("PrivateFolder", "无法打开 %1：%2"), path,
             QString::fromLocal8Bit(std::strerror(error)) };
}

// Empty when the open folder fd (named path) is the user's own as access wants.
PlaceProblem checkFolder(int fd, const QString& path, Access access)
{
    struct stat info
    { };
    if (::fstat(fd, &info) != 0)
        return systemError(path, errno);
    if (!S_ISDIR(info.st_mode))
        return { QT_TRANSLATE_NOOP("PrivateFolder", "%1 不是文件夹"), path, {} };
    if (info.st_uid != ::geteuid())
        return { QT_TRANSLATE_NOOP("PrivateFolder", "%1 属于其他用户"), path, {} };
    if (access == Access::NoOtherWriters && (info.st_mode & (S_IWGRP | S_IWOTH)))
        return { QT_TRANSLATE_NOOP("PrivateFolder", "其他用户可以写入 %1"), path, {} };
    if (access == Access::OwnerOnly && (info.st_mode & (S_IRWXG | S_IRWXO)))
        return { QT_TRANSLATE_NOOP("PrivateFolder", "其他用户可以访问 %1（权限应为 700）"), path, {} };
    return {};
}

// A folder given by the environment: a link to it is the user's own choice.
int openBase(const QString& path, PlaceProblem* reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        *reason = systemError(path, errno);
    return fd;
}

// An entry of an open folder, made with mode 0700 when missing; never through a link.
int openChild(int parent, const QString& parentPath, const QString& name, PlaceProblem* reason)
{
    const QString path = parentPath + QLatin1Char('/') + name;
    const QByteArray entry = QFile::encodeName(name);
    if (::mkdirat(parent, entry.constData(), 0700) != 0 && errno != EEXIST) {
        *reason = systemError(path, errno);
        return -1;
    }
    const int fd = ::openat(parent, entry.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        *reason = errno == ELOOP || errno == ENOTDIR
            ? PlaceProblem { QT_TRANSLATE_NOOP("PrivateFolder", "%1 不是文件夹，或是一个链接"), path, {} }
            : systemError(path, errno);
    return fd;
}

// Walks from base (opened as given) through names, checking each step; the last step
// must be owner-only. Returns the last folder's descriptor, or -1 with *reason.
int openPath(const QString& base, const QStringList& names, QString* path, PlaceProblem* reason)
{
    *path = base;
    int fd = openBase(base, reason);
    for (int i = 0; fd >= 0; ++i) {
        const bool last = i == names.size();
        const PlaceProblem problem = checkFolder(fd, *path, last ? Access::OwnerOnly : Access::NoOtherWriters);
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
    QString home = qEnvironmentVariable("HOME");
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

QString PlaceProblem::describe() const
{
    if (!text)
        return {};
    QString said = QCoreApplication::translate("PrivateFolder", text);
    if (said.contains(QLatin1String("%1")))
        said = said.arg(path);
    if (said.contains(QLatin1String("%2")))
        said = said.arg(detail);
    return said;
}

PrivateFolder::PrivateFolder(const QString& name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith(QLatin1Char('/'))) {
        // The runtime folder must be owner-only itself; then nothing in it can be another's.
        PlaceProblem problem;
        const int base = openBase(runtime, &problem);
        if (base >= 0) {
            problem = checkFolder(base, runtime, Access::OwnerOnly);
            ::close(base);
        }
        if (problem.isEmpty()) {
            dirFd = openPath(runtime, { name }, &folderPath, &reason);
            return;
        }
        qWarning("runtime folder not usable (%s): using the cache folder", qPrintable(problem.describe()));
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
        reason = { QT_TRANSLATE_NOOP("PrivateFolder", "找不到用户的主文件夹"), {}, {} };
        return;
    }
    dirFd = openPath(home, { QStringLiteral(".cache"), name, run }, &folderPath, &reason);
}

PrivateFolder::~PrivateFolder()
{
    if (dirFd >= 0)
        ::close(dirFd);
}
