#include "effects/LensTiles.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QThreadPool>
#include <QWaitCondition>

#include <cstddef>

#include <algorithm>
#include <utility>

#include "effects/ScreenCapture.h"
#include "platform/BicubicScaler.h"

namespace {

// Tiles are made on the scaler's threads, never on the GUI thread.
QThreadPool& tilePool() { return bicubicThreads(); }

quint64 tileKey(int column, int row) { return (quint64(quint32(column)) << 32) | quint32(row); }

} // namespace

// What the workers share with the lens; it outlives a lens put away while they run.
struct LensTileStore
{
    struct Tile
    {
        QImage pixels; // (tile x phases) per axis, interleaved: pixel * phases + phase index
        quint64 lastUse = 0;
    };

    QImage desktop;
    QVector<int> phasesX;
    QVector<int> phasesY;
    int tileWidth = 0; // in desktop pixels
    int tileHeight = 0;

    QMutex mutex;           // guards everything below
    QWaitCondition settled; // woken whenever a tile is no longer pending
    QHash<quint64, Tile> tiles;
    QHash<quint64, bool> pending;
    qint64 bytes = 0;
    bool cancelled = false;

    void settle(quint64 key)
    {
        pending.remove(key);
        settled.wakeAll();
    }

    int columns() const { return (desktop.width() + tileWidth - 1) / tileWidth; }
    int rows() const { return (desktop.height() + tileHeight - 1) / tileHeight; }

    // Runs on a worker: every phase pair of the tile's desktop block, interleaved.
    QImage make(int column, int row) const
    {
        const QRect block = QRect(column * tileWidth, row * tileHeight, tileWidth, tileHeight) & desktop.rect();
        const int nx = phasesX.size();
        const int ny = phasesY.size();
        QImage out(block.width() * nx, block.height() * ny, QImage::Format_RGB32);
        if (out.isNull())
            return out;
        for (int py = 0; py < ny; ++py) {
            for (int px = 0; px < nx; ++px) {
                const QImage plane = bicubicAtPhase(desktop, phasesX[px], phasesY[py], block);
                if (plane.isNull())
                    return QImage();
                for (int line = 0; line < block.height(); ++line) {
                    const auto* from = reinterpret_cast<const QRgb*>(plane.constScanLine(line));
                    auto* to = reinterpret_cast<QRgb*>(out.scanLine(line * ny + py)) + px;
                    for (int i = 0; i < block.width(); ++i)
                        to[std::ptrdiff_t(i) * nx] = from[i];
                }
            }
        }
        return out;
    }
};

bool LensTiles::makeAxis(int size, int zoomed, int middle, Axis& axis)
{
    const BicubicAxis samples = bicubicAxis(size, zoomed, middle, size);
    // The kernel must stay inside the piece: there the piece's extended edges and the
    // desktop around it would differ.
    if (samples.pixel.size() != size || samples.firstTap < 0 || samples.lastTap >= size)
        return false;
    for (int phase : samples.phase) {
        if (!axis.phases.contains(phase)) {
            if (axis.phases.size() == kMaxPhasePairs)
                return false;
            axis.phases.append(phase);
        }
    }
    std::sort(axis.phases.begin(), axis.phases.end());
    axis.offset.resize(size);
    for (int i = 0; i < size; ++i)
        axis.offset[i] = samples.pixel[i] * axis.phases.size() + int(axis.phases.indexOf(samples.phase[i]));
    // About 128 x 128 resampled pixels a tile: small enough to make in a millisecond or
    // two at zoom 2, large enough that a lens needs few of them.
    axis.tile = std::max(8, 128 / int(axis.phases.size()));
    return true;
}

LensTiles::LensTiles(const QImage& desktop, int lensSize, double lensZoom)
    : desktopKey(desktop.cacheKey())
    , size(lensSize)
    , zoom(lensZoom)
{
    if (desktop.isNull() || desktop.format() != QImage::Format_RGB32 || size <= 0)
        return;
    const QSize zoomed = scaledSize(QSize(size, size), zoom);
    if (zoomed.isEmpty())
        return;
    if (!makeAxis(size, zoomed.width(), zoomed.width() / 2 - size / 2, x)
        || !makeAxis(size, zoomed.height(), zoomed.height() / 2 - size / 2, y)
        || x.phases.size() * y.phases.size() > kMaxPhasePairs)
        return;
    store = std::make_shared<LensTileStore>();
    store->desktop = desktop;
    store->phasesX = x.phases;
    store->phasesY = y.phases;
    store->tileWidth = x.tile;
    store->tileHeight = y.tile;
}

LensTiles::~LensTiles()
{
    if (!store)
        return;
    {
        QMutexLocker lock(&store->mutex);
        store->cancelled = true;
    }
    // Tiles being made finish into a store nobody reads; those not started do nothing.
    // Waiting here frees the desktop picture and the tiles before the caller moves on.
    waitForTiles();
}

bool LensTiles::matches(const QImage& desktop, int lensSize, double lensZoom) const
{
    return desktop.cacheKey() == desktopKey && lensSize == size && lensZoom == zoom;
}

