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
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VORN_ENLARGE_AVX2 1
#endif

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

QVector<pixman_fixed_t> makeConvolutionParams(double scaleX, double scaleY)
{
    QVector<pixman_fixed_t> params { 0, 0, pixman_int_to_fixed(kPhaseBits), pixman_int_to_fixed(kPhaseBits) };
    params[0] = pixman_int_to_fixed(appendAxis(params, scaleX));
    params[1] = pixman_int_to_fixed(appendAxis(params, scaleY));
    return params;
}

QVector<pixman_fixed_t> convolutionParams(double scaleX, double scaleY)
{
    // Enlarging, the kernel does not widen: one set of tables serves every enlargement
    // (a lens's move would otherwise evaluate 2 x 256 x 4 weights afresh).
    if (scaleX <= 1.0 && scaleY <= 1.0) {
        static const QVector<pixman_fixed_t> enlarging = makeConvolutionParams(1.0, 1.0);
        return enlarging;
    }
    return makeConvolutionParams(scaleX, scaleY);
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
// Computed here a pixel costs a twentieth of that: the largest lens takes a couple of
// milliseconds on one thread, shared out in a few stripes (each one handed to another
// thread costs a wake-up).
constexpr qint64 kEnlargedPerStripe = 131072;

// Threads of our own, so that a busy global pool never holds up a scaling; with the
// calling thread, which takes a stripe too, one per core.
struct StripePool : QThreadPool
{
    StripePool() { setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1)); }
};

QThreadPool& stripePool() { return bicubicThreads(); }

// A stripe goes before any other work queued on the scaler's threads: its caller waits.
constexpr int kStripePriority = 100;

struct Enlargement;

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
    const Enlargement* enlargement = nullptr; // set: computed here, not by pixman
};

// An enlargement of an opaque picture is computed here rather than by pixman, whose
// general convolution evaluates every weight of every tap afresh for each pixel (some 900
// instructions a pixel). The arithmetic is pixman's, step for step, so the pixels are the
// same: the sample's 16.16 position as the transform gives it, moved to the middle of its
// phase; four taps from 1.5 pixels before it, edge pixels extended; each tap's weight the
// product of the two axes' 16.16 weights, rounded to 16.16; the sums rounded, clamped.
constexpr int kTaps = 4;

// Where the target pixels [from, from + count) of one axis sample the source.
struct EnlargeAxis
{
    std::vector<int> first; // the first of the four source pixels read, before extending the edges
    std::vector<int> phase; // its phase, 0..255
};

EnlargeAxis enlargeAxis(pixman_fixed_t step, int from, int count)
{
    // As pixman transforms a pixel centre: the half of the fractional step rounded up.
    const qint64 centre = (qint64(step) + 1) / 2 + kHalfPhase;
    constexpr int shift = 16 - kPhaseBits;
    constexpr int reach = ((kTaps << 16) - pixman_fixed_1) >> 1;
    EnlargeAxis axis;
    axis.first.resize(count);
    axis.phase.resize(count);
    for (int i = 0; i < count; ++i) {
        // Inside 32 bits: an enlarging step is at most one and a side at most bicubicMaxSide.
        const auto v = pixman_fixed_t(qint64(step) * (from + i) + centre);
        const pixman_fixed_t middle = pixman_fixed_t((unsigned(v) >> shift) << shift) + ((1 << shift) >> 1);
        axis.phase[i] = (middle & 0xffff) >> shift;
        axis.first[i] = (middle - pixman_fixed_e - reach) >> 16;
    }
    return axis;
}

struct Enlargement
{
    EnlargeAxis x;                            // for the columns of job.inside
    EnlargeAxis y;                            // for its rows
    std::vector<int> phaseSlot;               // per column: its phase's place in phasesX
    std::vector<int> phasesX;                 // the distinct phases of the columns
    const pixman_fixed_t* weightsX = nullptr; // kTaps weights per phase, as in job.params
    const pixman_fixed_t* weightsY = nullptr;
    const BicubicRows* rows = nullptr; // when set, only these columns of each row
};

