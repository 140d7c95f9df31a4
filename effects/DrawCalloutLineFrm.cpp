#include "effects/DrawCalloutLineFrm.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "effects/DrawCalloutLineFrmPrivate.h"
#include "effects/LightTypeBasePrivate.h"

DrawCalloutLineFrm::DrawCalloutLineFrm(QWidget* parent)
    : LightTypeBase(parent)
    , d(new DrawCalloutLineFrmPrivate)
{
}

DrawCalloutLineFrm::~DrawCalloutLineFrm()
{
    delete d;
}

void DrawCalloutLineFrm::slotRunImageTool(bool on)
{
    if (on && maySwitchOn()) {
        fitToTargetScreen();
        // Earlier drawings are gone.
        d->canvas = QPixmap(size());
        d->canvas.fill(Qt::transparent);
        base->hidePending = false;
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
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(d->pen);
        painter.drawLine(d->lastPoint, point);
    }
    d->lastPoint = point;
    update();
}

void DrawCalloutLineFrm::slotSysKeyBoardCode(int vKey)
{
    // The layer never has the keyboard focus: its Escape comes from the keyboard hook,
    // which sees every key on the desktop.
    if (vKey == DrawCalloutLineFrmPrivate::escapeKey && isVisible())
        slotRunImageTool(false);
}

void DrawCalloutLineFrm::paintEvent(QPaintEvent* event)
{
    if (!paintCatchingFill(catchingWhite()))
        return;
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.drawPixmap(0, 0, d->canvas);
    }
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
    LightTypeBase::hideEvent(event);
}

void DrawCalloutLineFrm::fitToTargetScreen()
{
    base->cursorPos = QCursor::pos();
    placeOn(targetScreenGeometry());
    d->multiScreen = hasSecondScreen();
    if (d->multiScreen)
        carryPointerOntoLayer();
}

void DrawCalloutLineFrm::carryPointerOntoLayer()
{
    base->cursorPos = QCursor::pos();
    if (onSecondScreen(base->cursorPos))
        return;
    // Shifted by the primary screen's width, and kept on the layer's screen when the two
    // screens differ in size.
    const QRect layer = targetScreenGeometry();
    const QPoint carried(qBound(layer.left(), base->cursorPos.x() + primaryWidth, layer.right()),
                         qBound(layer.top(), base->cursorPos.y(), layer.bottom()));
    base->cursorPos = carried;
    QCursor::setPos(carried);
}
