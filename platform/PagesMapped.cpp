#include "platform/PagesMapped.h"

#include <QImage>
#include <QSemaphore>
#include <QThreadPool>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "platform/BicubicScaler.h"

void adviseWholePages(void* data, size_t bytes, int advice)
{
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    const size_t skip = (page - uintptr_t(data) % page) % page;
    if (bytes <= skip)
        return;
    const size_t whole = (bytes - skip) / page * page;
    if (whole > 0)
        madvise(static_cast<char*>(data) + skip, whole, advice);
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
    // A megabyte or more a part: the kernel's page allocation runs on several cores.
    work->parts = int(std::clamp<qsizetype>(bytes >> 20, 1, std::max(1, bicubicThreads().maxThreadCount())));
    for (int i = 0; i < work->parts; ++i) {
        uchar* first = bits + bytes * i / work->parts;
        const size_t length = size_t(bytes * (i + 1) / work->parts - bytes * i / work->parts);
        Work* shared = work;
        bicubicThreads().start([first, length, shared] {
            adviseWholePages(first, length, MADV_POPULATE_WRITE);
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
