#pragma once

#include <QObject>
#include <QPixmap>

class PortalScreenshot;
struct DesktopCapturePrivate;

// Where the desktop's picture comes from. On X11 the X server gives it at once
// (captureDesktop()). In a Wayland session neither the compositor nor XWayland's X server
// shows other programs' windows to a client: the picture comes from the desktop portal, and
// only asynchronously. Either way the picture has the layout captureDesktop() gives it.
// A capture that fails is logged once per kind of failure and reported to the user
// (DesktopNotices). GUI thread only.
class DesktopCapture : public QObject
{
    Q_OBJECT

public:
    static DesktopCapture* instance();
    ~DesktopCapture() override;

    // True when pictures come only through request(): in a Wayland session.
    bool isAsynchronous() const;

    // Asks for a picture: sigCaptured or sigFailed follows, from the portal later (never
    // inside this call), from the X server at once.
    void request();
    // The picture asked for is not wanted any more: neither signal comes for it.
    void cancel();

    // Asks the portal, without taking a picture, whether it serves: at start, so that the
    // user learns of a missing portal before trying the magnifier. Only when asynchronous.
    void probe();

    // Pictures from this portal from now on, whatever the session (tests: a stand-in on a
    // bus of their own). Takes it over.
    void usePortal(PortalScreenshot* portal);

signals:
    void sigCaptured(const QPixmap& desktop);
    void sigFailed();

private:
    explicit DesktopCapture(QObject* parent);
    DesktopCapturePrivate* d;
};
