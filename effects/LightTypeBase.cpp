#include "effects/LightTypeBase.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "effects/LightTypeBasePrivate.h"
#include "effects/ScreenCapture.h"
#include "effects/ScreenLayout.h"
#include "platform/CompositorWatch.h"
#include "platform/DesktopSession.h"
#include "platform/MemoryRelease.h"
#include "platform/OverlayPlacement.h"

namespace {

// The pointer as the overlays' own events gave it, shared by all of them: the pointer leaves
// one overlay for another.
struct OverlayPointer
{
    std::optional<bool> fromOwnEvents; // decided at first use, once the toolkit runs
    std::optional<QPoint> lastSeen;
};

OverlayPointer& overlayPointer()
{
    static OverlayPointer pointer;
    return pointer;
}

} // namespace

bool LightTypeBase::pointerFromOwnEvents()
{
    OverlayPointer& pointer = overlayPointer();
    if (!pointer.fromOwnEvents)
        pointer.fromOwnEvents = DesktopSession::current() == DesktopSession::Kind::Wayland;
    return *pointer.fromOwnEvents;
}

void LightTypeBase::setPointerFromOwnEvents(bool on)
{
    overlayPointer().fromOwnEvents = on;
    overlayPointer().lastSeen.reset();
}

std::optional<QPoint> LightTypeBase::pointerPosition()
{
    if (!pointerFromOwnEvents())
        return QCursor::pos();
    return overlayPointer().lastSeen;
}

bool LightTypeBase::event(QEvent* event)
{
    QPointF local;
    bool seen = true;
    switch (event->type()) {
    case QEvent::Enter: local = static_cast<QEnterEvent*>(event)->localPos(); break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: local = static_cast<QMouseEvent*>(event)->localPos(); break;
    default: seen = false; break;
    }
    // In the overlay's own coordinates, which lie on its screen's wherever the window system
    // thinks the window is.
    if (seen)
        overlayPointer().lastSeen = geometry().topLeft() + local.toPoint();
    return QWidget::event(event);
}

LightTypeBase::LightTypeBase(QWidget* parent)
    : QWidget(parent, OverlayPlacement::instance().windowFlags())
    , base(new LightTypeBasePrivate)
{
    // The presentation keeps the keyboard: the keys the pen injects while an effect shows
    // must reach it. Unmanaged by the window manager (a layer surface on Wayland), an
    // overlay also stays out of its window list (task bar, pager, Alt+Tab), where the erase
    // key's window switching would otherwise land on it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
    // An overlay is never the window whose closing should end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    hide();
}

LightTypeBase::~LightTypeBase() { delete base; }

void LightTypeBase::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        slotRunImageTool(false);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void LightTypeBase::mouseMoveEvent(QMouseEvent*) { update(); }

void LightTypeBase::keyPressEvent(QKeyEvent* event) { event->ignore(); }

void LightTypeBase::keyReleaseEvent(QKeyEvent* event) { event->ignore(); }

void LightTypeBase::closeEvent(QCloseEvent* event)
{
    // Only the dispatcher ends an effect; Alt+F4 and other window-system requests must
    // not leave it believing the overlay is still up.
    event->ignore();
}

bool LightTypeBase::maySwitchOn() const { return isHidden(); }

void LightTypeBase::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Unseen while no overlay shows, the pointer may be anywhere by the next switch-on: a
    // place seen before would draw the effect where the pointer no longer is.
    overlayPointer().lastSeen.reset();
    base->backdrop = QPixmap();
    // Once the paint that hid the overlay is over: its backing store, as large as the
    // screen (8 MB at 1920 x 1080, 33 MB at 3840 x 2160), goes while it is hidden (the
    // first paint after showing makes it again at the window's size); the effect's
    // pictures (the magnifier's capture and tiles) are freed by then, and the memory
    // goes back to the system.
    QTimer::singleShot(0, this, [this] {
        if (isHidden() && backingStore())
            backingStore()->resize(QSize(1, 1));
        releaseFreedMemory();
    });
}

bool LightTypeBase::maySwitchOff() const { return !base->hidePending && isVisible(); }

void LightTypeBase::prepareFirstPaint()
{
    // Elsewhere (Wayland) the backing store has no pixels before its first paint.
    QBackingStore* store = backingStore();
    if (!store || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // The toolkit keeps a backing store of the window's size as it is at the first paint.
    if (store->size() != size())
        store->resize(size());
    QPaintDevice* device = store->paintDevice();
    if (device && device->devType() == QInternal::Image)
        base->firstPaintPages = std::make_unique<PixelsMapped>(*static_cast<QImage*>(device));
}

void LightTypeBase::showOverlay(const QPixmap& desktop)
{
    if (!base->opaque && !CompositorWatch::instance()->isRunning())
        base->backdrop = desktop.isNull() ? captureDesktop() : desktop;
    else
        base->backdrop = QPixmap();
    raise();
    // showFullScreen() without its activateWindow().
    ensurePolished();
    winId();
    OverlayPlacement::instance().prepareShow(windowHandle(), QGuiApplication::screenAt(geometry().center()));
    setWindowState((windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | Qt::WindowFullScreen);
    prepareFirstPaint();
    setVisible(true);
    base->firstPaintPages.reset(); // waits for the pages
}

void LightTypeBase::finishSwitch()
{
    repaint();
    if (!base->hidePending)
        return;
    base->hidePending = false;
    hide();
}

bool LightTypeBase::paintCatchingFill(const QColor& fill) { return paintCatchingFill(fill, QRegion(rect())); }

bool LightTypeBase::paintCatchingFill(const QColor& fill, const QRegion& area)
{
    {
        QPainter painter(this);
        const bool backdrop = hasBackdrop();
        const QBrush desktop = backdrop ? backdropBrush() : QBrush();
        for (const QRect& part : area) {
            if (backdrop) {
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillRect(part, desktop);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            }
            painter.fillRect(part, fill);
        }
    }
    if (!base->hidePending)
        return true;
    base->hidePending = false;
    hide();
    return false;
}

bool LightTypeBase::hasBackdrop() const { return !base->backdrop.isNull(); }

QBrush LightTypeBase::backdropBrush() const
{
    QBrush brush(base->backdrop);
    // The capture holds global (x, y) at (x, y) - desktopOrigin() + (captureMargin, captureMargin),
    // in device pixels of its ratio; the brush's offset is taken in those pixels too.
    const QPoint origin = geometry().topLeft() - desktopOrigin() + QPoint(captureMargin, captureMargin);
    const qreal ratio = base->backdrop.devicePixelRatio();
    const QTransform transform = QTransform::fromTranslate(-origin.x() * ratio, -origin.y() * ratio);
    brush.setTransform(transform);
    return brush;
}

QRect LightTypeBase::primaryGeometry() { return ScreenLayout::primaryGeometry(); }

bool LightTypeBase::placeOn(const QRect& screen)
{
    // A window never sized would take its size hint when shown, whatever its geometry says.
    if (screen.isEmpty() || (geometry() == screen && testAttribute(Qt::WA_Resized)))
        return false;
    setFixedSize(screen.size());
    setGeometry(screen);
    return true;
}

bool LightTypeBase::placeOnPrimary()
{
    // The size the application gave, at the primary's corner.
    return primaryWidth >= 0 && placeOn(QRect(primaryGeometry().topLeft(), QSize(primaryWidth, primaryHeight)));
}

int LightTypeBase::nextAperture(int grow, int minimum) const
{
    const int step = grow != 0 ? kApertureStep : -kApertureStep;
    return qBound(minimum, base->effectSize + step, kMaxEffectSize);
}
