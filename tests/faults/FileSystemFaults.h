// File-system faults a test can bring about for a folder: unreadable, read-only, full.
// Mounts are made in a mount name space private to the test process (set up once with
// isolateMounts()), so they go away with the process however it ends.
#pragma once

#include <QString>

namespace FileSystemFaults {

// Gives the process a private mount name space; false when it may not (not root, or
// the system forbids it): mount faults are then unavailable.
bool isolateMounts();
bool mountsAvailable();

// A tmpfs of the given size over folder (emptied by it); false on failure.
bool mountSmall(const QString& folder, int kilobytes);
// The folder as it is, but read-only.
bool bindReadOnly(const QString& folder);
bool unmount(const QString& folder);

// Fills the file system of folder until a write fails; returns the filler's path.
QString fill(const QString& folder);

// While alive the process acts as a user without rights to root's files, so that
// permission bits are obeyed (root ignores them). Does nothing for other users.
class AsOtherUser
{
public:
    AsOtherUser();
    ~AsOtherUser();
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

private:
    bool switched = false;
};

} // namespace FileSystemFaults
