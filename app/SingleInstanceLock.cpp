#include "app/SingleInstanceLock.h"

#include <QDir>
#include <QFile>
#include <QSharedMemory>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <memory>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

struct SingleInstanceLockPrivate
{
    QString nativeKey;
    std::unique_ptr<QSharedMemory> memory;

    // A new object for each attempt: with a native key, the toolkit's object refuses all
    // further use after one failed create ("unable to set key on lock").
    QSharedMemory& fresh()
    {
        memory.reset(new QSharedMemory);
        memory->setNativeKey(nativeKey);
        return *memory;
    }
};

SingleInstanceLock::SingleInstanceLock(const QString& key)
    : d(new SingleInstanceLockPrivate)
{
    // A native key also leaves out the toolkit's lock semaphore, which would be keyed by
    // a file in the shared temporary folder again.
    d->nativeKey = nativeKey(key);
}

QString SingleInstanceLock::nativeKey(const QString& key)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath(); // no usable runtime folder: at least a name of this user's own
    return QStringLiteral("%1/%2-%3.lock").arg(folder, key).arg(::getuid());
}

SingleInstanceLock::~SingleInstanceLock()
{
    delete d;
}

namespace {

// On Unix a holder that crashed leaves its segment behind, and creating it would fail
// for ever. The last detach removes a segment, so attaching and detaching clears a
// stale one while a running holder keeps its own.
void removeStaleSegment(QSharedMemory& memory)
{
    if (memory.attach())
        memory.detach();
}

// A holder killed a moment ago may still count as attached: the kernel can let go of a
// dead process's memory after the process has been reaped, and a start in that moment
// would take it for a running instance and leave. The segment is stale when the process
// that made it is gone (the holder is always that process). The toolkit's system key is
// ftok() of the key file with 'Q'.
bool removeSegmentOfDeadCreator(const QString& nativeKey)
{
    const key_t key = ::ftok(QFile::encodeName(nativeKey).constData(), 'Q');
    const int id = key == -1 ? -1 : ::shmget(key, 0, 0);
    shmid_ds info {};
    if (id < 0 || ::shmctl(id, IPC_STAT, &info) < 0 || info.shm_cpid == ::getpid())
        return false;
    if (::kill(info.shm_cpid, 0) == 0 || errno != ESRCH)
        return false;
    return ::shmctl(id, IPC_RMID, nullptr) == 0;
}

} // namespace

bool SingleInstanceLock::acquire()
{
    removeStaleSegment(d->fresh());
    if (d->memory->create(1, QSharedMemory::ReadWrite))
        return true;
    if (d->memory->error() != QSharedMemory::AlreadyExists)
        return false;
    // The segment's system key comes from the key file, which create() may only just
    // have made (the old one went with the old segment, or was cleaned away): a stale
    // segment under the new key is reachable only now.
    removeStaleSegment(d->fresh());
    if (d->fresh().create(1, QSharedMemory::ReadWrite))
        return true;
    if (d->memory->error() != QSharedMemory::AlreadyExists || !removeSegmentOfDeadCreator(d->nativeKey))
        return false;
    return d->fresh().create(1, QSharedMemory::ReadWrite);
}
