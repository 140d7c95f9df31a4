#pragma once

#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QScreen>

#include "platform/KeyGrab.h"
#include "platform/VirtualKeys.h"

// The annotation layer's own state; DrawCalloutLineFrm creates it and deletes it.
struct DrawCalloutLineFrmPrivate
{
    // The drawing, transparent where nothing is drawn: new at every switch-on, emptied at
    // switch-off.
    QPixmap canvas;
    QPoint lastPoint; // end of the last segment, in overlay coordinates
    QPen pen { QBrush(Qt::red), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin };
    bool drawing = false;     // a mouse button is held over the layer
    bool multiScreen = false; // the layer was last placed on a screen other than the primary
    QPointer<QScreen> screen; // the screen it was last placed on
    // Without a compositing manager the layer is cut down to its strokes (its window's
    // shape): the live desktop shows all round them, slides changing under it included.
    // It then holds the pointer, as the shape lets the mouse through everywhere else.
    bool shaped = false;
    // The shape: what the strokes cover, and the one pixel at the layer's top-left corner
    // a shape needs to be one at all (it shows that pixel of the desktop as at switch-on).
    QRegion drawn;
    QColor cornerColour;
    // The virtual-key code that closes the layer. While the layer shows, that key closes
    // only the layer: a presentation that got it too would end its slide show.
    KeyGrab escapeGrab { VirtualKey::Escape };
};