// Calls compute(from, to) for each run of the job's row j to compute: the whole row, or
// the run `rows` names for it, less its kept stretch but for the columns to redo there.
template <typename Compute>
void forEachRun(const Job& job, int j, Compute&& compute)
{
    const int columns = job.inside.width();
    const BicubicRows* rows = job.enlargement->rows;
    const int row = j + job.outOffset.y();
    if (!rows || row >= rows->from.size() || row >= rows->to.size()) {
        compute(0, columns);
        return;
    }
    const int dx = job.outOffset.x();
    const int from = std::clamp(rows->from[row] - dx, 0, columns);
    const int to = std::clamp(rows->to[row] - dx, from, columns);
    int keptFrom = to;
    int keptTo = to;
    if (row < rows->keptFrom.size() && row < rows->keptTo.size()) {
        keptFrom = std::clamp(rows->keptFrom[row] - dx, from, to);
        keptTo = std::clamp(rows->keptTo[row] - dx, keptFrom, to);
    }
    if (keptFrom == keptTo) {
        compute(from, to);
        return;
    }
    compute(from, keptFrom);
    const int* redo = std::lower_bound(rows->redo.cbegin(), rows->redo.cend(), keptFrom + dx);
    const int* end = rows->redo.cend();
    while (redo != end && *redo - dx < keptTo) {
        const int first = *redo - dx;
        int last = first + 1;
        for (++redo; redo != end && *redo - dx == last && last < keptTo; ++redo)
            ++last;
        compute(first, last);
    }
    compute(keptTo, to);
}

// How many pixels the job computes.
qint64 computedPixels(const Job& job)
{
    if (!job.enlargement || !job.enlargement->rows)
        return qint64(job.inside.width()) * job.inside.height();
    qint64 total = 0;
    for (int j = 0; j < job.inside.height(); ++j)
        forEachRun(job, j, [&](int from, int to) { total += to - from; });
    return total;
}

// The 4 x 4 weights of one phase pair, as pixman rounds their products.
void tapWeights(const pixman_fixed_t* wx, const pixman_fixed_t* wy, int32_t* out)
{
    for (int t = 0; t < kTaps; ++t)
        for (int s = 0; s < kTaps; ++s)
            out[t * kTaps + s] = int32_t((qint64(wx[s]) * wy[t] + 0x8000) >> 16);
}

uint32_t clampedChannel(int32_t total, int shift)
{
    return uint32_t(std::clamp((total + 0x8000) >> 16, 0, 0xff)) << shift;
}

// The rows' four source lines, edges extended.
void tapLines(const QImage& from, int first, const uchar** lines)
{
    for (int t = 0; t < kTaps; ++t)
        lines[t] = from.constScanLine(std::clamp(first + t, 0, from.height() - 1));
}

// The four source pixels of a column in one line, edges extended.
void tapPixels(const uint32_t* line, int first, int width, uint32_t* out)
{
    for (int s = 0; s < kTaps; ++s)
        out[s] = line[std::clamp(first + s, 0, width - 1)];
}

// One target pixel from the four lines' four source pixels from `first` on, edges extended.
uint32_t plainPixel(const uchar* const* lines, int first, int width, const int32_t* f)
{
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
    for (int t = 0; t < kTaps; ++t) {
        uint32_t p[kTaps];
        tapPixels(reinterpret_cast<const uint32_t*>(lines[t]), first, width, p);
        for (int s = 0; s < kTaps; ++s) {
            r += int32_t(qRed(p[s])) * f[t * kTaps + s];
            g += int32_t(qGreen(p[s])) * f[t * kTaps + s];
            b += int32_t(qBlue(p[s])) * f[t * kTaps + s];
        }
    }
    return 0xff000000u | clampedChannel(r, 16) | clampedChannel(g, 8) | clampedChannel(b, 0);
}

void enlargeRowsPlain(const Job& job, int firstRow, int count)
{
    const Enlargement& e = *job.enlargement;
    const int width = job.from.width();
    constexpr size_t perPhase = size_t(kTaps) * kTaps;
    std::vector<int32_t> weights(e.phasesX.size() * perPhase);
    for (int j = firstRow; j < firstRow + count; ++j) {
        const pixman_fixed_t* wy = e.weightsY + std::ptrdiff_t(e.y.phase[j]) * kTaps;
        for (size_t k = 0; k < e.phasesX.size(); ++k)
            tapWeights(e.weightsX + std::ptrdiff_t(e.phasesX[k]) * kTaps, wy, &weights[k * perPhase]);
        const uchar* lines[kTaps];
        tapLines(job.from, e.y.first[j], lines);
        auto* out = reinterpret_cast<uint32_t*>(job.outBits + qsizetype(job.outOffset.y() + j) * job.out.bytesPerLine())
            + job.outOffset.x();
        forEachRun(job, j, [&](int from, int to) {
            for (int i = from; i < to; ++i)
                out[i] = plainPixel(lines, e.x.first[i], width, &weights[size_t(e.phaseSlot[i]) * perPhase]);
        });
    }
}

