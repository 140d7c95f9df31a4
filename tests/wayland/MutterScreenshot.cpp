// A screenshot on mutter, which offers no screenshot of its own without GNOME Shell (nor
// wlroots' screencopy for grim): one frame of its screen cast of the monitor
// (org.gnome.Mutter.ScreenCast, over PipeWire), written as a PNG by GStreamer. The cast
// lives as long as the D-Bus client that asked for it, so this one process asks, waits
// for the stream and takes the frame.
//   mutter-screenshot CONNECTOR FILE   (CONNECTOR as mutter names the monitor: Meta-0)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace {

const char* const kService = "org.gnome.Mutter.ScreenCast";

class StreamWatch : public QObject
{
    Q_OBJECT

public:
    quint32 node = 0;

public slots:
    void slotStreamAdded(quint32 nodeId)
    {
        node = nodeId;
        QCoreApplication::quit();
    }
};

int failed(const char* what, const QString& why)
{
    std::fprintf(stderr, "mutter-screenshot: %s: %s\n", what, qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return failed("usage", QStringLiteral("mutter-screenshot CONNECTOR FILE"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface cast(kService, QStringLiteral("/org/gnome/Mutter/ScreenCast"),
                        QStringLiteral("org.gnome.Mutter.ScreenCast"), bus);
    const QDBusReply<QDBusObjectPath> session = cast.call(QStringLiteral("CreateSession"), QVariantMap());
    if (!session.isValid())
        return failed("CreateSession", session.error().message());
    QDBusInterface control(kService, session.value().path(), QStringLiteral("org.gnome.Mutter.ScreenCast.Session"),
                           bus);
    // No pointer in the picture: the checks are of the windows.
    const QDBusReply<QDBusObjectPath> stream =
        control.call(QStringLiteral("RecordMonitor"), QString::fromLocal8Bit(argv[1]),
                     QVariantMap { { QStringLiteral("cursor-mode"), QVariant::fromValue(quint32(0)) } });
    if (!stream.isValid())
        return failed("RecordMonitor", stream.error().message());
    StreamWatch watch;
    bus.connect(kService, stream.value().path(), QStringLiteral("org.gnome.Mutter.ScreenCast.Stream"),
                QStringLiteral("PipeWireStreamAdded"), &watch, SLOT(slotStreamAdded(quint32)));
    const QDBusReply<void> started = control.call(QStringLiteral("Start"));
    if (!started.isValid())
        return failed("Start", started.error().message());
    QTimer::singleShot(10000, &app, &QCoreApplication::quit);
    app.exec();
    if (watch.node == 0)
        return failed("PipeWireStreamAdded", QStringLiteral("no stream within 10 s"));
    QProcess frame;
    frame.setProcessChannelMode(QProcess::ForwardedChannels);
    frame.start(QStringLiteral("gst-launch-1.0"),
                { QStringLiteral("-q"), QStringLiteral("pipewiresrc"), QStringLiteral("path=%1").arg(watch.node),
                  QStringLiteral("num-buffers=1"), QStringLiteral("!"), QStringLiteral("videoconvert"),
                  QStringLiteral("!"), QStringLiteral("pngenc"), QStringLiteral("!"), QStringLiteral("filesink"),
                  QStringLiteral("location=%1").arg(QString::fromLocal8Bit(argv[2])) });
    const bool done =
        frame.waitForFinished(15000) && frame.exitStatus() == QProcess::NormalExit && frame.exitCode() == 0;
    if (!done)
        frame.kill();
    control.call(QStringLiteral("Stop"));
    return done ? 0 : failed("gst-launch-1.0", QStringLiteral("no frame"));
}

#include "MutterScreenshot.moc"
