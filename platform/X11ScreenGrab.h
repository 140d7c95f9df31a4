#pragma once

#include <QRect>

class QImage;
class QPoint;
struct X11RootGrabData;

// The pixels of a rectangle of the X server's root window (in its own pixels), read
// through shared memory (MIT-SHM): the server writes them straight into memory the
// program reads, where a toolkit grab sends them through the socket, converts them and
// copies them twice more (some 8 MB for a 1920 x 1080 screen each time). Not valid when
// the display is not X11 with 24- or 32-bit TrueColor, the server lacks the extension or
// refuses it (a remote display), or the rectangle lies outside the root window: the
// caller then grabs the toolkit's way. GUI thread only; the shared segment lives as long
// as the grab, and is given back on another thread after it.
class X11RootGrab
{
public:
    // Makes the shared memory and has the server attach it; the pixels come with take().
    explicit X11RootGrab(const QRect& area);
    ~X11RootGrab();
    X11RootGrab(const X11RootGrab&) = delete;
    X11RootGrab& operator=(const X11RootGrab&) = delete;

    bool isValid() const { return data != nullptr; }
    // Has the server write the rectangle's pixels as they are now; false, and no longer
    // valid, when it does not.
    bool take();
    // Into `into` (RGB32) with the rectangle's top-left corner at `at`, on several threads;
    // false, with `into` untouched, when not taken or the rectangle would not fit there.
    bool copyTo(QImage& into, const QPoint& at) const;

private:
    static void release(X11RootGrabData* grab);

    QRect area;
    X11RootGrabData* data = nullptr;
};
