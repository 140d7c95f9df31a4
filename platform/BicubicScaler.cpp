#include "platform/BicubicScaler.h"

#include <QRect>
#include <QSemaphore>
#include <QSize>
#include <QThread>
#include <QThreadPool>
#include <QVector>

#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace {

// 256 subpixel phases. pixman picks the phase from where a sample falls and evaluates the
// filter for that whole phase at once. The weights of a phase are those for its start and
// the transform moves every sample on by half a phase: a sample on the 1/256 grid (every
// one at 1:1 and 2:1) is then exact, and none is more than 1/512 pixel off.
constexpr int kPhaseBits = 8;
constexpr pixman_fixed_t kHalfPhase = pixman_fixed_1 >> (kPhaseBits + 1);
// When shrinking, the kernel widens with the shrink factor so that every source pixel
// contributes; beyond 16:1 it stops widening, which bounds the work per pixel.
constexpr double kMaxWidening = 16.0;

// Keys' cubic convolution kernel with a = -0.5 (Catmull-Rom).
double catmullRom(double x)
{
    x = std::fabs(x);
    if (x < 1.0)
        return (1.5 * x - 2.5) * x * x + 1.0;
    if (x < 2.0)
        return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    return 0.0;
}

// Appends one axis's tables in the layout pixman's separable convolution reads: for each
// subpixel phase i (samples from i / phases to (i + 1) / phases within a pixel), `width`
// weights in 16.16 that sum to exactly one. The first tap is where pixman puts it for the
// phase's middle; tap x covers the source pixel whose centre is at x + 0.5.
// Returns the width. scale = source pixels per target pixel.
int appendAxis(QVector<pixman_fixed_t>& params, double scale)
{
    const double widening = std::clamp(scale, 1.0, kMaxWidening);
    const int width = int(std::ceil(4.0 * widening));
    const int phases = 1 << kPhaseBits;
    QVector<double> weights(width);
    for (int phase = 0; phase < phases; ++phase) {
        const double middle = (phase + 0.5) / phases;
        const double start = double(phase) / phases;
        const int first = int(std::ceil(middle - width / 2.0 - 0.5));
        double total = 0.0;
        for (int tap = 0; tap < width; ++tap) {
            weights[tap] = catmullRom((first + tap + 0.5 - start) / widening);
            total += weights[tap];
        }
        // Rounded to fixed point; what rounding lost or added goes to the heaviest tap,
        // so a flat area stays exactly flat.
        int heaviest = 0;
        pixman_fixed_t sum = 0;
        const int offset = params.size();
        for (int tap = 0; tap < width; ++tap) {
            const pixman_fixed_t w = pixman_fixed_t(std::lround(weights[tap] / total * 65536.0));
            params.append(w);
            sum += w;
            if (weights[tap] > weights[heaviest])
                heaviest = tap;
        }
        params[offset + heaviest] += pixman_fixed_1 - sum;
    }
    return width;
}

QVector<pixman_fixed_t> convolutionParams(double scaleX, double scaleY)
{
    QVector<pixman_fixed_t> params { 0, 0, pixman_int_to_fixed(kPhaseBits), pixman_int_to_fixed(kPhaseBits) };
    params[0] = pixman_int_to_fixed(appendAxis(params, scaleX));
    params[1] = pixman_int_to_fixed(appendAxis(params, scaleY));
    return params;
}

bool addressable(const QSize& size) { return size.width() <= kBicubicMaxSide && size.height() <= kBicubicMaxSide; }

// The source as pixman can read it without a copy: RGB32 is x8r8g8b8, premultiplied
// ARGB32 is a8r8g8b8; anything else is converted once.
QImage readableSource(const QImage& source)
{
    switch (source.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied: return source;
    default:
        return source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                               : QImage::Format_RGB32);
    }
}

// Scaling a lens is the magnifier's work on every pointer move; above this many pixels it
// is shared out among threads.
constexpr qint64 kPixelsPerStripe = 8192;

