#include "updater/DownloadEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "updater/DownloadAddress.h"
#include "updater/UpdaterAddress.h"

namespace {

constexpr int kMaxRedirects = 5;
constexpr int kStallTimeoutMs = 30000;

} // namespace

struct DownloadEnginePrivate
{
    DownloadEngine* owner = nullptr;
    QNetworkAccessManager* network = nullptr;
    QNetworkReply* reply = nullptr;
    QTemporaryFile* file = nullptr; // beside filePath, renamed onto it when complete
    QString filePath;               // made empty at the start, so that the name stays ours
    QString failure;                // set when the download is given up for a reason of our own
    bool cancelled = false;
    qint64 received = 0;

    bool writeAvailable();
    void finish();
    void giveUp(const QString& reason);
    QString incompleteReason(QNetworkReply* done) const;
    bool commit(QTemporaryFile* written, QString* error);
    void discard();
};

// Why a transfer the network layer calls a success is not the file: a redirect loop ends
// on the last redirect's empty body, a server may close before the length it announced.
QString DownloadEnginePrivate::incompleteReason(QNetworkReply* done) const
{
    const QVariant status = done->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299)
        return QStringLiteral("the server answered %1 instead of the file")
            .arg(status.isValid() ? QString::number(status.toInt()) : QStringLiteral("nothing"));
    bool known = false;
    const qint64 announced = done->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced != received)
        return QStringLiteral("received %1 of %2 bytes").arg(received).arg(announced);
    return QString();
}

bool DownloadEnginePrivate::commit(QTemporaryFile* written, QString* error)
{
    if (!written->flush() || ::fsync(written->handle()) != 0) {
        *error = written->errorString();
        return false;
    }
    // rename() replaces the name itself, never what a link there points to.
    if (std::rename(QFile::encodeName(written->fileName()).constData(), QFile::encodeName(filePath).constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    written->setAutoRemove(false);
    return true;
}

// The temporary file goes with the object; the name made at the start is given back
// when it is still the empty file it was made as.
void DownloadEnginePrivate::discard()
{
    struct stat status
    { };
    if (::lstat(QFile::encodeName(filePath).constData(), &status) == 0 && S_ISREG(status.st_mode)
        && status.st_size == 0)
        QFile::remove(filePath);
}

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
    QTemporaryFile* written = file;
    file = nullptr;

    bool complete = done->error() == QNetworkReply::NoError && failure.isEmpty() && !cancelled;
    QString writeError;
    if (complete) {
        const QByteArray rest = done->readAll();
        if (!rest.isEmpty() && written->write(rest) != rest.size()) {
            complete = false;
            writeError = written->errorString();
        }
        received += rest.size();
    }
    if (complete) {
        failure = incompleteReason(done);
        complete = failure.isEmpty();
    }
    const bool committed = complete && commit(written, &writeError);
    delete written; // removes the temporary file unless committed
    if (!committed)
        discard();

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
    if (d->file) {
        delete d->file;
        d->discard();
    }
    delete d;
}

bool DownloadEngine::isRunning() const { return d->reply != nullptr; }

QString DownloadEngine::filePath() const { return d->filePath; }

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
    d->filePath = createFreeFile(folder, safeDownloadFileName(url));
    if (d->filePath.isEmpty()) {
        emit sigFailed(QStringLiteral("no free file name in %1").arg(folder));
        return false;
    }
    d->file = new QTemporaryFile(QFileInfo(d->filePath).dir().filePath(QStringLiteral(".VornApp-download-XXXXXX")));
    if (!d->file->open()) {
        const QString reason = QStringLiteral("cannot write in %1: %2").arg(folder, d->file->errorString());
        delete d->file;
        d->file = nullptr;
        d->discard();
        emit sigFailed(reason);
        return false;
    }
    // Read by anyone, as a file the user saved would be; never executable.
    d->file->setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    d->failure.clear();
    d->cancelled = false;
    d->received = 0;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kStallTimeoutMs);
    // The bytes as sent, so that their count can be held against the announced length.
    request.setRawHeader("Accept-Encoding", "identity");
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
