#pragma once

#include <QList>
#include <QPoint>
#include <QtGlobal>

// Input as a user or a window manager gives it, through the X server itself: XTest for
// the pointer and keys, a client message for a close request. Each call opens its own
// connection and flushes it, so the server has the input before the call returns.

// Moves the pointer to the global point, so that the window under it gets the motion.
bool movePointer(const QPoint& global);
// Moves the pointer to the global point and clicks the button (1 left, 3 right).
bool clickAt(const QPoint& global, int button);
// Presses the left button at the first point, moves through the others, each move its own
// event as a hand gives them, and releases it at the last (points in the server's pixels).
bool drag(const QList<QPoint>& points);
// Presses the keys in order and releases them in reverse (keysyms, e.g. XK_Alt_L, XK_F4).
bool tapKeys(const QList<unsigned long>& keysyms);
// Gives the window the keyboard focus, as a window manager does when it activates it.
bool giveFocus(quintptr window);
// Activates the window as a pager does (_NET_ACTIVE_WINDOW) where a window manager runs,
// else gives it the focus directly.
bool activate(quintptr window);
// The window that has the keyboard focus now (0 for none or the root).
quintptr focusedWindow();
// Whether a window manager runs on the display (it names itself on the root window).
bool windowManagerRuns();
// The window manager's list of the windows it manages (_NET_CLIENT_LIST), as `wmctrl -l`
// shows it; empty without a window manager.
QList<quintptr> managedWindows();
// The viewable windows on the root that the window manager does not manage
// (override-redirect), each at least the given size.
QList<quintptr> unmanagedWindows(int minWidth, int minHeight);
// Asks the window to close as a window manager does on Alt+F4 (WM_DELETE_WINDOW).
bool requestClose(quintptr window);
