#pragma once

#include <QSize>

class QPainter;
class QPoint;

// The pointer operations the effect overlays share. Only the primary laser, spotlight and
// magnifier call the first two, in pairs: the Extend twins never touch the pointer.

// Makes the system pointer invisible application-wide (a fully transparent override
// cursor) while an effect draws its own.
void hideSystemCursor();
// Removes the override cursor that hideSystemCursor() installed, one level; does nothing
// when none of ours is installed, so a stray call cannot remove somebody else's cursor.
void restoreSystemCursor();

// Draws the arrow picture with its top-left corner at the point. Without the picture in
// the resources nothing is drawn and false is returned.
bool drawCursorPicture(QPainter& painter, const QPoint& topLeft);
// The size of what drawCursorPicture() paints (its pixels); empty when it paints nothing.
QSize cursorPictureSize();
