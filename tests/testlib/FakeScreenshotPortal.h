#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QProcess>
#include <QSize>
#include <QStringList>
#include <QVariantMap>

// A session bus of the test's own (a dbus-daemon it starts and ends), on which no service is
// started on demand.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    bool isRunning() const { return !address.isEmpty(); }
    // A new connection to the bus under that name (the same name gives the same one).
    QDBusConnection connect(const QString& name) const;

    QString address;

private:
    QProcess daemon;
};

// A stand-in for the desktop portal's Screenshot interface, on a connection of its own:
// answers each Screenshot call as its mode says, the Request's Response signal a moment
// after the call's reply, as the real portal does.
class FakeScreenshotPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
    Q_PROPERTY(uint version READ version)

public:
    enum class Mode {
        Picture,      // response 0 with the picture in a file
        Cancelled,    // response 1
        Ended,        // response 2
        UnknownCode,  // response 3
        NoUri,        // response 0 without a uri
        MissingFile,  // response 0 naming a file that does not exist
        NotAPicture,  // response 0 naming a file of text
        NotLocal,     // response 0 with an http uri
        Fifo,         // response 0 naming a named pipe, which a reader would wait on forever
        Silent,       // the call is answered, the response never comes
        NoReply,      // the call itself is never answered
        CallError,    // the call fails with org.freedesktop.DBus.Error.Failed
        AccessDenied, // the call fails with org.freedesktop.DBus.Error.AccessDenied
        OwnPath,      // an old portal: its own request path, the token ignored
        Held,         // the response waits for release()
    };
    Q_ENUM(Mode)

    // Registers the portal's name and objects on bus; folder takes the pictures' files.
    FakeScreenshotPortal(const QDBusConnection& bus, const QString& folder);
    ~FakeScreenshotPortal() override;
    bool isRegistered() const { return registered; }

    Mode mode = Mode::Picture;
    QColor colour = QColor(200, 30, 40);
    QSize size = QSize(320, 200);

    int calls = 0;      // Screenshot calls received
    QStringList closed; // the paths of the requests the client closed
    QVariantMap lastOptions;
    QString lastFile; // the picture file of the last Picture answer

    // Sends the response a Held call awaits (a picture, as in Picture mode).
    void release();

    uint version() const { return 2; }

public slots:
    QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options);

private:
    void respond(const QString& sender, const QString& path, Mode answer);
    void registerRequest(const QString& path);

    QDBusConnection bus;
    QString folder;
    bool registered = false;
    QString heldSender, heldPath;
    QList<QObject*> requests;
    friend class FakePortalRequest;
};

// The stand-in portal of one test function, and the name of its client's connection: each on
// a connection of a name of its own on bus, so that nothing of an earlier function's requests
// reaches them. Ends with the portal deleted and its connection dropped; the client's
// connection is dropped by whoever ends the client.
class PortalRun
{
public:
    explicit PortalRun(const PrivateSessionBus& bus);
    ~PortalRun();
    PortalRun(const PortalRun&) = delete;
    PortalRun& operator=(const PortalRun&) = delete;

    // The connection the client under test is given.
    QDBusConnection clientBus() const { return bus.connect(clientName); }

    const PrivateSessionBus& bus;
    const QString portalName, clientName;
    FakeScreenshotPortal* const portal;
};
