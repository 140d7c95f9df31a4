#pragma once

#include <QString>

struct SingleInstanceLockPrivate;

// One running instance at a time: a one-byte named shared-memory segment, held for as
// long as the object lives.
class SingleInstanceLock
{
public:
    explicit SingleInstanceLock(const QString& key = QStringLiteral("VornApp"));
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock; false when a running instance holds it.
    bool acquire();

private:
    SingleInstanceLockPrivate* d;
};
