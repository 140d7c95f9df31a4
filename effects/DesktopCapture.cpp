#include "effects/DesktopCapture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>

#include "effects/ScreenCapture.h"
#include "platform/DesktopNotices.h"
#include "platform/DesktopSession.h"
#include "platform/PortalScreenshot.h"

struct DesktopCapturePrivate
{
    DesktopCapture* owner = nullptr;
    PortalScreenshot* portal = nullptr; // none on X11
    bool wanted = false;                // a picture asked for and not cancelled
    bool workedOnce = false;
    QList<PortalScreenshot::Outcome> logged; // failures are logged once per kind

    void failed(PortalScreenshot::Outcome outcome)
    {
        if (!logged.contains(outcome)) {
            logged.append(outcome);
            qWarning("The magnifier cannot show the desktop: %s.", qPrintable(PortalScreenshot::describe(outcome)));
        }
        switch (outcome) {
        case PortalScreenshot::Outcome::NoPortal:
            DesktopNotices::instance()->report(DesktopNotices::Notice::CaptureNoPortal);
            break;
        case PortalScreenshot::Outcome::Refused:
            DesktopNotices::instance()->report(DesktopNotices::Notice::CaptureRefused);
            break;
        default: DesktopNotices::instance()->report(DesktopNotices::Notice::CaptureFailed); break;
        }
    }

    void finished(PortalScreenshot::Outcome outcome, const QImage& image)
    {
        if (!wanted)
            return;
        wanted = false;
        if (outcome != PortalScreenshot::Outcome::Taken) {
            failed(outcome);
            emit owner->sigFailed();
            return;
        }
        // A failure that passed (a portal started late, a slow answer) is no longer told.
        DesktopNotices::instance()->withdraw(DesktopNotices::Notice::CaptureNoPortal);
        DesktopNotices::instance()->withdraw(DesktopNotices::Notice::CaptureFailed);
        if (!workedOnce) {
            workedOnce = true;
            qInfo("the desktop is captured through the desktop portal (%dx%d)", image.width(), image.height());
        }
        const qreal ratio = captureRatio();
        emit owner->sigCaptured(
            QPixmap::fromImage(composeDesktop(desktopExtent(), { desktopPicture(image, ratio) }, ratio)));
    }

    // The portal's picture covers the whole desktop in the compositor's pixels, which are
    // the screens' device pixels at a scale above 1: fitted to the capture's device pixels
    // (captureDesktop()'s), pixel for pixel where they agree.
    static ScreenGrab desktopPicture(const QImage& image, qreal ratio)
    {
        const QSize extent = desktopExtent();
        const QSize device(qRound(extent.width() * ratio), qRound(extent.height() * ratio));
        QImage fitted = image.size() == device || extent.isEmpty()
            ? image
            : image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        fitted.setDevicePixelRatio(ratio);
        return { QPoint(0, 0), QPixmap::fromImage(fitted) };
    }
};

DesktopCapture* DesktopCapture::instance()
{
    static QPointer<DesktopCapture> capture;
    if (!capture)
        capture = new DesktopCapture(QCoreApplication::instance());
    return capture;
}

DesktopCapture::DesktopCapture(QObject* parent)
    : QObject(parent)
    , d(new DesktopCapturePrivate)
{
    d->owner = this;
    const DesktopSession::Kind session = DesktopSession::current();
    if (session == DesktopSession::Kind::Wayland || session == DesktopSession::Kind::XWayland)
        usePortal(new PortalScreenshot);
}

DesktopCapture::~DesktopCapture() { delete d; }

bool DesktopCapture::isAsynchronous() const { return d->portal; }

void DesktopCapture::request()
{
    d->wanted = true;
    if (d->portal) {
        d->portal->take();
        return;
    }
    const QPixmap desktop = captureDesktop();
    d->wanted = false;
    emit sigCaptured(desktop);
}

void DesktopCapture::cancel()
{
    d->wanted = false;
    if (d->portal)
        d->portal->cancel();
}

void DesktopCapture::probe()
{
    if (d->portal)
        d->portal->probe();
}

void DesktopCapture::usePortal(PortalScreenshot* portal)
{
    cancel();
    delete d->portal;
    d->portal = portal;
    d->logged.clear();
    d->workedOnce = false;
    portal->setParent(this);
    connect(portal, &PortalScreenshot::sigFinished, this,
            [this](PortalScreenshot::Outcome outcome, const QImage& image) { d->finished(outcome, image); });
    connect(portal, &PortalScreenshot::sigProbed, this, [this](bool available) {
        if (!available)
            d->failed(PortalScreenshot::Outcome::NoPortal);
    });
}
