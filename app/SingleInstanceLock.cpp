#include "app/SingleInstanceLock.h"

#include <QDir>
#include <QSharedMemory>
#include <QStandardPaths>

#include <memory>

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
    return d->fresh().create(1, QSharedMemory::ReadWrite);
}