// The steps under the store's one lock (find, request, the ring, eviction) share the grid
// and the lock; they stay together until the lens's owner splits them.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
QImage LensTiles::crop(const QPoint& corner, QImage&& reuse)
{
    if (!store)
        return QImage();
    const int nx = x.phases.size();
    const int ny = y.phases.size();
    const int tileColumns = x.tile * nx; // resampled pixels per tile
    const int tileRows = y.tile * ny;
    const int firstColumn = corner.x() * nx;
    const int firstRow = corner.y() * ny;
    const int c0 = (firstColumn + x.offset.first()) / tileColumns;
    const int c1 = (firstColumn + x.offset.last()) / tileColumns;
    const int r0 = (firstRow + y.offset.first()) / tileRows;
    const int r1 = (firstRow + y.offset.last()) / tileRows;
    const int across = c1 - c0 + 1;

    QVector<QImage> grid(across * (r1 - r0 + 1));
    bool ready = true;
    {
        QMutexLocker lock(&store->mutex);
        ++uses;
        const auto ask = [&](int c, int r, int priority) {
            const quint64 key = tileKey(c, r);
            if (store->tiles.contains(key) || store->pending.contains(key))
                return;
            store->pending.insert(key, true);
            std::shared_ptr<LensTileStore> shared = store;
            tilePool().start(
                [shared, c, r, key] {
                    {
                        QMutexLocker check(&shared->mutex);
                        if (shared->cancelled) {
                            shared->settle(key);
                            return;
                        }
                    }
                    const QImage pixels = shared->make(c, r);
                    QMutexLocker done(&shared->mutex);
                    shared->settle(key);
                    if (!shared->cancelled && !pixels.isNull()) {
                        shared->tiles.insert(key, { pixels, 0 });
                        shared->bytes += pixels.sizeInBytes();
                    }
                },
                priority);
        };
        // The tiles this lens needs: a few missing ones (a lens moving onto them) are made
        // here at once, which costs less than the lens afresh; many (the first lens, a new
        // size) are asked for and the lens is computed afresh meanwhile.
        QVector<QPoint> missing;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (!store->tiles.contains(tileKey(c, r)))
                    missing.append(QPoint(c, r));
        if (missing.size() > kMadeAtOnce) {
            ready = false;
            for (const QPoint& t : qAsConst(missing))
                ask(t.x(), t.y(), 1);
        } else {
            for (const QPoint& t : qAsConst(missing)) {
                const quint64 key = tileKey(t.x(), t.y());
                if (store->pending.contains(key))
                    continue; // a worker is making it: waited for below
                store->pending.insert(key, true);
                lock.unlock();
                const QImage pixels = store->make(t.x(), t.y());
                lock.relock();
                store->settle(key);
                if (!pixels.isNull()) {
                    store->tiles.insert(key, { pixels, 0 });
                    store->bytes += pixels.sizeInBytes();
                }
            }
            for (const QPoint& t : qAsConst(missing))
                while (store->pending.contains(tileKey(t.x(), t.y())))
                    store->settled.wait(&store->mutex);
        }
        for (int r = r0; ready && r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                auto found = store->tiles.find(tileKey(c, r));
                if (found == store->tiles.end()) {
                    ready = false; // could not be made
                    break;
                }
                found->lastUse = uses;
                grid[(r - r0) * across + (c - c0)] = found->pixels;
            }
        }
        // The ring around the lens, so that the next moves find their tiles made.
        for (int r = std::max(0, r0 - 1); r <= std::min(store->rows() - 1, r1 + 1); ++r)
            for (int c = std::max(0, c0 - 1); c <= std::min(store->columns() - 1, c1 + 1); ++c)
                if (r < r0 || r > r1 || c < c0 || c > c1)
                    ask(c, r, 0);
        // Over budget: the least recently used go, never one this lens needs.
        while (store->bytes > kBudget) {
            auto oldest = store->tiles.end();
            for (auto t = store->tiles.begin(); t != store->tiles.end(); ++t)
                if (t->lastUse != uses && (oldest == store->tiles.end() || t->lastUse < oldest->lastUse))
                    oldest = t;
            if (oldest == store->tiles.end())
                break;
            store->bytes -= oldest->pixels.sizeInBytes();
            store->tiles.erase(oldest);
        }
    }
    if (!ready)
        return QImage();

    // The lens's columns in runs that lie in one tile; a run whose columns follow each
    // other there (every one at zoom 2) is one copy, the others a gather.
    struct Run
    {
        int tile, first, count;
        bool contiguous;
    };
    QVector<Run> runs;
    QVector<int> within(size);
    for (int i = 0; i < size; ++i) {
        const int column = firstColumn + x.offset[i];
        const int tile = column / tileColumns - c0;
        within[i] = column % tileColumns;
        if (runs.isEmpty() || runs.last().tile != tile)
            runs.append({ tile, i, 0, true });
        Run& run = runs.last();
        if (run.count > 0 && within[i] != within[i - 1] + 1)
            run.contiguous = false;
        ++run.count;
    }
    QImage out = reuse.size() == QSize(size, size) && reuse.format() == QImage::Format_RGB32 && reuse.isDetached()
        ? std::move(reuse)
        : QImage(size, size, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    for (int j = 0; j < size; ++j) {
        const int row = firstRow + y.offset[j];
        const int tileRow = row / tileRows - r0;
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(j));
        for (const Run& run : runs) {
            const auto* line =
                reinterpret_cast<const QRgb*>(grid[tileRow * across + run.tile].constScanLine(row % tileRows));
            if (run.contiguous) {
                std::copy_n(line + within[run.first], run.count, to + run.first);
                continue;
            }
            for (int i = run.first; i < run.first + run.count; ++i)
                to[i] = line[within[i]];
        }
    }
    return out;
}

void LensTiles::waitForTiles()
{
    if (!store)
        return;
    QMutexLocker lock(&store->mutex);
    while (!store->pending.isEmpty())
        store->settled.wait(&store->mutex);
}

qint64 LensTiles::bytes() const
{
    if (!store)
        return 0;
    QMutexLocker lock(&store->mutex);
    return store->bytes;
}
