#pragma once

#include <QString>

struct SingleInstanceLockPrivate;

// One running instance per user at a time: a one-byte named shared-memory segment, held
// for as long as the object lives.
class SingleInstanceLock
{
public:
    explicit SingleInstanceLock(const QString& key = QStringLiteral("VornApp"));
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock; false when a running instance of this user holds it.
    bool acquire();

    // The file the segment of key is known by to the system: in the user's private
    // runtime folder, so that another user's instance (or a file planted in a shared
    // temporary folder) neither blocks nor reaches ours.
    static QString nativeKey(const QString& key);

private:
    SingleInstanceLockPrivate* d;
};