#ifdef VORN_ENLARGE_AVX2
// Two pixels' channels of one line, times their two taps' weights.
__attribute__((target("avx2"))) inline __m256i linePart(const uint32_t* p, const __m256i* f)
{
    const __m256i pixels = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    return _mm256_mullo_epi32(pixels, _mm256_load_si256(f));
}

// One target pixel from its four lines' four source pixels each.
__attribute__((target("avx2"))) inline uint32_t enlargedPixel(const uint32_t* l0, const uint32_t* l1,
                                                              const uint32_t* l2, const uint32_t* l3, const __m256i* f)
{
    const __m256i a = _mm256_add_epi32(linePart(l0, f), linePart(l0 + 2, f + 1));
    const __m256i b = _mm256_add_epi32(linePart(l1, f + 2), linePart(l1 + 2, f + 3));
    const __m256i c = _mm256_add_epi32(linePart(l2, f + 4), linePart(l2 + 2, f + 5));
    const __m256i d = _mm256_add_epi32(linePart(l3, f + 6), linePart(l3 + 2, f + 7));
    const __m256i sum = _mm256_add_epi32(_mm256_add_epi32(a, b), _mm256_add_epi32(c, d));
    __m128i total = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    total = _mm_srai_epi32(_mm_add_epi32(total, _mm_set1_epi32(0x8000)), 16);
    total = _mm_packus_epi16(_mm_packs_epi32(total, total), total);
    return 0xff000000u | uint32_t(_mm_cvtsi128_si32(total));
}

// The columns [from, to) of one row, whose taps all lie inside the source's lines. A
// function of its own (not a lambda), so that the pixel's instructions are inlined here.
__attribute__((target("avx2"))) void enlargedRun(const uint32_t* const* l, const int* firsts, const int* slot,
                                                 const __m256i* rowWeights, uint32_t* out, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const int first = firsts[i];
        out[i] = enlargedPixel(l[0] + first, l[1] + first, l[2] + first, l[3] + first,
                               rowWeights + std::ptrdiff_t(slot[i]) * kTaps * 2);
    }
}

// The same sums, a pixel's four channels at a time in 32-bit lanes: for each of the four
// lines, two pixels' channels times their two weights per instruction.
__attribute__((target("avx2"))) void enlargeRowsAvx2(const Job& job, int firstRow, int count)
{
    const Enlargement& e = *job.enlargement;
    const int width = job.from.width();
    const int columns = job.inside.width();
    // Per phase of the row's columns and per line: [w0 x4, w1 x4] and [w2 x4, w3 x4].
    struct alignas(32) Lanes
    {
        int32_t lane[8];
    };
    std::vector<Lanes> weights(e.phasesX.size() * kTaps * 2);
    const __m256i spread0 = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i spread1 = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    // The columns whose four taps all lie inside the source: the first increases with
    // the column, so they are one run between the edges.
    const int* firsts = e.x.first.data();
    const int* slot = e.phaseSlot.data();
    const int insideFrom = int(std::find_if(firsts, firsts + columns, [](int f) { return f >= 0; }) - firsts);
    const int insideTo =
        int(std::find_if(firsts + insideFrom, firsts + columns, [&](int f) { return f + kTaps > width; }) - firsts);
    for (int j = firstRow; j < firstRow + count; ++j) {
        const pixman_fixed_t* wy = e.weightsY + std::ptrdiff_t(e.y.phase[j]) * kTaps;
        for (size_t k = 0; k < e.phasesX.size(); ++k) {
            alignas(32) int32_t f[kTaps * kTaps];
            tapWeights(e.weightsX + std::ptrdiff_t(e.phasesX[k]) * kTaps, wy, f);
            for (int t = 0; t < kTaps; ++t) {
                const __m256i line = _mm256_castsi128_si256(
                    _mm_load_si128(reinterpret_cast<const __m128i*>(f + std::ptrdiff_t(t) * kTaps)));
                auto* to = reinterpret_cast<__m256i*>(&weights[(k * kTaps + t) * 2]);
                _mm256_store_si256(to, _mm256_permutevar8x32_epi32(line, spread0));
                _mm256_store_si256(to + 1, _mm256_permutevar8x32_epi32(line, spread1));
            }
        }
        const uchar* lines[kTaps];
        tapLines(job.from, e.y.first[j], lines);
        const uint32_t* l[kTaps];
        for (int t = 0; t < kTaps; ++t)
            l[t] = reinterpret_cast<const uint32_t*>(lines[t]);
        const auto* rowWeights = reinterpret_cast<const __m256i*>(weights.data());
        auto* out = reinterpret_cast<uint32_t*>(job.outBits + qsizetype(job.outOffset.y() + j) * job.out.bytesPerLine())
            + job.outOffset.x();
        const auto edge = [&](int i) {
            uint32_t extended[kTaps * kTaps];
            for (int t = 0; t < kTaps; ++t)
                tapPixels(reinterpret_cast<const uint32_t*>(lines[t]), firsts[i], width,
                          extended + std::ptrdiff_t(t) * kTaps);
            out[i] = enlargedPixel(extended, extended + 4, extended + 8, extended + 12,
                                   rowWeights + std::ptrdiff_t(slot[i]) * kTaps * 2);
        };
        forEachRun(job, j, [&](int from, int to) {
            for (int i = from; i < std::min(insideFrom, to); ++i)
                edge(i);
            enlargedRun(l, firsts, slot, rowWeights, out, std::max(from, insideFrom), std::min(to, insideTo));
            for (int i = std::max({ from, insideFrom, insideTo }); i < to; ++i)
                edge(i);
        });
    }
}
#endif

