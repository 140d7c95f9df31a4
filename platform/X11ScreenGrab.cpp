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
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const size_t skip = (page - uintptr_t(data) % page) % page;
    if (bytes <= skip)
        return;
    const size_t whole = (bytes - skip) / page * page;
    if (whole > 0)
        madvise(static_cast<char*>(data) + skip, whole, advice); // older kernels: faults as before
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

struct X11RootGrabData
{
    Display* display = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment {};
};

X11RootGrab::X11RootGrab(const QRect& rect)
    : area(rect)
{
    Display* display = grabDisplay();
    if (!display || area.isEmpty())
        return;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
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
    bool grabbed = false;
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
            XSync(display, False);
            attachFailed = false;
            XErrorHandler previous = XSetErrorHandler(noteAttachError);
            const bool attached = XShmAttach(display, &segment);
            XSync(display, False);
            if (attached && !attachFailed) {
                grabbed = XShmGetImage(display, root, grab->image, area.x(), area.y(), AllPlanes);
                XShmDetach(display, &segment);
                XSync(display, False);
            }
            XSetErrorHandler(previous);
            grabbed = grabbed && !attachFailed;
#ifdef MADV_POPULATE_READ
            if (grabbed)
                populate(grab->image->data, bytes, MADV_POPULATE_READ);
#endif
        }
    }
    if (grabbed)
        data = grab;
    else
        release(grab);
}

X11RootGrab::~X11RootGrab() { release(data); }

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
    if (!data || into.format() != QImage::Format_RGB32 || !into.rect().contains(QRect(at, area.size())))
        return false;
    const XImage* image = data->image;
    for (int y = 0; y < area.height(); ++y) {
        auto* to = reinterpret_cast<quint32*>(into.scanLine(at.y() + y)) + at.x();
        const auto* from = reinterpret_cast<const quint32*>(image->data + qsizetype(y) * image->bytes_per_line);
        // The server leaves the padding byte as it likes; Qt's RGB32 has 0xff there.
        for (int x = 0; x < area.width(); ++x)
            to[x] = from[x] | 0xff000000u;
    }
    return true;
}

struct PixelsMapped::Work
{
    QSemaphore done;
    int parts = 0;
};

PixelsMapped::PixelsMapped(QImage& image)
{
#ifdef MADV_POPULATE_WRITE
    if (image.isNull())
        return;
    work = new Work;
    uchar* bits = image.bits();
    const qsizetype bytes = image.sizeInBytes();
    // A few megabytes a part: the kernel's page allocation runs on several cores.
    work->parts = int(std::clamp<qsizetype>(bytes >> 22, 1, std::max(1, bicubicThreads().maxThreadCount())));
    for (int i = 0; i < work->parts; ++i) {
        uchar* first = bits + bytes * i / work->parts;
        const size_t length = size_t(bytes * (i + 1) / work->parts - bytes * i / work->parts);
        Work* shared = work;
        bicubicThreads().start([first, length, shared] {
            populate(first, length, MADV_POPULATE_WRITE);
            shared->done.release();
        });
    }
#else
    Q_UNUSED(image);
#endif
}

PixelsMapped::~PixelsMapped()
{
    waitForPixels();
    delete work;
}

void PixelsMapped::waitForPixels()
{
    if (work && work->parts > 0) {
        work->done.acquire(work->parts);
        work->parts = 0;
    }
}
