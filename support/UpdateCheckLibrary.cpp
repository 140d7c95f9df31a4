#include "support/UpdateCheckLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QtDebug>

#include <algorithm>
#include <mutex>

namespace {

using PostVornHttpsCall = int (*)(const char* request, int length, char* reply, int* replyLength);

const char* const LibraryFileName = "libVornNet.so";

std::mutex directoryLock;
QString chosenDirectory;

} // namespace

void setUpdateLibraryDirectory(const QString& directory)
{
    std::lock_guard<std::mutex> guard(directoryLock);
    chosenDirectory = directory;
}

QString updateLibraryPath()
{
    QString directory;
    {
        std::lock_guard<std::mutex> guard(directoryLock);
        directory = chosenDirectory;
    }
    if (directory.isEmpty() || !QDir::isAbsolutePath(directory))
        directory = QCoreApplication::applicationDirPath();
    return QDir(directory).absoluteFilePath(QString::fromLatin1(LibraryFileName));
}

int postUpdateRequest(const QByteArray& request, QByteArray& reply)
{
    QLibrary library(updateLibraryPath());
    if (!library.load()) {
        qDebug("load error PostVornHttps!");
        return 0;
    }
    const auto post = reinterpret_cast<PostVornHttpsCall>(library.resolve("PostVornHttps"));
    if (!post) {
        qDebug("load PostVornHttps error!");
        library.unload();
        return 0;
    }

    QByteArray buffer(UpdateReplyCapacity, '\0');
    int replyLength = 0;
    const int result = post(request.constData(), request.size(), buffer.data(), &replyLength);
    // The export cannot know the buffer's size: never read past it on its word.
    const int kept = std::clamp(replyLength, 0, UpdateReplyCapacity);
    if (kept != replyLength)
        qDebug("PostVornHttps reported %d reply bytes, kept %d", replyLength, kept);
    reply.append(buffer.constData(), kept);
    qDebug() << reply;
    return result;
}