void enlargeRows(const Job& job, int first, int count)
{
#ifdef VORN_ENLARGE_AVX2
    // VORN_SCALER_PLAIN=1 checks the plain kernel on a processor with AVX2.
    static const bool avx2 = __builtin_cpu_supports("avx2") && !qEnvironmentVariableIsSet("VORN_SCALER_PLAIN");
    if (avx2) {
        enlargeRowsAvx2(job, first, count);
        return;
    }
#endif
    enlargeRowsPlain(job, first, count);
}

// Computes rows [first, first + count) of job.inside into job.out. pixman images keep
// state they update on use, so every stripe wraps the shared pixels in images of its own.
bool compositeRows(const Job& job, int first, int count)
{
    if (job.enlargement) {
        enlargeRows(job, first, count);
        return true;
    }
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
    const qint64 pixels = computedPixels(job);
    const qint64 perStripe = job.enlargement ? kEnlargedPerStripe : kPixelsPerStripe;
    const int stripes = !threaded
        ? 1
        : int(std::clamp<qint64>(pixels / perStripe, 1,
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
// `reuse`, when of part's size and format and not shared, is written over instead of
// allocating another (a lens's megabytes would otherwise be mapped afresh every move).
bool prepareJob(Job& job, const QImage& source, const QRect& part, const QRect& targetRect, QImage&& reuse = QImage())
{
    job.from = readableSource(source);
    job.opaque = job.from.format() == QImage::Format_RGB32;
    if (reuse.size() == part.size() && reuse.format() == QImage::Format_RGB32 && reuse.isDetached())
        job.out = std::move(reuse);
    else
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

namespace {

QImage scaled(const QImage& source, const QSize& target, const QRect& part, bool ownEnlargement, QImage&& reuse,
              const BicubicRows* rows)
{
    if (source.isNull() || target.isEmpty() || part.isEmpty() || !addressable(source.size()) || !addressable(target)
        || !addressable(part.size()))
        return QImage();
    Job job;
    if (!prepareJob(job, source, part, QRect(QPoint(0, 0), target), std::move(reuse)))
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
    Enlargement enlargement;
    if (ownEnlargement && job.opaque && scaleX <= 1.0 && scaleY <= 1.0) {
        // Enlarging, an axis's kernel has 4 taps: pixman's tables for the weights serve.
        enlargement.x = enlargeAxis(job.transform.matrix[0][0], job.inside.x(), job.inside.width());
        enlargement.y = enlargeAxis(job.transform.matrix[1][1], job.inside.y(), job.inside.height());
        int placeOf[1 << kPhaseBits];
        std::fill(std::begin(placeOf), std::end(placeOf), -1);
        enlargement.phaseSlot.reserve(enlargement.x.phase.size());
        for (int phase : enlargement.x.phase) {
            if (placeOf[phase] < 0) {
                placeOf[phase] = int(enlargement.phasesX.size());
                enlargement.phasesX.push_back(phase);
            }
            enlargement.phaseSlot.push_back(placeOf[phase]);
        }
        enlargement.weightsX = job.params.constData() + 4;
        enlargement.weightsY = enlargement.weightsX + (kTaps << kPhaseBits);
        enlargement.rows = rows;
        job.enlargement = &enlargement;
    }
    return runJob(job, true);
}

} // namespace

QImage bicubicScaled(const QImage& source, const QSize& target, const QRect& part, QImage&& reuse,
                     const BicubicRows* rows)
{
    return scaled(source, target, part, true, std::move(reuse), rows);
}

QImage bicubicScaledByPixman(const QImage& source, const QSize& target, const QRect& part)
{
    return scaled(source, target, part, false, QImage(), nullptr);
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
