#include "effects/DrawCalloutLineFrm.h"

#include <QBitmap>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QtMath>

#include "effects/DeviceScale.h"
#include "effects/DrawCalloutLineFrmPrivate.h"
#include "effects/LightTypeBasePrivate.h"
#include "effects/PresentationScreen.h"
#include "effects/ScreenLayout.h"
#include "platform/CompositorWatch.h"

namespace {

// The pixels of the canvas's area (in the toolkit's pixels) that the strokes cover, as a
// region in the toolkit's pixels: each device pixel painted counts for the whole pixel it
// lies in.
// The desktop's colour at the global point, black without a screen.
QColor desktopPixelAt(const QPoint& global)
{
    QScreen* screen = ScreenLayout::screenAt(global);
    const QPoint at = screen ? global - screen->geometry().topLeft() : QPoint();
    const QImage pixel = screen ? screen->grabWindow(0, at.x(), at.y(), 1, 1).toImage() : QImage();
    return pixel.isNull() ? QColor(Qt::black) : QColor(pixel.pixel(0, 0));
}

QRegion paintedRegion(const QPixmap& canvas, const QRect& area)
{
    const qreal ratio = canvas.devicePixelRatio();
    const QRect device(QPoint(qFloor(area.left() * ratio), qFloor(area.top() * ratio)),
                       QPoint(qCeil((area.right() + 1) * ratio) - 1, qCeil((area.bottom() + 1) * ratio) - 1));
    const QImage painted = canvas.copy(device).toImage();
    QRegion covered = QRegion(QBitmap::fromImage(painted.createAlphaMask())).translated(device.topLeft());
    if (qFuzzyCompare(ratio, 1.0))
        return covered;
    QRegion region;
    for (const QRect& r : covered)
        region += QRect(QPoint(qFloor(r.left() / ratio), qFloor(r.top() / ratio)),
                        QPoint(qCeil((r.right() + 1) / ratio) - 1, qCeil((r.bottom() + 1) / ratio) - 1));
    return region;
}

} // namespace

DrawCalloutLineFrm::DrawCalloutLineFrm(QWidget* parent)
    : LightTypeBase(parent)
    , d(new DrawCalloutLineFrmPrivate)
{
    connect(PresentationScreenWatch::instance(), &PresentationScreenWatch::sigPresentationScreenChanged, this,
            &DrawCalloutLineFrm::slotPresentationScreenChanged);
}

DrawCalloutLineFrm::~DrawCalloutLineFrm() { delete d; }

void DrawCalloutLineFrm::slotRunImageTool(bool on)
{
    if (on && maySwitchOn()) {
        fitToTargetScreen();
        // Earlier drawings are gone.
        d->canvas = devicePixmap(size(), deviceScaleOf(this));
        base->hidePending = false;
        shapeToStrokes(!CompositorWatch::instance()->isRunning());
        showOverlay();
    } else if (on && d->multiScreen) {
        // Switching on again brings a pointer that wandered back to the primary screen.
        carryPointerOntoLayer();
    } else if (!on && maySwitchOff()) {
        base->hidePending = true;
        d->canvas = QPixmap();
    }
    finishSwitch();
}

void DrawCalloutLineFrm::mousePressEvent(QMouseEvent* event)
{
    d->drawing = true;
    d->lastPoint = event->localPos().toPoint();
}

void DrawCalloutLineFrm::mouseReleaseEvent(QMouseEvent*)
{
    // Ends the stroke, whichever button: a right click never closes the layer.
    d->drawing = false;
    d->lastPoint = QPoint();
}

void DrawCalloutLineFrm::mouseMoveEvent(QMouseEvent* event)
{
    if (!d->drawing)
        return;
    const QPoint point = event->localPos().toPoint();
    if (!d->canvas.isNull()) {
        QPainter painter(&d->canvas);
        // A shaped layer's pixels show as they are, unblended: a soft rim would be dark.
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, !d->shaped);
        painter.setPen(d->pen);
        painter.drawLine(d->lastPoint, point);
    }
    if (d->shaped && !d->canvas.isNull()) {
        // The shape grows by exactly the pixels the segment painted.
        const int margin = d->pen.width() + 1;
        const QRect area =
            QRect(d->lastPoint, point).normalized().adjusted(-margin, -margin, margin, margin).intersected(rect());
        d->drawn += paintedRegion(d->canvas, area);
        setMask(d->drawn);
    }
    d->lastPoint = point;
    update();
}

