#pragma once

#include <QImage>

class QPoint;
class QSize;

// What the magnifier's lens is checked and measured against.

// Gradients and hard edges of many colours, so that no part of a piece is flat.
QImage busyContent(const QSize& size);
// A desktop picture as the capture makes it (the white border included) of content
// covering the screen from the origin.
QImage desktopPicture(const QImage& content);

// The lens as the magnifier draws it, made the plain way: copy the size a piece around
// g, enlarge it whole by f, crop its middle, paint the circle (the arrow at the centre
// when cursor is set).
QImage referenceLens(const QImage& desktop, const QPoint& g, int a, double f, bool cursor);
