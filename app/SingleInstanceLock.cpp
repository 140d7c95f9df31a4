#include "app/SingleInstanceLock.h"

#include <QSharedMemory>

struct SingleInstanceLockPrivate
{
    QSharedMemory memory;
};

SingleInstanceLock::SingleInstanceLock(const QString& key)
    : d(new SingleInstanceLockPrivate)
{
    d->memory.setKey(key);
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
    removeStaleSegment(d->memory);
    if (d->memory.create(1, QSharedMemory::ReadWrite))
        return true;
    if (d->memory.error() != QSharedMemory::AlreadyExists)
        return false;
    // The toolkit derives the segment's system key from a key file, which create() may
    // only just have made (the old one went with the old segment, or was cleaned away):
    // a stale segment under the new key is reachable only now.
    removeStaleSegment(d->memory);
    return d->memory.create(1, QSharedMemory::ReadWrite);
}
