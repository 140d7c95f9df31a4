#include "tests/faults/FileSystemFaults.h"

#include <QFile>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace FileSystemFaults {

namespace {

bool g_isolated = false;
constexpr uid_t kNobody = 65534;

QByteArray path(const QString& folder) { return QFile::encodeName(folder); }

} // namespace

bool isolateMounts()
{
    if (g_isolated)
        return true;
    // Private propagation, or the mounts below would show in the parent name space.
    g_isolated = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return g_isolated;
}

bool mountsAvailable() { return g_isolated; }

bool mountSmall(const QString& folder, int kilobytes)
{
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    return ::mount("tmpfs", path(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

bool bindReadOnly(const QString& folder)
{
    const QByteArray p = path(folder);
    return ::mount(p.constData(), p.constData(), nullptr, MS_BIND, nullptr) == 0
        && ::mount(nullptr, p.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool unmount(const QString& folder) { return ::umount2(path(folder).constData(), MNT_DETACH) == 0; }

QString fill(const QString& folder)
{
    const QString name = folder + QStringLiteral("/filler");
    QFile filler(name);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return name;
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) { }
    // Smaller pieces take what the blocks left.
    while (filler.write("x", 1) == 1) { }
    return name;
}

AsOtherUser::AsOtherUser()
{
    // The group may not exist in a container's user name space; the user is what counts.
    if (::geteuid() == 0) {
        (void)::setegid(kNobody);
        switched = ::seteuid(kNobody) == 0;
    }
}

AsOtherUser::~AsOtherUser()
{
    if (switched) {
        (void)::seteuid(0);
        (void)::setegid(0); // harmless when it was never changed
    }
}

} // namespace FileSystemFaults
