#pragma once

#include <QPen>
#include <QPixmap>
#include <QPoint>

#include "platform/KeyGrab.h"

// The annotation layer's own state; DrawCalloutLineFrm creates it and deletes it.
struct DrawCalloutLineFrmPrivate
{
    // The drawing, transparent where nothing is drawn: new at every switch-on, emptied at
    // switch-off.
    QPixmap canvas;
    QPoint lastPoint;  // end of the last segment, in overlay coordinates
    QPen pen { QBrush(Qt::red), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin };
    bool drawing = false;      // a mouse button is held over the layer
    bool multiScreen = false;  // the layer was last placed on the second screen
    // The virtual-key code that closes the layer. While the layer shows, that key closes
    // only the layer: a presentation that got it too would end its slide show.
    static constexpr int escapeKey = 27;
    KeyGrab escapeGrab { escapeKey };
};
