#include "platform/LibraryDirectory.h"

#include <QCoreApplication>
#include <QDir>

void LibraryDirectory::set(const QString& directory)
{
    std::lock_guard<std::mutex> guard(lock);
    chosen = directory;
}

QString LibraryDirectory::directory() const
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!chosen.isEmpty() && QDir::isAbsolutePath(chosen))
            return chosen;
    }
    return QCoreApplication::applicationDirPath();
}

QString LibraryDirectory::filePath(const char* fileName) const
{
    return QDir(directory()).absoluteFilePath(QString::fromLatin1(fileName));
}
