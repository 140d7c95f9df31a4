#include "platform/X11ScreenGrab.h"

#include <QGuiApplication>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSemaphore>
#include <QThreadPool>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/BicubicScaler.h"
#include "platform/PagesMapped.h"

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

// Before any work queued on the scaler's threads: the caller waits.
constexpr int kCopyPriority = 100;

// An attach refused (a server on another machine cannot see the segment) must not end
// the program as Xlib's default handler would.
bool attachFailed = false;
int noteAttachError(Display*, XErrorEvent*)
{
    attachFailed = true;
    return 0;
}

} // namespace

struct X11RootGrabData
{
    Display* display = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment {};
    bool attached = false; // by the server, from construction until take()
};

X11RootGrab::X11RootGrab(const QRect& rect)
    : area(rect)
{
    Display* display = grabDisplay();
    if (!display || area.isEmpty())
        return;
    const int screen = DefaultScreen(display);
    if (!QRect(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)).contains(area))
        return;
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    if ((depth != 24 && depth != 32) || visual->c_class != TrueColor || visual->red_mask != 0xff0000
        || visual->green_mask != 0xff00 || visual->blue_mask != 0xff)
        return;

    auto* grab = new X11RootGrabData;
    grab->display = display;
    XShmSegmentInfo& segment = grab->segment;
    grab->image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment, unsigned(area.width()),
                                  unsigned(area.height()));
    if (grab->image && grab->image->bits_per_pixel == 32) {
        const size_t bytes = size_t(grab->image->bytes_per_line) * size_t(grab->image->height);
        segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (segment.shmid >= 0) {
            void* mapped = shmat(segment.shmid, nullptr, 0);
            // Removed at once: it goes with the last detach, whatever happens to the program.
            shmctl(segment.shmid, IPC_RMID, nullptr);
            if (mapped != reinterpret_cast<void*>(-1)) // NOLINT(performance-no-int-to-ptr): shmat's failure
                segment.shmaddr = grab->image->data = static_cast<char*>(mapped);
        }
        if (segment.shmaddr) {
            segment.readOnly = False;
            // An error left over from the last grab's detach, not waited for, is dropped here.
            XErrorHandler previous = XSetErrorHandler(noteAttachError);
            XSync(display, False);
            attachFailed = false;
            grab->attached = XShmAttach(display, &segment);
            XSync(display, False);
            XSetErrorHandler(previous);
            grab->attached = grab->attached && !attachFailed;
        }
    }
    if (grab->attached)
        data = grab;
    else
        release(grab);
}

bool X11RootGrab::take()
{
    if (!data || !data->attached)
        return false;
    Display* display = data->display;
    attachFailed = false;
    XErrorHandler previous = XSetErrorHandler(noteAttachError);
    // Its reply comes once the pixels are written, and any error of the grab before it.
    bool taken =
        XShmGetImage(display, RootWindow(display, DefaultScreen(display)), data->image, area.x(), area.y(), AllPlanes);
    taken = taken && !attachFailed;
    // Not waited for: the server unmaps the segment (2 to 3 ms at 3840 x 2160) while the
    // pixels are copied out of it.
    XShmDetach(display, &data->segment);
    XFlush(display);
    data->attached = false;
    XSetErrorHandler(previous);
    if (!taken) {
        release(data);
        data = nullptr;
    }
    return taken;
}

X11RootGrab::~X11RootGrab()
{
    if (!data)
        return;
    if (data->attached) {
        XShmDetach(data->display, &data->segment);
        XFlush(data->display);
        data->attached = false;
    }
    // Unmapping the segment gives its pages back (33 MB at 3840 x 2160, some milliseconds):
    // done on another thread, the caller does not wait for it.
    X11RootGrabData* grab = data;
    bicubicThreads().start([grab] { release(grab); });
}

void X11RootGrab::release(X11RootGrabData* grab)
{
    if (!grab)
        return;
    if (grab->segment.shmaddr)
        shmdt(grab->segment.shmaddr);
    if (grab->image) {
        grab->image->data = nullptr; // the segment's, not Xlib's to free
        XDestroyImage(grab->image);
    }
    delete grab;
}

bool X11RootGrab::copyTo(QImage& into, const QPoint& at) const
{
    if (!data || data->attached || into.format() != QImage::Format_RGB32
        || !into.rect().contains(QRect(at, area.size())))
        return false;
    const XImage* image = data->image;
    const int width = area.width();
    const int height = area.height();
    const qsizetype fromStride = image->bytes_per_line;
    const char* fromBits = image->data;
    uchar* toBits = into.bits() + qsizetype(at.y()) * into.bytesPerLine() + qsizetype(at.x()) * 4;
    const qsizetype toStride = into.bytesPerLine();
    const auto copyRows = [=](int first, int last) {
    // The segment's pages, read once, mapped in one go rather than one fault each.
#ifdef MADV_POPULATE_READ
        adviseWholePages(const_cast<char*>(fromBits) + first * fromStride, size_t((last - first) * fromStride),
                         MADV_POPULATE_READ);
#endif
        for (int y = first; y < last; ++y) {
            auto* to = reinterpret_cast<quint32*>(toBits + y * toStride);
            const auto* from = reinterpret_cast<const quint32*>(fromBits + y * fromStride);
            // The server leaves the padding byte as it likes; Qt's RGB32 has 0xff there.
            for (int x = 0; x < width; ++x)
                to[x] = from[x] | 0xff000000u;
        }
    };
    // A megabyte or more a part, on the scaler's threads and this one.
    const qsizetype bytes = fromStride * height;
    const int parts = int(std::clamp<qsizetype>(bytes >> 20, 1, bicubicThreads().maxThreadCount() + 1));
    QSemaphore done;
    for (int i = 1; i < parts; ++i) {
        const int first = int(qsizetype(height) * i / parts);
        const int last = int(qsizetype(height) * (i + 1) / parts);
        bicubicThreads().start(
            [&done, copyRows, first, last] {
                copyRows(first, last);
                done.release();
            },
            kCopyPriority);
    }
    copyRows(0, int(height / parts));
    done.acquire(parts - 1);
    return true;
}
