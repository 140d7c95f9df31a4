#pragma once

#include <QSize>

// The size of the arrow picture ":/Images/Cursor_1.png"; its tip is the top-left pixel.
// Effects that repaint only part of the screen need it to know what the arrow covers.
inline QSize cursorPictureSize() { return QSize(18, 27); }
