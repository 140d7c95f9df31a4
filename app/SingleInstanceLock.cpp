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

bool SingleInstanceLock::acquire()
{
    // On Unix a holder that crashed leaves its segment behind, and creating it would fail
    // for ever. The last detach removes a segment, so attaching and detaching clears a
    // stale one while a running holder keeps its own.
    if (d->memory.attach())
        d->memory.detach();
    return d->memory.create(1, QSharedMemory::ReadWrite);
}
