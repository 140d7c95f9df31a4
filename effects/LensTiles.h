#pragma once

#include <QImage>
#include <QVector>

#include <memory>

class QPoint;

struct LensTileStore;

// The enlarged squares of one magnifier lens (one desktop picture, one lens size, one
// zoom), cut from tiles of the desktop resampled at the subpixel phases the lens uses,
// made once on worker threads and reused as the lens moves over them.
//
// A lens pixel depends only on the source pixel its sample falls on and that sample's
// phase. The enlargement of a piece puts the samples of every lens column at the same
// phases wherever the piece lies, so the lens is the same few resampled copies of the
// desktop, interleaved, whatever the pointer's position: at zoom 2 two phases per axis,
// at zoom 3 three to six (fixed-point steps drift); beyond kMaxPhasePairs no tiles.
class LensTiles
{
public:
    // More phase pairs than this cost more than computing every lens afresh: the tiles
    // hold that many resampled pixels per desktop pixel, and a sweep over the screen's
    // middle would need more of them than kBudget allows (the largest lens at zoom 3
    // has 6 x 6, some 110 MB for a circle of radius 300).
    static constexpr int kMaxPhasePairs = 16;
    // A lens that needs at most this many tiles not made yet makes them itself.
    static constexpr int kMadeAtOnce = 4;
    // Tiles beyond this many bytes are dropped, the least recently used first.
    static constexpr qint64 kBudget = qint64(64) << 20;

    LensTiles(const QImage& desktop, int size, double zoom);
    ~LensTiles();
    LensTiles(const LensTiles&) = delete;
    LensTiles& operator=(const LensTiles&) = delete;

    // Whether this size and zoom can be served from tiles.
    bool usable() const { return store != nullptr; }
    bool matches(const QImage& desktop, int size, double zoom) const;

    // The size x size middle of the enlarged piece whose top-left corner lies at `corner`
    // of the desktop picture (the piece inside it): the pixels scaleImagePart() gives for
    // it. Up to kMadeAtOnce tiles it lacks are made on the calling thread; with more, a
    // null image, and asking starts them on the workers, as it does the tiles around it.
    // `reuse`, when of the lens's size, RGB32 and not shared, is written over (only when
    // the crop is made) instead of a new image.
    QImage crop(const QPoint& corner, QImage&& reuse = QImage());
    // Blocks until every tile asked for so far is made (for tests and benchmarks).
    void waitForTiles();
    qint64 bytes() const;

private:
    struct Axis
    {
        QVector<int> phases; // the distinct phases, ascending
        QVector<int> offset; // per lens pixel: piece pixel * phases + phase index
        int tile = 0;        // desktop pixels per tile
    };
    static bool makeAxis(int size, int zoomed, int middle, Axis& axis);

    const qint64 desktopKey;
    const int size;
    const double zoom;
    Axis x;
    Axis y;
    std::shared_ptr<LensTileStore> store;
    quint64 uses = 0;
};
