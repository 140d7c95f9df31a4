#include "platform/PortalScreenshot.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTimer>
#include <QUrl>

#include "platform/PortalRegistry.h"
#include "platform/PortalRequest.h"

namespace {

const char* const kRequestInterface = "org.freedesktop.portal.Request";

// Errors that mean nobody on the bus offers the interface, as against one that failed.
bool meansNoPortal(QDBusError::ErrorType type)
{
    switch (type) {
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownProperty:
    case QDBusError::Disconnected: return true;
    default: return false;
    }
}

// The picture a response's "uri" names: only a regular local file (a pipe or a device
// would block the reader), decoded whole.
QImage readPicture(const QVariantMap& results)
{
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        return QImage();
    const QString path = uri.toLocalFile();
    if (!QFileInfo(path).isFile())
        return QImage();
    QImageReader reader(path);
    QImage image = reader.read();
    // Made for this request alone: nobody else will read it, and the portal leaves it behind
    // (one fixed name in /tmp for the wlroots portal, a new file each time for others).
    if (!image.isNull())
        QFile::remove(path);
    return image;
}

} // namespace

struct PortalScreenshotPrivate
{
    PortalScreenshot* owner = nullptr;
    QDBusConnection bus;
    int timeoutMs = PortalScreenshot::kDefaultTimeoutMs;
    QTimer* deadline = nullptr;
    QDBusPendingCallWatcher* call = nullptr; // the Screenshot call while unanswered
    QString requestPath;                     // the Request object whose Response is awaited
    bool taking = false;                     // from take() to its sigFinished or cancel()
    bool refused = false;                    // kept for the run
    quint64 lastToken = 0;                   // also tells one take() from the next

    explicit PortalScreenshotPrivate(const QDBusConnection& connection)
        : bus(connection)
    { }

    void listen(const QString& path)
    {
        if (path == requestPath)
            return;
        stopListening();
        requestPath = path;
        bus.connect(QString::fromLatin1(PortalScreenshot::kService), requestPath,
                    QString::fromLatin1(kRequestInterface), QStringLiteral("Response"), owner,
                    SLOT(slotResponse(uint, QVariantMap)));
    }

    void stopListening()
    {
        if (requestPath.isEmpty())
            return;
        bus.disconnect(QString::fromLatin1(PortalScreenshot::kService), requestPath,
                       QString::fromLatin1(kRequestInterface), QStringLiteral("Response"), owner,
                       SLOT(slotResponse(uint, QVariantMap)));
        requestPath.clear();
    }

    // The portal's request ends too: an access dialog it may show goes away.
    void closeRequest()
    {
        if (requestPath.isEmpty())
            return;
        bus.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(PortalScreenshot::kService), requestPath,
                                                     QString::fromLatin1(kRequestInterface), QStringLiteral("Close")));
    }

    void reset()
    {
        taking = false;
        deadline->stop();
        stopListening();
        if (call) {
            call->deleteLater();
            call = nullptr;
        }
    }

    void finish(PortalScreenshot::Outcome outcome, const QImage& image = QImage())
    {
        if (outcome == PortalScreenshot::Outcome::TimedOut)
            closeRequest();
        reset();
        if (outcome == PortalScreenshot::Outcome::Refused)
            refused = true;
        emit owner->sigFinished(outcome, image);
    }

    void answered(QDBusPendingCallWatcher* watcher)
    {
        if (watcher != call)
            return;
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        call->deleteLater();
        call = nullptr;
        if (reply.isError()) {
            const QDBusError error = reply.error();
            qDebug("desktop portal: Screenshot failed: %s: %s", qPrintable(error.name()), qPrintable(error.message()));
            if (error.type() == QDBusError::AccessDenied)
                finish(PortalScreenshot::Outcome::Refused);
            else if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout)
                finish(PortalScreenshot::Outcome::TimedOut);
            else
                finish(meansNoPortal(error.type()) ? PortalScreenshot::Outcome::NoPortal
                                                   : PortalScreenshot::Outcome::Failed);
            return;
        }
        // Portals older than the handle token make their own path.
        listen(reply.value().path());
    }
};

PortalScreenshot::PortalScreenshot(const QDBusConnection& bus, int timeoutMs, QObject* parent)
    : QObject(parent)
    , d(new PortalScreenshotPrivate(bus))
{
    d->owner = this;
    d->timeoutMs = timeoutMs;
    d->deadline = new QTimer(this);
    d->deadline->setSingleShot(true);
    connect(d->deadline, &QTimer::timeout, this, [this] { d->finish(Outcome::TimedOut); });
}

PortalScreenshot::~PortalScreenshot()
{
    if (isTaking())
        d->closeRequest();
    d->reset();
    delete d;
}

void PortalScreenshot::take()
{
    if (isTaking())
        return;
    d->taking = true;
    const quint64 serial = ++d->lastToken;
    if (d->refused || !d->bus.isConnected()) {
        // Answered as if by the portal: never from inside the caller's call.
        const Outcome outcome = d->refused ? Outcome::Refused : Outcome::NoPortal;
        QTimer::singleShot(0, this, [this, serial, outcome] {
            if (d->taking && d->lastToken == serial)
                d->finish(outcome);
        });
        return;
    }
    PortalRegistry::registerOnce(d->bus);
    const QString token = QStringLiteral("vornapp%1").arg(serial);
    d->listen(PortalRequest::pathFor(d->bus, token));
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("Screenshot"));
    const QVariantMap options { { QStringLiteral("handle_token"), token },
                                { QStringLiteral("interactive"), false },
                                { QStringLiteral("modal"), false } };
    message << QString() << options;
    // The bus's own limit beyond ours: ours decides, the same way every time.
    d->call = new QDBusPendingCallWatcher(d->bus.asyncCall(message, d->timeoutMs + 1000), this);
    connect(d->call, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* watcher) { d->answered(watcher); });
    d->deadline->start(d->timeoutMs);
}

void PortalScreenshot::cancel()
{
    if (!isTaking())
        return;
    d->closeRequest();
    d->reset();
}

bool PortalScreenshot::isTaking() const { return d->taking; }

void PortalScreenshot::probe()
{
    PortalRegistry::registerOnce(d->bus);
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << QString::fromLatin1(kInterface) << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(d->bus.asyncCall(message, d->timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        const QDBusPendingReply<QDBusVariant> reply = *answer;
        answer->deleteLater();
        emit sigProbed(!reply.isError());
    });
}

void PortalScreenshot::slotResponse(uint response, const QVariantMap& results)
{
    if (!isTaking())
        return;
    // 0: done; 1: the user cancelled; 2: ended otherwise (a policy's no among them).
    if (response == 1 || response == 2) {
        d->finish(Outcome::Refused);
        return;
    }
    if (response != 0) {
        d->finish(Outcome::Failed);
        return;
    }
    const QImage image = readPicture(results);
    d->finish(image.isNull() ? Outcome::BadFile : Outcome::Taken, image);
}

QString PortalScreenshot::describe(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Taken: return QStringLiteral("the desktop portal took a screenshot");
    case Outcome::NoPortal:
        return QStringLiteral("no desktop portal offers screenshots (org.freedesktop.portal.Screenshot)");
    case Outcome::Refused:
        return QStringLiteral("the desktop portal refused the screenshot (not asked again until restart)");
    case Outcome::Failed: return QStringLiteral("the desktop portal failed to take a screenshot");
    case Outcome::BadFile: return QStringLiteral("the desktop portal's screenshot file cannot be read");
    case Outcome::TimedOut: return QStringLiteral("the desktop portal did not answer in time");
    }
    return QString();
}
