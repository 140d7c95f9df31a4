#pragma once

#include <QString>

struct SingleInstanceLockPrivate;

// One running copy per user: an advisory lock on a file of the user's private folder
// (platform/PrivateFolder.h), held for as long as the object lives. The kernel lets go
// of it when the holder ends however it ends, so nothing is left to clean up after a
// crash or kill -9, and no other program's lock can stand in its way.
class SingleInstanceLock
{
public:
    enum class Result {
        Acquired,
        HeldByAnother, // a running copy of this user holds it
        Unusable,      // no safe place for it: error() says why
    };

    explicit SingleInstanceLock(const QString& name = QStringLiteral("VornApp"));
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    Result acquire();

    // The private folder the lock lives in, where the running copy also listens; empty
    // when there is none.
    QString folder() const;
    // Why it is Unusable, in the interface's language of the moment.
    QString error() const;

private:
    SingleInstanceLockPrivate* d;
};