void DrawCalloutLineFrm::slotSysKeyBoardCode(int vKey)
{
    // The layer never has the keyboard focus: its Escape comes from the keyboard hook,
    // which sees every key on the desktop.
    if (vKey == VirtualKey::Escape && isVisible())
        slotRunImageTool(false);
}

void DrawCalloutLineFrm::slotPresentationScreenChanged()
{
    if (isHidden() || base->hidePending)
        return;
    // Its screen going away would leave it on another, over what the presenter sees.
    if (!ScreenLayout::screens().contains(d->screen)) {
        slotRunImageTool(false);
        return;
    }
    const QSize before = size();
    const qreal ratio = d->canvas.devicePixelRatio();
    // The corner a shaped layer shows, taken where the layer is not yet.
    if (const QScreen* target = presentationScreen(); d->shaped && target)
        d->cornerColour = desktopPixelAt(target->geometry().topLeft());
    placeOnPresentationScreen();
    if (size() != before || !qFuzzyCompare(deviceScaleOf(this), ratio)) {
        // The strokes marked the slide as the old screen showed it: a screen of another
        // size shows it elsewhere, so the layer starts empty there. A shaped layer keeps
        // holding the pointer meanwhile, or a press could reach the desktop under it.
        d->canvas = devicePixmap(size(), deviceScaleOf(this));
        d->drawing = false;
        if (d->shaped)
            startShape();
    }
    update();
}

void DrawCalloutLineFrm::paintEvent(QPaintEvent* event)
{
    if (!paintCatchingFill(catchingWhite()))
        return;
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        if (d->shaped) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(QRect(0, 0, 1, 1), d->cornerColour);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter.drawPixmap(0, 0, d->canvas);
    }
    // Held once the window is on the screen (a grab of an unmapped window fails).
    if (d->shaped && mouseGrabber() != this)
        grabMouse();
    LightTypeBase::paintEvent(event);
}

void DrawCalloutLineFrm::showEvent(QShowEvent* event)
{
    d->escapeGrab.setActive(true);
    LightTypeBase::showEvent(event);
}

void DrawCalloutLineFrm::hideEvent(QHideEvent* event)
{
    d->escapeGrab.setActive(false);
    shapeToStrokes(false);
    LightTypeBase::hideEvent(event);
}

void DrawCalloutLineFrm::shapeToStrokes(bool on)
{
    if (d->shaped && mouseGrabber() == this)
        releaseMouse();
    d->shaped = on;
    // A shaped layer shows only what it paints opaque: it needs no backdrop.
    base->opaque = on;
    if (!on) {
        d->drawn = QRegion();
        clearMask();
        return;
    }
    d->cornerColour = desktopPixelAt(geometry().topLeft());
    startShape();
}

void DrawCalloutLineFrm::startShape()
{
    d->drawn = QRegion(0, 0, 1, 1);
    setMask(d->drawn);
}

void DrawCalloutLineFrm::fitToTargetScreen()
{
    base->cursorPos = pointerPosition().value_or(QPoint());
    placeOnPresentationScreen();
    if (d->multiScreen)
        carryPointerOntoLayer();
}

void DrawCalloutLineFrm::placeOnPresentationScreen()
{
    d->screen = presentationScreen();
    d->multiScreen = d->screen && d->screen != ScreenLayout::primary();
    if (d->screen)
        placeOn(d->screen->geometry());
}

void DrawCalloutLineFrm::carryPointerOntoLayer()
{
    // A Wayland client can neither see nor move the pointer outside its own surfaces: the
    // user brings it onto the presentation screen.
    if (pointerFromOwnEvents())
        return;
    base->cursorPos = QCursor::pos();
    if (!d->screen)
        return;
    const QRect layer = d->screen->geometry();
    if (layer.contains(base->cursorPos))
        return;
    // The same place relative to the layer's screen as to the pointer's (the nearest when
    // it lies in a gap), kept on the layer's screen when the two differ in size.
    const QScreen* from = ScreenLayout::screenAt(base->cursorPos);
    const QRect origin = from ? from->geometry() : primaryGeometry();
    const QPoint shifted = base->cursorPos - origin.topLeft() + layer.topLeft();
    const QPoint carried(qBound(layer.left(), shifted.x(), layer.right()),
                         qBound(layer.top(), shifted.y(), layer.bottom()));
    base->cursorPos = carried;
    // Given in the layer's screen's terms: without a screen the toolkit converts the point
    // with the primary's scale factor, which misplaces it on a screen of another.
    QCursor::setPos(d->screen, carried);
}
