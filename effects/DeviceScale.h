#pragma once

#include <QPixmap>

class QPoint;
class QSize;
class QWidget;

// Screens of a device-pixel ratio above 1 (the toolkit's scale factor): the effects size
// everything in the toolkit's pixels, which the toolkit shows at that many device pixels
// each, so an effect looks the same size on every screen. Pictures an effect paints itself
// are made at the device pixels of the screen they show on, or they show blurred.

// The ratio of the screen under the point; 1 when no screen is under it.
qreal deviceScaleAt(const QPoint& global);
// The ratio of the screen the widget's geometry lies on (its middle), which is known
// before the window is shown there; the window's own ratio when it lies on none.
qreal deviceScaleOf(const QWidget* widget);
// A fully transparent picture of `size` in the toolkit's pixels, made of size x ratio
// device pixels: painted and shown in the toolkit's pixels, it is sharp on a screen of
// that ratio. A ratio that is not a positive number counts as 1.
QPixmap devicePixmap(const QSize& size, qreal ratio);
