#pragma once

#include <QString>

#include <mutex>

// Where the application loads a library of its own from: its own directory, by absolute
// path only, since a library found through the search path or the working directory would
// run anybody's code in the application. Tests point it at a directory of their own; an
// empty or relative directory means the application's. Safe from any thread.
class LibraryDirectory
{
public:
    void set(const QString& directory);
    QString directory() const;
    // The absolute path of a library file in that directory.
    QString filePath(const char* fileName) const;

private:
    mutable std::mutex lock;
    QString chosen;
};
