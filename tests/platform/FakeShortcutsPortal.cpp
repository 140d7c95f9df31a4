// A stand-in desktop portal with the GlobalShortcuts interface, on the session bus of its
// environment, behaving as its one argument says:
//   ok                 answers as a portal whose desktop binds every shortcut asked for
//   path-session       the same, the session handle given as an object path
//   no-interface       a portal without the interface (its methods are unknown)
//   refuse-session     the session request ends with "failed"
//   cancel-bind        the user cancels the binding
//   silent             never answers the session call
//   no-response        takes the session call, never sends its Response
//   no-registry        as ok, but without the host's registry (org.freedesktop.host.portal.Registry),
//                      as portals before 1.19
//   registry-refuses   as ok, but the registry refuses the app id (as for a second one)
// It prints "ready" once it owns the portal's name, "bind ID|DESCRIPTION|TRIGGER" for each
// shortcut it is asked to bind, "close PATH" when a session is closed and "register APP_ID
// first" for an app id registered before any other call from the same connection ("late"
// after one). Its control
// interface (org.vornapp.FakePortal on /control): Activate(s id) presses a bound shortcut
// in the session, ActivateElsewhere(s id) in another session.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSet>
#include <QTimer>

#include <cstdio>

#include "platform/GlobalShortcutsPortal.h"

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString senderPart(const QDBusMessage& message)
{
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return sender;
}

class FakePortal : public QDBusVirtualObject
{
public:
    explicit FakePortal(QString behaviour)
        : mode(std::move(behaviour))
    { }

    QString introspect(const QString&) const override { return QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        if (message.path() == QLatin1String("/control"))
            return control(message, bus);
        if (message.interface() == QLatin1String("org.freedesktop.host.portal.Registry")
            && mode != QLatin1String("no-registry")) {
            if (mode == QLatin1String("registry-refuses")) {
                bus.send(
                    message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"),
                                             QStringLiteral("Connection already associated with an application ID")));
                return true;
            }
            say(QStringLiteral("register %1 %2")
                    .arg(message.arguments().value(0).toString(),
                         callers.contains(message.service()) ? QStringLiteral("late") : QStringLiteral("first")));
            bus.send(message.createReply());
            return true;
        }
        callers.insert(message.service());
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session")
            && message.member() == QLatin1String("Close")) {
            say(QStringLiteral("close ") + message.path());
            bus.send(message.createReply());
            return true;
        }
        if (message.interface() != kInterface)
            return false;
        if (mode == QLatin1String("no-interface")) {
            bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                              QStringLiteral("No such interface")));
            return true;
        }
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        const QString request = kPath + QStringLiteral("/request/") + senderPart(message) + QLatin1Char('/')
            + options.value(QStringLiteral("handle_token")).toString();
        if (message.member() == QLatin1String("CreateSession"))
            return createSession(message, bus, request, options);
        if (message.member() == QLatin1String("BindShortcuts"))
            return bindShortcuts(message, bus, request);
        return false;
    }

private:
    bool createSession(const QDBusMessage& message, const QDBusConnection& bus, const QString& request,
                       const QVariantMap& options)
    {
        if (mode == QLatin1String("silent")) {
            message.setDelayedReply(true);
            return true;
        }
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        if (mode == QLatin1String("no-response"))
            return true;
        session = kPath + QStringLiteral("/session/") + senderPart(message) + QLatin1Char('/')
            + options.value(QStringLiteral("session_handle_token")).toString();
        const QVariant handle =
            mode == QLatin1String("path-session") ? QVariant::fromValue(QDBusObjectPath(session)) : QVariant(session);
        respond(bus, request, mode == QLatin1String("refuse-session") ? 2 : 0,
                { { QStringLiteral("session_handle"), handle } });
        return true;
    }

    bool bindShortcuts(const QDBusMessage& message, const QDBusConnection& bus, const QString& request)
    {
        const QVariantList arguments = message.arguments();
        auto shortcuts = qdbus_cast<QList<PortalShortcut>>(arguments.value(1));
        for (PortalShortcut& shortcut : shortcuts) {
            say(QStringLiteral("bind %1|%2|%3")
                    .arg(shortcut.id, shortcut.properties.value(QStringLiteral("description")).toString(),
                         shortcut.properties.value(QStringLiteral("preferred_trigger")).toString()));
            shortcut.properties.insert(QStringLiteral("trigger_description"),
                                       shortcut.properties.value(QStringLiteral("preferred_trigger")));
            shortcut.properties.remove(QStringLiteral("preferred_trigger"));
        }
        bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        const bool cancel = mode == QLatin1String("cancel-bind");
        respond(bus, request, cancel ? 1 : 0, { { QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts) } });
        return true;
    }

    bool control(const QDBusMessage& message, const QDBusConnection& bus)
    {
        const bool elsewhere = message.member() == QLatin1String("ActivateElsewhere");
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
        signal.setArguments(
            { QVariant::fromValue(QDBusObjectPath(elsewhere ? kPath + QStringLiteral("/session/x/y") : session)),
              message.arguments().value(0), QVariant::fromValue(qulonglong(1)), QVariantMap() });
        bus.send(signal);
        bus.send(message.createReply());
        return true;
    }

    // The answer comes after the method's reply, as from the real portal.
    static void respond(const QDBusConnection& bus, const QString& request, uint code, const QVariantMap& results)
    {
        QTimer::singleShot(10, [bus, request, code, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response.setArguments({ code, results });
            QDBusConnection(bus).send(response);
        });
    }

    const QString mode;
    QSet<QString> callers; // the connections that called anything but the registry
    QString session = kPath + QStringLiteral("/session/none");
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GlobalShortcutsPortal::registerTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakePortal portal(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("ok"));
    if (!bus.registerVirtualObject(kPath, &portal, QDBusConnection::SubPath)
        || !bus.registerVirtualObject(QStringLiteral("/control"), &portal)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        say(QStringLiteral("no bus: ") + bus.lastError().message());
        return 1;
    }
    say(QStringLiteral("ready"));
    return app.exec();
}
