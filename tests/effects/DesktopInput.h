#pragma once

#include <QList>
#include <QPoint>
#include <QtGlobal>

// Input as a user or a window manager gives it, through the X server itself: XTest for
// the pointer and keys, a client message for a close request. Each call opens its own
// connection and flushes it, so the server has the input before the call returns.

// Moves the pointer to the global point and clicks the button (1 left, 3 right).
bool clickAt(const QPoint& global, int button);
// Presses the keys in order and releases them in reverse (keysyms, e.g. XK_Alt_L, XK_F4).
bool tapKeys(const QList<unsigned long>& keysyms);
// Gives the window the keyboard focus, as a window manager does when it activates it.
bool giveFocus(quintptr window);
// Asks the window to close as a window manager does on Alt+F4 (WM_DELETE_WINDOW).
bool requestClose(quintptr window);
