#include "support/UpdateCheckLibrary.h"

#include <QEventLoop>
#include <QLibrary>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/LibraryDirectory.h"

namespace {

using PostVornHttpsCall = int (*)(const char* request, int length, char* reply, int* replyLength);

const char* const kLibraryFileName = "libVornNet.so";

LibraryDirectory& libraryDirectory()
{
    static LibraryDirectory directory;
    return directory;
}

} // namespace

void setUpdateLibraryDirectory(const QString& directory) { libraryDirectory().set(directory); }

QString updateLibraryPath() { return libraryDirectory().filePath(kLibraryFileName); }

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

    QByteArray buffer(kUpdateReplyCapacity, '\0');
    int replyLength = 0;
    const int result = post(request.constData(), request.size(), buffer.data(), &replyLength);
    // The export cannot know the buffer's size: never read past it on its word.
    const int kept = std::clamp(replyLength, 0, kUpdateReplyCapacity);
    if (kept != replyLength)
        qDebug("PostVornHttps reported %d reply bytes, kept %d", replyLength, kept);
    reply.append(buffer.constData(), kept);
    qDebug() << reply;
    return result;
}

std::optional<int> postUpdateRequestAside(const QByteArray& request, QByteArray& reply)
{
    // Shared with the thread, which may outlive the wait.
    struct Outcome
    {
        int result = 0;
        QByteArray reply;
        std::atomic<bool> done { false };
    };
    const auto outcome = std::make_shared<Outcome>();
    QThread* worker = QThread::create([outcome, request] {
        outcome->result = postUpdateRequest(request, outcome->reply);
        outcome->done.store(true, std::memory_order_release);
    });
    worker->setObjectName(QStringLiteral("UpdateRequestThread"));
    QEventLoop wait;
    QObject::connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
    wait.exec();
    if (!outcome->done.load(std::memory_order_acquire))
        return std::nullopt;
    reply.append(outcome->reply);
    return outcome->result;
}