// Threads of our own, so that a busy global pool never holds up a scaling; with the
// calling thread, which takes a stripe too, one per core.
struct StripePool : QThreadPool
{
    StripePool() { setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1)); }
};

QThreadPool& stripePool() { return bicubicThreads(); }

// A stripe goes before any other work queued on the scaler's threads: its caller waits.
constexpr int kStripePriority = 100;

// One scaling, shared by its stripes. Nothing in it changes while they run.
struct Job
{
    QImage from;
    bool opaque = true;
    QImage out;
    uchar* outBits = nullptr; // out's pixels, detached once before the stripes start
    QRect inside;             // the part of the target that is computed, in target coordinates
    QPoint outOffset;         // where inside's corner lies in out
    pixman_transform_t transform;
    QVector<pixman_fixed_t> params;
};

// Computes rows [first, first + count) of job.inside into job.out. pixman images keep
// state they update on use, so every stripe wraps the shared pixels in images of its own.
bool compositeRows(const Job& job, int first, int count)
{
    // pixman only reads the source; constBits() keeps a shared image from detaching.
    pixman_image_t* src = pixman_image_create_bits_no_clear(
        job.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, job.from.width(), job.from.height(),
        reinterpret_cast<uint32_t*>(const_cast<uchar*>(job.from.constBits())), int(job.from.bytesPerLine()));
    // Written as a8r8g8b8 so that the alpha byte is stored as 0xff, as Qt's RGB32 requires
    // (pixman's x8r8g8b8 stores zero there). The stripes write disjoint rows.
    pixman_image_t* dst =
        pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, job.out.width(), job.out.height(),
                                          reinterpret_cast<uint32_t*>(job.outBits), int(job.out.bytesPerLine()));
    const bool ok = src && dst;
    if (ok) {
        pixman_image_set_transform(src, &job.transform);
        pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, job.params.constData(), job.params.size());
        pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
        pixman_image_composite32(job.opaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, src, nullptr, dst, job.inside.x(),
                                 job.inside.y() + first, 0, 0, job.outOffset.x(), job.outOffset.y() + first,
                                 job.inside.width(), count);
    }
    if (src)
        pixman_image_unref(src);
    if (dst)
        pixman_image_unref(dst);
    return ok;
}

// Runs a prepared job: rows in stripes, one per thread when `threaded` (each pixel
// depends only on the source, so the result is the same however it is split).
QImage runJob(Job& job, bool threaded)
{
    const qint64 pixels = qint64(job.inside.width()) * job.inside.height();
    const int stripes = !threaded
        ? 1
        : int(std::clamp<qint64>(pixels / kPixelsPerStripe, 1,
                                 std::min(job.inside.height(), stripePool().maxThreadCount() + 1)));
    std::atomic<bool> ok { true };
    QSemaphore finished;
    auto stripe = [&](int i) {
        const int first = job.inside.height() * i / stripes;
        const int last = job.inside.height() * (i + 1) / stripes;
        if (!compositeRows(job, first, last - first))
            ok = false;
    };
    for (int i = 1; i < stripes; ++i)
        stripePool().start(
            [&stripe, &finished, i] {
                stripe(i);
                finished.release();
            },
            kStripePriority);
    stripe(0);
    finished.acquire(stripes - 1);
    return ok ? job.out : QImage();
}

// Makes the job's source and output; false when either cannot be made.
bool prepareJob(Job& job, const QImage& source, const QRect& part, const QRect& targetRect)
{
    job.from = readableSource(source);
    job.opaque = job.from.format() == QImage::Format_RGB32;
    job.out = QImage(part.size(), QImage::Format_RGB32);
    if (job.from.isNull() || job.out.isNull())
        return false;
    job.outBits = job.out.bits();
    job.inside = part & targetRect;
    job.outOffset = job.inside.topLeft() - part.topLeft();
    if (!job.opaque || job.inside != part)
        job.out.fill(Qt::white);
    return true;
}

