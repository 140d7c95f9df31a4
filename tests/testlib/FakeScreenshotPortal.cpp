#include "tests/testlib/FakeScreenshotPortal.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

// The portal's Request object: the client may close it.
class FakePortalRequest : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    FakePortalRequest(FakeScreenshotPortal* owner, const QString& objectPath)
        : QObject(owner)
        , portal(owner)
        , path(objectPath)
    { }

public slots:
    void Close() { portal->closed << path; }

private:
    FakeScreenshotPortal* portal;
    QString path;
};

PrivateSessionBus::PrivateSessionBus()
{
    // No service directories: the real portal, installed on the machine, is never started
    // on demand in place of a stand-in that is missing on purpose.
    const QString config = QDir::temp().filePath(QStringLiteral("private-bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("<busconfig><type>session</type><listen>unix:tmpdir=");
    file.write(QFile::encodeName(QDir::tempPath()));
    file.write("</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n");
    file.close();
    // The daemon lives as long as the shell's input stays open: when the test ends, also by a
    // crash, the pipe closes and the shell ends the daemon, which would otherwise outlive it.
    daemon.start(QStringLiteral("sh"),
                 { QStringLiteral("-c"),
                   QStringLiteral("dbus-daemon --config-file=\"$0\" --nofork --print-address & d=$!; "
                                  "cat >/dev/null; kill $d; wait $d"),
                   config });
    if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000))
        return;
    address = QString::fromLocal8Bit(daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    daemon.closeWriteChannel();
    if (!daemon.waitForFinished(5000))
        daemon.kill();
}

QDBusConnection PrivateSessionBus::connect(const QString& name) const
{
    return QDBusConnection::connectToBus(address, name);
}

FakeScreenshotPortal::FakeScreenshotPortal(const QDBusConnection& connection, const QString& pictures)
    : bus(connection)
    , folder(pictures)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    registered = bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)
        && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

FakeScreenshotPortal::~FakeScreenshotPortal()
{
    if (!bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop")))
        qWarning("fake portal: name not released: %s", qPrintable(bus.lastError().message()));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"), QDBusConnection::UnregisterTree);
}

void FakeScreenshotPortal::registerRequest(const QString& path)
{
    bus.registerObject(path, new FakePortalRequest(this, path), QDBusConnection::ExportAllSlots);
}

QDBusObjectPath FakeScreenshotPortal::Screenshot(const QString&, const QVariantMap& options)
{
    ++calls;
    lastOptions = options;
    const QString sender = message().service();
    QString path;
    if (mode == Mode::OwnPath) {
        path = QStringLiteral("/org/freedesktop/portal/desktop/request/fake/n%1").arg(calls);
    } else {
        QString name = sender.mid(1);
        name.replace(QLatin1Char('.'), QLatin1Char('_'));
        path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                   .arg(name, options.value(QStringLiteral("handle_token")).toString());
    }
    registerRequest(path);
    switch (mode) {
    case Mode::NoReply: setDelayedReply(true); return QDBusObjectPath();
    case Mode::CallError:
        sendErrorReply(QDBusError::Failed, QStringLiteral("the fake failed"));
        return QDBusObjectPath();
    case Mode::AccessDenied:
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not allowed"));
        return QDBusObjectPath();
    case Mode::Silent: return QDBusObjectPath(path);
    case Mode::Held:
        heldSender = sender;
        heldPath = path;
        return QDBusObjectPath(path);
    default: break;
    }
    const Mode answer = mode == Mode::OwnPath ? Mode::Picture : mode;
    QTimer::singleShot(20, this, [this, sender, path, answer] { respond(sender, path, answer); });
    return QDBusObjectPath(path);
}

void FakeScreenshotPortal::release()
{
    if (!heldPath.isEmpty())
        respond(heldSender, heldPath, Mode::Picture);
    heldPath.clear();
}

void FakeScreenshotPortal::respond(const QString& sender, const QString& path, Mode answer)
{
    uint code = 0;
    QVariantMap results;
    const QString file = QDir(folder).filePath(QStringLiteral("shot-%1").arg(calls));
    QFile::remove(file + QStringLiteral(".png")); // a pipe left there would hold the writer
    switch (answer) {
    case Mode::Cancelled: code = 1; break;
    case Mode::Ended: code = 2; break;
    case Mode::UnknownCode: code = 3; break;
    case Mode::NoUri: break;
    case Mode::MissingFile:
        results[QStringLiteral("uri")] = QUrl::fromLocalFile(file + QStringLiteral(".png")).toString();
        break;
    case Mode::NotAPicture: {
        QFile text(file + QStringLiteral(".png"));
        text.open(QIODevice::WriteOnly);
        text.write("not a picture\n");
        results[QStringLiteral("uri")] = QUrl::fromLocalFile(text.fileName()).toString();
        break;
    }
    case Mode::NotLocal: results[QStringLiteral("uri")] = QStringLiteral("http://127.0.0.1:9/shot.png"); break;
    case Mode::Fifo: {
        const QString fifo = file + QStringLiteral(".png");
        mkfifo(QFile::encodeName(fifo).constData(), 0600);
        results[QStringLiteral("uri")] = QUrl::fromLocalFile(fifo).toString();
        break;
    }
    default: {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        lastFile = file + QStringLiteral(".png");
        picture.save(lastFile);
        results[QStringLiteral("uri")] = QUrl::fromLocalFile(lastFile).toString();
        break;
    }
    }
    QDBusMessage signal = QDBusMessage::createTargetedSignal(
        sender, path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << code << results;
    bus.send(signal);
}

#include "FakeScreenshotPortal.moc"

namespace {

QString runName(const char* what)
{
    static int run = 0;
    return QStringLiteral("%1%2").arg(QLatin1String(what)).arg(++run);
}

} // namespace

PortalRun::PortalRun(const PrivateSessionBus& sessionBus)
    : bus(sessionBus)
    , portalName(runName("portal"))
    , clientName(runName("client"))
    , portal(new FakeScreenshotPortal(bus.connect(portalName), QDir::temp().filePath(QStringLiteral("fake-portal"))))
{ }

PortalRun::~PortalRun()
{
    delete portal;
    QDBusConnection::disconnectFromBus(portalName);
}
