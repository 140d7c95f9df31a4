#include "platform/CompositorWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>

#include "platform/DesktopSession.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

struct CompositorWatchPrivate
{
    CompositorWatch* owner = nullptr;
    Display* display = nullptr;
    Atom selection = None;
    bool hasFixes = false;
    int fixesEvent = 0;
    bool running = true;
    QSocketNotifier* notifier = nullptr;

    bool ownerPresent() const { return XGetSelectionOwner(display, selection) != None; }
    void readEvents();
    void log() const;
};

void CompositorWatchPrivate::readEvents()
{
    bool owners = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        owners = owners || (hasFixes && event.type == fixesEvent + XFixesSelectionNotify);
    }
    if (!owners)
        return;
    // The events may be stale by now; the server's answer is not.
    const bool now = ownerPresent();
    if (now == running)
        return;
    running = now;
    log();
    emit owner->sigCompositorChanged(running);
}

void CompositorWatchPrivate::log() const
{
    if (running)
        qInfo("a compositing manager runs: effects are drawn translucent over the desktop");
    else
        qInfo("no compositing manager: effects are drawn over a capture of the desktop");
}

CompositorWatch* CompositorWatch::instance()
{
    static QPointer<CompositorWatch> watch;
    if (!watch)
        watch = new CompositorWatch(QCoreApplication::instance());
    return watch;
}

CompositorWatch::CompositorWatch(QObject* parent)
    : QObject(parent)
    , d(new CompositorWatchPrivate)
{
    d->owner = this;
    // A Wayland compositor always composes, also for the clients of its XWayland, which
    // need not announce a compositing manager; and its X server shows no native window,
    // so a backdrop captured from it would hide them.
    if (DesktopSession::current() == DesktopSession::Kind::X11)
        d->display = XOpenDisplay(nullptr);
    if (!d->display) {
        d->log();
        return;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(d->display));
    d->selection = XInternAtom(d->display, name.constData(), False);
    int errorBase = 0;
    d->hasFixes = XFixesQueryExtension(d->display, &d->fixesEvent, &errorBase) != 0;
    if (d->hasFixes) {
        XFixesSelectSelectionInput(d->display, DefaultRootWindow(d->display), d->selection,
                                   XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                       | XFixesSelectionClientCloseNotifyMask);
        d->notifier = new QSocketNotifier(ConnectionNumber(d->display), QSocketNotifier::Read, this);
        connect(d->notifier, &QSocketNotifier::activated, this, [this] { d->readEvents(); });
    }
    // Selected before asking, so that no change between the two is missed.
    d->running = d->ownerPresent();
    XFlush(d->display);
    d->log();
}

CompositorWatch::~CompositorWatch()
{
    delete d->notifier;
    if (d->display)
        XCloseDisplay(d->display);
    delete d;
}

bool CompositorWatch::isRunning() const
{
    // Without the extension nothing is followed: the server is asked every time.
    if (d->display && !d->hasFixes)
        return d->ownerPresent();
    return d->running;
}
