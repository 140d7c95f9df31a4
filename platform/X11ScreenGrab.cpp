#include "platform/X11ScreenGrab.h"

#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>

namespace {

// The connection, opened at the first grab and kept: the grabs of one switch-on come
// one after the other, and opening costs a round trip or two.
Display* grabDisplay()
{
    static Display* display = [] {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return static_cast<Display*>(nullptr);
        Display* opened = XOpenDisplay(nullptr);
        if (opened && !XShmQueryExtension(opened)) {
            XCloseDisplay(opened);
            opened = nullptr;
        }
        return opened;
    }();
    return display;
}

// Whole pages inside [data, data + bytes), faulted in together.
void populate(void* data, size_t bytes, int advice)
{
#if defined(MADV_POPULATE_READ) && defined(MADV_POPULATE_WRITE)
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (uintptr_t(data) + page - 1) & ~(page - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~(page - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, advice); // older kernels: faults as before
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
    Q_UNUSED(advice);
#endif
}

// An attach refused (a server on another machine cannot see the segment) must not end
// the program as Xlib's default handler would.
bool attachFailed = false;
int noteAttachError(Display*, XErrorEvent*)
{
    attachFailed = true;
    return 0;
}

} // namespace

void populatePixels(QImage& image)
{
#ifdef MADV_POPULATE_WRITE
    if (!image.isNull())
        populate(image.bits(), size_t(image.sizeInBytes()), MADV_POPULATE_WRITE);
#else
    Q_UNUSED(image);
#endif
}

bool grabX11Root(const QRect& area, QImage& into, const QPoint& at)
{
    Display* display = grabDisplay();
    if (!display || area.isEmpty() || into.format() != QImage::Format_RGB32
        || !into.rect().contains(QRect(at, area.size())))
        return false;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    if (!QRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)).contains(area))
        return false;
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    if ((depth != 24 && depth != 32) || visual->c_class != TrueColor || visual->red_mask != 0xff0000
        || visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return false;

    XShmSegmentInfo segment {};
    XImage* image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment,
                                    unsigned(area.width()), unsigned(area.height()));
    if (!image)
        return false;
    bool copied = false;
    const size_t bytes = size_t(image->bytes_per_line) * size_t(image->height);
    if (image->bits_per_pixel == 32) {
        segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment.shmid >= 0) {
            segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
            // Removed at once: it goes with the last detach, whatever happens to the program.
            shmctl(segment.shmid, IPC_RMID, nullptr);
            if (segment.shmaddr != reinterpret_cast<char*>(-1)) {
                segment.readOnly = False;
                XSync(display, False);
                attachFailed = false;
                XErrorHandler previous = XSetErrorHandler(noteAttachError);
                const bool attached = XShmAttach(display, &segment);
                XSync(display, False);
                bool grabbed = false;
                if (attached && !attachFailed) {
                    grabbed = XShmGetImage(display, root, image, area.x(), area.y(), AllPlanes);
                    XShmDetach(display, &segment);
                    XSync(display, False);
                }
                XSetErrorHandler(previous);
                if (grabbed && !attachFailed) {
#ifdef MADV_POPULATE_READ
                    populate(image->data, bytes, MADV_POPULATE_READ);
#endif
                    for (int y = 0; y < area.height(); ++y) {
                        auto* to = reinterpret_cast<quint32*>(into.scanLine(at.y() + y)) + at.x();
                        const auto* from =
                            reinterpret_cast<const quint32*>(image->data + qsizetype(y) * image->bytes_per_line);
                        // The server leaves the padding byte as it likes; Qt's RGB32 has 0xff there.
                        for (int x = 0; x < area.width(); ++x)
                            to[x] = from[x] | 0xff000000u;
                    }
                    copied = true;
                }
                shmdt(segment.shmaddr);
            }
        }
    }
    image->data = nullptr; // the segment's, not Xlib's to free
    XDestroyImage(image);
    return copied;
}
