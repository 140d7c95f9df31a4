#include "platform/GlobalShortcutsPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

#include "platform/PortalRegistry.h"
#include "platform/PortalRequest.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// A Response's code: 0 done, 1 cancelled by the user, 2 ended otherwise.
QString responseText(uint code)
{
    return code == 1 ? QStringLiteral("the request was cancelled") : QStringLiteral("the request failed");
}

// The portal gives handles as object paths; some versions give the session's as a string.
QString pathOf(const QVariant& value)
{
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

struct GlobalShortcutsPortalPrivate
{
    enum class Step { Idle, CreatingSession, Binding, Bound, Unavailable };

    GlobalShortcutsPortal* owner = nullptr;
    QDBusConnection bus;
    Step step = Step::Idle;
    QList<GlobalShortcutsPortal::Shortcut> shortcuts;
    QString sessionHandle;
    QString requestPath; // the request whose Response is awaited
    QTimer replyTimer;
    int requestCount = 0;

    explicit GlobalShortcutsPortalPrivate(const QDBusConnection& connection)
        : bus(connection)
    { }

    void listenForResponse(const QString& path)
    {
        if (path == requestPath)
            return;
        if (!requestPath.isEmpty())
            bus.disconnect(kService, requestPath, kRequestInterface, QStringLiteral("Response"), owner,
                           SLOT(slotResponse(QDBusMessage)));
        requestPath = path;
        bus.connect(kService, requestPath, kRequestInterface, QStringLiteral("Response"), owner,
                    SLOT(slotResponse(QDBusMessage)));
    }

    // Calls a method that answers with a request handle; its Response comes to slotResponse.
    void callWithRequest(const QString& method, QVariantList arguments, QVariantMap options)
    {
        const QString token = QStringLiteral("vornapp%1").arg(++requestCount);
        options.insert(QStringLiteral("handle_token"), token);
        arguments.append(options);
        listenForResponse(PortalRequest::pathFor(bus, token));
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call.setArguments(arguments);
        replyTimer.start();
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), owner);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [this, watcher] {
            watcher->deleteLater();
            if (step == Step::Unavailable)
                return;
            const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
            if (reply.isError()) {
                fail(reply.error().name() + QStringLiteral(": ") + reply.error().message());
                return;
            }
            // A portal older than the predictable names answers on a path of its own.
            listenForResponse(reply.value().path());
            // The binding's answer may wait for the user to confirm the keys.
            if (step == Step::Binding)
                replyTimer.stop();
        });
    }

    void createSession()
    {
        step = Step::CreatingSession;
        callWithRequest(QStringLiteral("CreateSession"), {},
                        { { QStringLiteral("session_handle_token"), QStringLiteral("vornapp") } });
    }

    void bindShortcuts()
    {
        step = Step::Binding;
        QList<PortalShortcut> list;
        for (const GlobalShortcutsPortal::Shortcut& shortcut : qAsConst(shortcuts))
            list.append({ shortcut.id,
                          { { QStringLiteral("description"), shortcut.description },
                            { QStringLiteral("preferred_trigger"), shortcut.preferredTrigger } } });
        callWithRequest(QStringLiteral("BindShortcuts"),
                        { QVariant::fromValue(QDBusObjectPath(sessionHandle)), QVariant::fromValue(list), QString() },
                        {});
    }

    void fail(const QString& reason)
    {
        if (step == Step::Unavailable)
            return;
        step = Step::Unavailable;
        replyTimer.stop();
        closeSession();
        emit owner->sigUnavailable(reason);
    }

    void closeSession()
    {
        if (sessionHandle.isEmpty())
            return;
        bus.disconnect(kService, kPath, kInterface, QStringLiteral("Activated"), owner,
                       SLOT(slotActivated(QDBusMessage)));
        bus.asyncCall(
            QDBusMessage::createMethodCall(kService, sessionHandle, kSessionInterface, QStringLiteral("Close")));
        sessionHandle.clear();
    }

    void sessionCreated(const QVariantMap& results)
    {
        sessionHandle = pathOf(results.value(QStringLiteral("session_handle")));
        if (sessionHandle.isEmpty()) {
            fail(QStringLiteral("the portal opened no session"));
            return;
        }
        // Listening from before the binding: a press right after it is not lost.
        bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), owner, SLOT(slotActivated(QDBusMessage)));
        bindShortcuts();
    }

    void shortcutsBound(const QVariantMap& results)
    {
        step = Step::Bound;
        const auto bound = qdbus_cast<QList<PortalShortcut>>(results.value(QStringLiteral("shortcuts")));
        QMap<QString, QString> triggers;
        for (const PortalShortcut& shortcut : bound)
            triggers.insert(shortcut.id, shortcut.properties.value(QStringLiteral("trigger_description")).toString());
        emit owner->sigBound(triggers);
    }
};

GlobalShortcutsPortal::GlobalShortcutsPortal(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , d(new GlobalShortcutsPortalPrivate(bus))
{
    registerTypes();
    d->owner = this;
    d->replyTimer.setSingleShot(true);
    d->replyTimer.setInterval(kDefaultReplyTimeoutMs);
    connect(&d->replyTimer, &QTimer::timeout, this, [this] { d->fail(QStringLiteral("the portal did not answer")); });
}

GlobalShortcutsPortal::~GlobalShortcutsPortal()
{
    d->closeSession();
    delete d;
}

void GlobalShortcutsPortal::registerTypes()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    qRegisterMetaType<QMap<QString, QString>>();
}

void GlobalShortcutsPortal::setReplyTimeout(int milliseconds) { d->replyTimer.setInterval(milliseconds); }

void GlobalShortcutsPortal::bind(const QList<Shortcut>& shortcuts)
{
    if (d->step != GlobalShortcutsPortalPrivate::Step::Idle)
        return;
    if (!d->bus.isConnected()) {
        d->step = GlobalShortcutsPortalPrivate::Step::CreatingSession;
        d->fail(QStringLiteral("no session bus"));
        return;
    }
    d->shortcuts = shortcuts;
    PortalRegistry::registerOnce(d->bus);
    d->createSession();
}

void GlobalShortcutsPortal::slotResponse(const QDBusMessage& message)
{
    using Step = GlobalShortcutsPortalPrivate::Step;
    if (message.path() != d->requestPath || message.arguments().size() < 2)
        return;
    if (d->step != Step::CreatingSession && d->step != Step::Binding)
        return;
    d->replyTimer.stop();
    const uint code = message.arguments().at(0).toUInt();
    const auto results = qdbus_cast<QVariantMap>(message.arguments().at(1));
    if (code != 0) {
        d->fail(responseText(code));
        return;
    }
    if (d->step == Step::CreatingSession)
        d->sessionCreated(results);
    else
        d->shortcutsBound(results);
}

void GlobalShortcutsPortal::slotActivated(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || pathOf(arguments.at(0)) != d->sessionHandle)
        return;
    emit sigActivated(arguments.at(1).toString());
}
