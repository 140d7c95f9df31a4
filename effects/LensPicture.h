#pragma once

#include <QImage>
#include <QRegion>

#include <memory>

class LensTiles;
struct LensReuse;
struct LensShape;
class QPoint;

// The magnifier's lens, apart from its windows so that it can be measured and checked
// on its own.

// The enlarged, circular lens of diameter `size` for a pointer at `global`, relative to the
// capture's desktopOrigin() (the global position itself unless a screen lies at negative
// coordinates):
// the size x size square of the desktop picture centred on the pointer (the picture has
// the capture's 400-pixel border, so the square lies inside it for every on-screen point),
// enlarged bicubically by `zoom`, its middle size x size cut out, filled into a circle with
// a 1-pixel black outline, with the arrow picture at the centre when `cursor` is set.
// Transparent outside the circle (premultiplied ARGB). A null picture or a square not
// inside the picture gives a lens of plain white.
QImage lensPicture(const QImage& desktop, const QPoint& global, int size, double zoom, bool cursor);

// The part of a lens of diameter `size` (in the pixels it is shown at) that is opaque
// whatever it shows, even shown scaled: bands inside its circle, clear of the edge.
QRegion lensOpaqueArea(int size);

// The lens pictures of one shown magnifier: the same pixels as lensPicture(), with the
// enlarged squares cut from tiles kept for the desktop picture, size and zoom of the last
// call, so that a moving lens costs a copy rather than a bicubic enlargement. Until the
// tiles under the lens are made (on worker threads) a lens is computed directly.
class LensPictureCache
{
public:
    LensPictureCache();
    ~LensPictureCache();
    LensPictureCache(const LensPictureCache&) = delete;
    LensPictureCache& operator=(const LensPictureCache&) = delete;

    QImage picture(const QImage& desktop, const QPoint& global, int size, double zoom, bool cursor);
    // Drops the tiles (and the desktop picture they hold) and the pictures kept for reuse
    // (not the lens's shape, a few kilobytes).
    void clear();
    // The tiles for the last call, when it could use any (tests and benchmarks).
    LensTiles* tiles() const { return current.get(); }

private:
    std::unique_ptr<LensTiles> current;
    // Written over by the next lens rather than allocated afresh on every move.
    QImage spareCrop;
    QImage lastCrop;
    QImage canvases[2];
    int turn = 0;
    std::unique_ptr<LensShape> shape; // of the last lens's size
    std::unique_ptr<LensReuse> reuse; // the last lens computed afresh, to shift into the next
};
