#pragma once

#include <QString>

// Why a folder or a file in it cannot be used: told in the interface's language when
// asked, which may be chosen only after the problem was found.
struct PlaceProblem
{
    const char* text = nullptr; // a translatable text: %1 the path, %2 the system's word
    QString path;
    QString detail;

    bool isEmpty() const { return !text; }
    QString describe() const;
};

// A folder only this user can reach, for the running copy's lock and socket: <name> in
// the user's runtime folder ($XDG_RUNTIME_DIR), or, where there is none fit for use,
// <name>/run-<host> in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache). Never
// in a folder other users can write to: whoever could create or swap its entries could
// lock this user out or take the socket. Each step is opened without following a link
// and checked for owner, type and mode; missing folders are made with mode 0700.
class PrivateFolder
{
public:
    // Opens (and makes, when missing) the folder; see isOpen() and error().
    explicit PrivateFolder(const QString& name);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool isOpen() const { return dirFd >= 0; }
    // The folder's descriptor, for the *at() calls: the checked folder itself, whatever
    // happens to its path afterwards.
    int fd() const { return dirFd; }
    QString path() const { return folderPath; }
    // Why the folder could not be used; empty when it is open.
    PlaceProblem error() const { return reason; }

private:
    int dirFd = -1;
    QString folderPath;
    PlaceProblem reason;
};