// The fixed-point step from one target pixel to the next, in source pixels (16.16).
pixman_fixed_t fixedStep(int sourceLength, int targetLength)
{
    return pixman_fixed_t(std::lround(double(sourceLength) / targetLength * 65536.0));
}

} // namespace

QThreadPool& bicubicThreads()
{
    static StripePool pool;
    return pool;
}

QImage bicubicScaled(const QImage& source, const QSize& target, const QRect& part)
{
    if (source.isNull() || target.isEmpty() || part.isEmpty() || !addressable(source.size()) || !addressable(target)
        || !addressable(part.size()))
        return QImage();
    Job job;
    if (!prepareJob(job, source, part, QRect(QPoint(0, 0), target)))
        return QImage();
    if (job.inside.isEmpty())
        return job.out;

    // The transform maps target coordinates to source coordinates: the whole source onto
    // the whole target, pixel centres at half-integers (plus the half phase, see above).
    const double scaleX = double(job.from.width()) / target.width();
    const double scaleY = double(job.from.height()) / target.height();
    pixman_transform_init_scale(&job.transform, fixedStep(job.from.width(), target.width()),
                                fixedStep(job.from.height(), target.height()));
    job.transform.matrix[0][2] = kHalfPhase;
    job.transform.matrix[1][2] = kHalfPhase;
    job.params = convolutionParams(scaleX, scaleY);
    return runJob(job, true);
}

BicubicAxis bicubicAxis(int sourceLength, int targetLength, int first, int count)
{
    BicubicAxis axis;
    if (sourceLength <= 0 || targetLength < sourceLength || targetLength > kBicubicMaxSide || count <= 0)
        return axis;
    // What pixman does with the transform above: the target pixel's centre, scaled with
    // the fractional half rounded, moved by the half phase; then only its phase counts.
    const qint64 step = fixedStep(sourceLength, targetLength);
    const qint64 centre = (step + 1) / 2 + kHalfPhase;
    // An enlarging kernel has 4 taps, the first 1.5 pixels before the sample's phase middle.
    constexpr qint64 reach = ((4 << 16) - pixman_fixed_1) >> 1;
    const auto firstTap = [&](qint64 quantised) {
        return int(((quantised << (16 - kPhaseBits)) + (pixman_fixed_1 >> (kPhaseBits + 1)) - 1 - reach) >> 16);
    };
    axis.pixel.resize(count);
    axis.phase.resize(count);
    for (int i = 0; i < count; ++i) {
        const qint64 quantised = (step * (first + i) + centre) >> (16 - kPhaseBits);
        axis.pixel[i] = int(quantised >> kPhaseBits);
        axis.phase[i] = int(quantised & ((1 << kPhaseBits) - 1));
        if (i == 0)
            axis.firstTap = firstTap(quantised);
        if (i == count - 1)
            axis.lastTap = firstTap(quantised) + 3;
    }
    return axis;
}

QImage bicubicAtPhase(const QImage& source, int phaseX, int phaseY, const QRect& part)
{
    const int phases = 1 << kPhaseBits;
    if (source.isNull() || part.isEmpty() || !addressable(source.size()) || phaseX < 0 || phaseX >= phases || phaseY < 0
        || phaseY >= phases)
        return QImage();
    Job job;
    if (!prepareJob(job, source, part, QRect(QPoint(0, 0), source.size())))
        return QImage();
    if (job.inside.isEmpty())
        return job.out;
    // One to one, moved so that the sample of pixel x falls at x's phase `phaseX`: its
    // centre lies half a pixel in, which is phase phases / 2.
    const int phaseSize = pixman_fixed_1 >> kPhaseBits;
    pixman_transform_init_identity(&job.transform);
    job.transform.matrix[0][2] = (phaseX - phases / 2) * phaseSize;
    job.transform.matrix[1][2] = (phaseY - phases / 2) * phaseSize;
    job.params = convolutionParams(1.0, 1.0);
    return runJob(job, false);
}
