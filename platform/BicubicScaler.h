#pragma once

#include <QImage>
#include <QVector>

class QRect;
class QThreadPool;
class QSize;

// Resampling with an interpolating bicubic kernel (Catmull-Rom: the curve passes through
// every source pixel, with the slight overshoot at edges that keeps them sharp), done by
// pixman's separable convolution. Qt's own smooth transformation is only bilinear.

// The largest side, in pixels, of a source or target: pixman addresses pixels in 16.16
// fixed point.
constexpr int kBicubicMaxSide = 32767;

// The scaler's worker threads, one per core less the caller's. A large scaling shares its
// rows out there ahead of anything else queued; other resampling work (at a priority
// below 100) runs there too, so that the process keeps one such set of threads.
QThreadPool& bicubicThreads();

// The region `part` (in target coordinates) of `source` stretched over the whole of an
// image of size `target`, as an opaque image (Format_RGB32) of part's size. The source is
// drawn over white, so transparent pixels come out white, and so do the pixels of `part`
// outside the target. Edge pixels extend outwards: the borders are not faded.
// A null source, an empty target or part, or a side above kBicubicMaxSide gives a null
// image. Only reads `source`, so a no-copy view on a piece of a larger image serves.
// An opaque source enlarged along both axes is computed by a kernel of our own (with AVX2
// where the processor has it), in pixman's own arithmetic: the same pixels at some
// thirty times less work than pixman's general convolution.
// `reuse`, when of part's size, RGB32 and not shared, receives the result instead of a
// new image. `rows`, when set, names for each row of part the columns [from, to) that are
// needed: an enlargement computed by our own kernel leaves the others as they were (in a
// new image, undefined; white when part reaches beyond the target); pixman computes them
// all. A row may also keep a stretch [keptFrom, keptTo) of its run as it is (pixels the
// caller has put there already), but for the columns listed in `redo` (ascending, the
// same for every row), which are computed.
struct BicubicRows
{
    QVector<int> from;
    QVector<int> to;
    QVector<int> keptFrom; // per row, or empty: nothing kept
    QVector<int> keptTo;
    QVector<int> redo;
};
QImage bicubicScaled(const QImage& source, const QSize& target, const QRect& part, QImage&& reuse = QImage(),
                     const BicubicRows* rows = nullptr);
// The same by pixman's general convolution in every case: what the kernel of our own is
// checked against.
QImage bicubicScaledByPixman(const QImage& source, const QSize& target, const QRect& part);

// Where bicubicScaled() samples the source along one axis when a source of
// `sourceLength` pixels is stretched over `targetLength` (at least as many: enlarging):
// for the target pixels [first, first + count), each one's source pixel and its subpixel
// phase (0..255); every target pixel with the same source pixel and phase gets the same
// value. firstTap and lastTap bound the source pixels the kernel reads for them (before
// edge pixels are extended). An empty result for a shrinking or unaddressable axis.
struct BicubicAxis
{
    QVector<int> pixel;
    QVector<int> phase;
    int firstTap = 0;
    int lastTap = -1;
};
BicubicAxis bicubicAxis(int sourceLength, int targetLength, int first, int count);

// The region `part` of the source resampled at its own size with the enlarging kernel,
// every sample at phase (phaseX, phaseY) of its pixel: pixel (x, y) is exactly what
// bicubicScaled() computes for a target pixel that bicubicAxis() places on source pixel
// (x, y) at those phases, as long as the kernel stays inside the image it reads. Edge
// pixels extend outwards; pixels of part outside the source are white. Runs on the
// calling thread only, so that several can run at once.
QImage bicubicAtPhase(const QImage& source, int phaseX, int phaseY, const QRect& part);
