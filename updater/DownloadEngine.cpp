#include "updater/DownloadEngine.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include "updater/DownloadAddress.h"

namespace {

constexpr int MaxRedirects = 5;
constexpr int StallTimeoutMs = 30000;

} // namespace

struct DownloadEnginePrivate
{
    DownloadEngine* owner = nullptr;
    QNetworkAccessManager* network = nullptr;
    QNetworkReply* reply = nullptr;
    QSaveFile* file = nullptr;
    QString filePath;
    QString failure; // set when the download is given up for a reason of our own
    bool cancelled = false;
    qint64 received = 0;

    bool writeAvailable();
    void finish();
    void giveUp(const QString& reason);
};

bool DownloadEnginePrivate::writeAvailable()
{
    if (!reply || !file)
        return false;
    const QByteArray bytes = reply->readAll();
    if (!bytes.isEmpty() && file->write(bytes) != bytes.size()) {
        giveUp(QStringLiteral("cannot write %1: %2").arg(filePath, file->errorString()));
        return false;
    }
    // Reported as the bytes are written: the toolkit's own progress signal is held back
    // for a while after each one, and a download that stalls would show old figures.
    received += bytes.size();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    emit owner->sigProgress(received, length.isValid() ? length.toLongLong() : -1);
    return true;
}

void DownloadEnginePrivate::giveUp(const QString& reason)
{
    if (failure.isEmpty())
        failure = reason;
    reply->abort();
}

void DownloadEnginePrivate::finish()
{
    QNetworkReply* done = reply;
    reply = nullptr;
    done->deleteLater();
    QSaveFile* written = file;
    file = nullptr;

    bool complete = done->error() == QNetworkReply::NoError && failure.isEmpty() && !cancelled;
    if (complete) {
        const QByteArray rest = done->readAll();
        if (!rest.isEmpty() && written->write(rest) != rest.size())
            complete = false;
    }
    const bool committed = complete && written->commit();
    const QString writeError = written->errorString();
    if (!committed)
        written->cancelWriting();
    delete written; // removes the temporary file unless committed

    if (cancelled)
        emit owner->sigCancelled();
    else if (committed)
        emit owner->sigFinished(filePath);
    else if (!failure.isEmpty())
        emit owner->sigFailed(failure);
    else if (done->error() != QNetworkReply::NoError)
        emit owner->sigFailed(done->errorString());
    else
        emit owner->sigFailed(QStringLiteral("cannot save %1: %2").arg(filePath, writeError));
}

DownloadEngine::DownloadEngine(QObject* parent)
    : QObject(parent)
    , d(new DownloadEnginePrivate)
{
    d->owner = this;
    d->network = new QNetworkAccessManager(this);
}

DownloadEngine::~DownloadEngine()
{
    if (d->reply) {
        d->reply->disconnect(this);
        d->reply->abort();
    }
    delete d->file;
    delete d;
}

bool DownloadEngine::isRunning() const
{
    return d->reply != nullptr;
}

QString DownloadEngine::filePath() const
{
    return d->filePath;
}

bool DownloadEngine::start(const QUrl& url, const QString& folder)
{
    if (d->reply)
        return false;
    if (!isAcceptedDownloadAddress(url)) {
        emit sigFailed(QStringLiteral("refused address %1").arg(url.toDisplayString()));
        return false;
    }
    if (!QDir().mkpath(folder)) {
        emit sigFailed(QStringLiteral("cannot make the folder %1").arg(folder));
        return false;
    }
    d->filePath = freeFilePath(folder, safeDownloadFileName(url));
    if (d->filePath.isEmpty()) {
        emit sigFailed(QStringLiteral("no free file name in %1").arg(folder));
        return false;
    }
    d->file = new QSaveFile(d->filePath);
    if (!d->file->open(QIODevice::WriteOnly)) {
        const QString reason = QStringLiteral("cannot write %1: %2").arg(d->filePath, d->file->errorString());
        delete d->file;
        d->file = nullptr;
        emit sigFailed(reason);
        return false;
    }
    d->failure.clear();
    d->cancelled = false;
    d->received = 0;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    request.setTransferTimeout(StallTimeoutMs);
    d->reply = d->network->get(request);
    QNetworkReply* reply = d->reply;

    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (isAcceptedDownloadAddress(target))
            emit reply->redirectAllowed();
        else
            d->giveUp(QStringLiteral("refused redirect to %1").arg(target.toDisplayString()));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] { d->writeAvailable(); });
    connect(reply, &QNetworkReply::finished, this, [this] { d->finish(); });
    return true;
}

void DownloadEngine::cancel()
{
    if (!d->reply)
        return;
    d->cancelled = true;
    d->reply->abort();
}
