#pragma once

#include <QDBusConnection>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusArgument;
class QDBusMessage;
struct GlobalShortcutsPortalPrivate;

// One entry of the portal's shortcut lists (D-Bus a(sa{sv})): an id and its properties
// ("description", "preferred_trigger" going in; "description", "trigger_description"
// coming back).
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalShortcut)
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts; KDE
// Plasma's portal has it, the wlroots and GTK ones do not): a session of the program's own,
// its shortcuts bound in it once, each press reported by id. Every call is asynchronous: a
// portal that is missing, refuses or does not answer ends in sigUnavailable, never in a wait.
// Lives on the thread that made it; the bus connection must be usable there.
class GlobalShortcutsPortal : public QObject
{
    Q_OBJECT

public:
    struct Shortcut
    {
        QString id;
        QString description;
        QString preferredTrigger; // "CTRL+SHIFT+1"
    };

    static constexpr int kDefaultReplyTimeoutMs = 10000;

    explicit GlobalShortcutsPortal(const QDBusConnection& bus, QObject* parent = nullptr);
    // Closes the session, when one was opened.
    ~GlobalShortcutsPortal() override;

    // Opens the session and binds the shortcuts. Once per object; a second call does nothing.
    void bind(const QList<Shortcut>& shortcuts);
    // How long the portal may take over a step that asks the user nothing (opening the
    // session, taking the binding request). The binding's answer may wait on the user, so
    // it has no limit.
    void setReplyTimeout(int milliseconds);

    // Registers the D-Bus types of the shortcut lists (done by the constructor too).
    static void registerTypes();

signals:
    // The desktop bound the shortcuts: each bound id with the trigger it shows for it.
    void sigBound(const QMap<QString, QString>& triggers);
    // A bound shortcut was pressed.
    void sigActivated(const QString& id);
    // No shortcuts from this portal, and why; said once, and nothing follows.
    void sigUnavailable(const QString& reason);

private slots:
    // QtDBus delivers signals to slots named by signature only.
    void slotResponse(const QDBusMessage& message);
    void slotActivated(const QDBusMessage& message);

private:
    GlobalShortcutsPortalPrivate* d;
    friend struct GlobalShortcutsPortalPrivate;
};
