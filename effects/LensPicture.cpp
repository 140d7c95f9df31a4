#include "effects/LensPicture.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "effects/LensTiles.h"
#include "effects/ScreenCapture.h"
#include "effects/SystemCursor.h"
#include "platform/BicubicScaler.h"

namespace {

// The square of the picture, without copying a pixel: the scaler only reads its source.
QImage pieceView(const QImage& desktop, const QRect& square)
{
    const int depth = desktop.depth() / 8;
    const uchar* first =
        desktop.constBits() + qsizetype(square.y()) * desktop.bytesPerLine() + qsizetype(square.x()) * depth;
    return QImage(first, square.width(), square.height(), desktop.bytesPerLine(), desktop.format());
}

// The piece of the picture the lens enlarges: the size x size square centred on the pointer.
QRect lensSquare(const QPoint& global, int a)
{
    return QRect(global.x() - a / 2 + captureMargin, global.y() - a / 2 + captureMargin, a, a);
}

// The enlarged middle of the square, computed afresh.
QImage directCrop(const QImage& readable, const QRect& square, double zoom, QImage&& reuse = QImage(),
                  const BicubicRows* rows = nullptr)
{
    // Only the a x a middle of the enlarged piece is ever shown, so only that part is
    // computed: the same pixels as enlarging the whole piece and cropping, at a fraction
    // of the work (a zoom of 3 would otherwise compute nine times the lens's pixels).
    const int a = square.width();
    const QSize zoomed = scaledSize(square.size(), zoom);
    const QRect middle(zoomed.width() / 2 - a / 2, zoomed.height() / 2 - a / 2, a, a);
    return scaleImagePart(pieceView(readable, square), zoom, middle, std::move(reuse), rows);
}

// The circle around the enlarged square (white when there is none), with the outline
// and, when `cursor` is set, the arrow at the centre.
// `canvas`, when of the lens's size and not shared, is painted over instead of a new image.
// The lens's black outline over what the brush fills the circle with, and the pointer's
// picture at its centre when asked.
void paintCircle(QImage* lens, const QBrush& fill, bool cursor)
{
    const int a = lens->width();
    QPainter painter(lens);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(fill);
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(0, 0, a - 1, a - 1);
    if (cursor)
        drawCursorPicture(painter, QPoint(a / 2, a / 2));
}

// The lens's picture: the caller's earlier one when it fits and is no one else's, so that a
// moving lens writes into the same pages; else a new one.
QImage lensCanvas(int a, QImage&& canvas)
{
    if (canvas.size() == QSize(a, a) && canvas.format() == QImage::Format_ARGB32_Premultiplied && canvas.isDetached())
        return std::move(canvas);
    return QImage(a, a, QImage::Format_ARGB32_Premultiplied);
}

QImage paintLens(QImage crop, int a, bool cursor, QImage&& canvas = QImage())
{
    QImage lens = lensCanvas(a, std::move(canvas));
    if (lens.isNull())
        return lens;
    lens.fill(Qt::transparent);
    if (crop.isNull()) {
        crop = QImage(a, a, QImage::Format_RGB32);
        crop.fill(Qt::white);
    }
    paintCircle(&lens, QBrush(crop), cursor);
    return lens;
}

} // namespace

// Where a lens of one size shows the enlarged square's own pixels, where the circle's edge
// and outline mix them, and where it is transparent, whatever the square holds.
struct LensShape
{
    int size = 0;
    QVector<int> inFrom; // per row: the run [inFrom, inTo) of the square's own pixels
    QVector<int> inTo;
    BicubicRows used; // per row: the run of pixels not transparent, with a pixel to spare
    // How much of each pixel of a row's used run outside [inFrom, inTo) the circle covers
    // (0..255), as the toolkit's rasterizer found: a row's values start at edgeAt[row].
    QVector<int> edgeAt;
    std::vector<uchar> cover;
};

namespace {

// Painted over a plain white square, a pixel that stays white is the square's own (wholly
// inside the circle, clear of the outline), one that stays transparent is never touched;
// the rest is the edge. Null when a row's own pixels are not one run.
// One row of the probe: the run of pixels not transparent and, inside it, the run of
// white ones (empty, at usedTo, when none); false when the white ones are not one run.
struct ProbeRow
{
    int usedFrom = 0;
    int usedTo = 0;
    int inFrom = 0;
    int inTo = 0;
};
bool scanProbeRow(const QRgb* line, int a, ProbeRow& row)
{
    const QRgb* end = line + a;
    const auto isWhite = [](QRgb p) { return p == 0xffffffffu; };
    row.usedFrom = int(std::find_if(line, end, [](QRgb p) { return p != 0u; }) - line);
    row.usedTo = row.usedFrom;
    for (int x = row.usedFrom; x < a; ++x)
        if (line[x] != 0u)
            row.usedTo = x + 1;
    row.inFrom = int(std::find_if(line, end, isWhite) - line);
    row.inTo = row.inFrom;
    while (row.inTo < a && isWhite(line[row.inTo]))
        ++row.inTo;
    if (std::find_if(line + row.inTo, end, isWhite) != end)
        return false;
    if (row.inFrom == row.inTo)
        row.inFrom = row.inTo = row.usedTo;
    return true;
}

std::unique_ptr<LensShape> lensShape(int a)
{
    QImage white(a, a, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QImage probe = paintLens(white, a, false);
    // The circle alone, filled with white over transparent: each pixel's alpha is its cover.
    QImage filled(a, a, QImage::Format_ARGB32_Premultiplied);
    if (probe.isNull() || filled.isNull())
        return nullptr;
    filled.fill(Qt::transparent);
    {
        QPainter painter(&filled);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setBrush(QBrush(white));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(0, 0, a - 1, a - 1);
    }
    auto shape = std::make_unique<LensShape>();
    shape->size = a;
    shape->inFrom.resize(a);
    shape->inTo.resize(a);
    shape->used.from.resize(a);
    shape->used.to.resize(a);
    shape->edgeAt.resize(a);
    for (int y = 0; y < a; ++y) {
        ProbeRow row;
        if (!scanProbeRow(reinterpret_cast<const QRgb*>(probe.constScanLine(y)), a, row))
            return nullptr;
        shape->inFrom[y] = row.inFrom;
        shape->inTo[y] = row.inTo;
        shape->used.from[y] = std::max(0, row.usedFrom - 1);
        shape->used.to[y] = std::min(a, row.usedTo + 1);
        shape->edgeAt[y] = int(shape->cover.size());
        const auto* covered = reinterpret_cast<const QRgb*>(filled.constScanLine(y));
        for (int x = shape->used.from[y]; x < shape->used.to[y]; ++x)
            if (x < row.inFrom || x >= row.inTo)
                shape->cover.push_back(uchar(qAlpha(covered[x])));
    }
    return shape;
}

// x * a / 255 per channel, rounded as the toolkit's raster engine does it.
QRgb byteMul(QRgb x, uint a)
{
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0xff00ff00ff00ffULL) + 0x80008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return QRgb(uint(t) | uint(t >> 24));
}

// paintLens() for a crop of the shape's size, in fewer steps: the square's own pixels
// copied, the circle's edge mixed over transparent by its cover as the toolkit mixes it,
// then the outline drawn by the toolkit; the same pixels.
// The square's own pixels of `crop` into `lens` (nothing to do when they are one picture),
// the circle's edge mixed over transparent by its cover as the toolkit mixes it, the rest
// transparent.
void mixShape(const QImage& crop, const LensShape& shape, QImage& lens)
{
    const int a = shape.size;
    for (int y = 0; y < a; ++y) {
        auto* to = reinterpret_cast<QRgb*>(lens.scanLine(y));
        const auto* from = reinterpret_cast<const QRgb*>(crop.constScanLine(y));
        const int usedFrom = shape.used.from[y];
        const int usedTo = shape.used.to[y];
        const int inFrom = std::max(usedFrom, shape.inFrom[y]);
        const int inTo = std::min(usedTo, std::max(inFrom, shape.inTo[y]));
        const uchar* cover = shape.cover.data() + shape.edgeAt[y];
        const auto mix = [&](int x) {
            const uint c = *cover++;
            to[x] = c ? byteMul(from[x] | 0xff000000u, c) : 0u;
        };
        std::fill(to, to + usedFrom, 0u);
        for (int x = usedFrom; x < inFrom; ++x)
            mix(x);
        if (from != to)
            std::copy(from + inFrom, from + inTo, to + inFrom);
        for (int x = inTo; x < usedTo; ++x)
            mix(x);
        std::fill(to + usedTo, to + a, 0u);
    }
}

QImage paintShapedLens(const QImage& crop, const LensShape& shape, bool cursor, QImage&& canvas)
{
    QImage lens = lensCanvas(shape.size, std::move(canvas));
    if (lens.isNull())
        return lens;
    mixShape(crop, shape, lens);
    paintCircle(&lens, Qt::NoBrush, cursor);
    return lens;
}

} // namespace

QImage lensPicture(const QImage& desktop, const QPoint& global, int size, double zoom, bool cursor)
{
    const QRect square = lensSquare(global, size);
    QImage crop;
    const QImage readable = desktop.depth() == 32 ? desktop : desktop.convertToFormat(QImage::Format_RGB32);
    if (size > 0 && readable.rect().contains(square))
        crop = directCrop(readable, square, zoom);
    return paintLens(crop, size, cursor);
}

// The previous lens's enlarged square, to be shifted into the next one. Where the kernel
// stays inside the piece, a lens pixel is the enlargement of the desktop at one place (a
// source pixel and a phase), wherever the lens lies: the pixels two lenses share are the
// same, and only the rest need computing.
struct LensReuse
{
    int size = 0;
    double zoom = 0.0;
    bool shiftable = false;
    // Per column and per row: where the sample falls in the piece, in 1/256 pixels
    // (source pixel * 256 + phase), ascending.
    QVector<int> placesX;
    QVector<int> placesY;
    qint64 desktopKey = 0;
    QPoint corner; // the previous square's, in the desktop picture
    QImage lens;   // the previous lens: its square's own pixels are the enlargement's
    // What the previous lens's pointer picture covers, as it was before.
    QImage underCursor;
    QPoint cursorAt;
    BicubicRows need; // written over by every lens: its from and to are the shape's
};

namespace {

// Where a lens of that size and zoom samples its piece along one axis; empty when the
// kernel reaches beyond the piece, where the piece's extended edges count.
QVector<int> samplePlaces(int size, int zoomed)
{
    const BicubicAxis axis = bicubicAxis(size, zoomed, zoomed / 2 - size / 2, size);
    QVector<int> places;
    if (axis.pixel.size() != size || axis.firstTap < 0 || axis.lastTap >= size)
        return places;
    places.resize(size);
    for (int i = 0; i < size; ++i)
        places[i] = axis.pixel[i] * 256 + axis.phase[i];
    return places;
}

// For each sample of this lens, the previous lens's one at the same place of the desktop
// (its piece lies `moved` pixels before this one's), or -1.
QVector<int> matchingSamples(const QVector<int>& places, int moved)
{
    QVector<int> match(places.size(), -1);
    const int delta = moved * 256;
    int j = 0;
    for (int i = 0; i < places.size(); ++i) {
        const int wanted = places[i] + delta;
        while (j < places.size() && places[j] < wanted)
            ++j;
        if (j < places.size() && places[j] == wanted)
            match[i] = j;
    }
    return match;
}

// For each column c of the previous lens (and one past the last): the first of this lens's
// columns whose match lies at c or after it.
QVector<int> firstMatchFrom(const QVector<int>& match)
{
    const int a = match.size();
    QVector<int> first(a + 1, a);
    for (int i = a - 1; i >= 0; --i)
        if (match[i] >= 0)
            first[match[i]] = i;
    for (int c = a - 1; c >= 0; --c)
        first[c] = std::min(first[c], first[c + 1]);
    return first;
}

// Runs of this lens's columns [from, to) whose matches lie `shift` columns on, the columns
// between without one included (the scaler computes those over what is copied).
struct ColumnShift
{
    int from;
    int to;
    int shift;
};
QVector<ColumnShift> columnShifts(const QVector<int>& match)
{
    QVector<ColumnShift> runs;
    for (int i = 0; i < match.size(); ++i) {
        if (match[i] < 0)
            continue;
        const int shift = match[i] - i;
        if (!runs.isEmpty() && runs.last().shift == shift)
            runs.last().to = i + 1;
        else
            runs.append({ i, i + 1, shift });
    }
    return runs;
}

// Copies each row's kept stretch from the previous crop.
void copyKept(const LensReuse& reuse, const QVector<ColumnShift>& shifts, const QVector<int>& rows, QImage& crop)
{
    const BicubicRows& need = reuse.need;
    for (int y = 0; y < crop.height(); ++y) {
        if (need.keptFrom[y] >= need.keptTo[y])
            continue;
        const auto* source = reinterpret_cast<const QRgb*>(reuse.lens.constScanLine(rows[y]));
        auto* line = reinterpret_cast<QRgb*>(crop.scanLine(y));
        for (const ColumnShift& run : shifts) {
            const int from = std::max(need.keptFrom[y], run.from);
            const int to = std::min(need.keptTo[y], run.to);
            if (from < to)
                std::copy(source + from + run.shift, source + to + run.shift, line + from);
        }
    }
}

// Sets the kept stretches of `need` (empty for rows the previous lens does not share)
// and the columns to redo in them; `columns` and `rows` match this lens's to the
// previous one's, whose square's own pixels (the shape's) are kept.
void keepShared(BicubicRows& need, const BicubicRows& used, const LensShape& shape, const QVector<int>& columns,
                const QVector<int>& rows)
{
    const int a = columns.size();
    const QVector<int> first = firstMatchFrom(columns);
    need.keptFrom.fill(0, a);
    need.keptTo.fill(0, a);
    need.redo.clear();
    for (int x = 0; x < a; ++x)
        if (columns[x] < 0)
            need.redo.append(x);
    for (int y = 0; y < a; ++y) {
        const int k = rows[y];
        if (k < 0)
            continue;
        // The previous lens holds the enlargement only in its square's own pixels.
        const int validFrom = std::min(shape.inFrom[k], shape.inTo[k]);
        need.keptFrom[y] = std::max(used.from[y], first[validFrom]);
        need.keptTo[y] = std::max(need.keptFrom[y], std::min(used.to[y], first[shape.inTo[k]]));
    }
}

// Puts back what the previous lens's pointer picture covered where this lens keeps it.
void restoreUnderCursor(const LensReuse& reuse, const QVector<int>& columns, const QVector<int>& rows, QImage& lens)
{
    if (reuse.underCursor.isNull())
        return;
    const QRect patch(reuse.cursorAt, reuse.underCursor.size());
    const BicubicRows& need = reuse.need;
    for (int y = 0; y < lens.height(); ++y) {
        const int k = rows[y];
        if (need.keptFrom[y] >= need.keptTo[y] || k < patch.top() || k > patch.bottom())
            continue;
        const auto* saved = reinterpret_cast<const QRgb*>(reuse.underCursor.constScanLine(k - patch.top()));
        auto* line = reinterpret_cast<QRgb*>(lens.scanLine(y));
        for (int x = need.keptFrom[y]; x < need.keptTo[y]; ++x)
            if (columns[x] >= patch.left() && columns[x] <= patch.right())
                line[x] = saved[columns[x] - patch.left()];
    }
}

// The shaped lens of the square, its enlargement written into the lens itself: the pixels
// the previous lens shares copied from it, the rest computed, then the edge mixed in place.
QImage shiftedLens(LensReuse& reuse, const QImage& desktop, const QRect& square, double zoom, const LensShape& shape,
                   bool cursor, QImage&& canvas)
{
    const int a = square.width();
    QImage lens = lensCanvas(a, std::move(canvas));
    if (lens.isNull())
        return lens;
    if (reuse.size != a || reuse.zoom != zoom) {
        const QSize zoomed = scaledSize(square.size(), zoom);
        reuse.size = a;
        reuse.zoom = zoom;
        reuse.placesX = samplePlaces(a, zoomed.width());
        reuse.placesY = samplePlaces(a, zoomed.height());
        reuse.shiftable = !reuse.placesX.isEmpty() && !reuse.placesY.isEmpty();
        reuse.lens = QImage();
    }
    BicubicRows& need = reuse.need;
    need.from = shape.used.from;
    need.to = shape.used.to;
    need.keptFrom.clear();
    need.keptTo.clear();
    if (reuse.shiftable && reuse.lens.size() == QSize(a, a) && reuse.desktopKey == desktop.cacheKey()) {
        const QPoint moved = square.topLeft() - reuse.corner;
        const QVector<int> columns = matchingSamples(reuse.placesX, moved.x());
        const QVector<int> rows = matchingSamples(reuse.placesY, moved.y());
        keepShared(need, shape.used, shape, columns, rows);
        copyKept(reuse, columnShifts(columns), rows, lens);
        restoreUnderCursor(reuse, columns, rows, lens);
    }
    // The scaler writes opaque pixels straight into the lens's own.
    QImage opaque(lens.bits(), a, a, lens.bytesPerLine(), QImage::Format_RGB32);
    const QImage crop = directCrop(desktop, square, zoom, std::move(opaque), &need);
    reuse.lens = QImage();
    if (crop.isNull() || crop.constBits() != lens.constBits())
        return paintLens(crop, a, cursor, std::move(lens));
    mixShape(lens, shape, lens);
    const QRect pointer = QRect(QPoint(a / 2, a / 2), cursorPictureSize()) & lens.rect();
    reuse.underCursor = cursor && !pointer.isEmpty() ? lens.copy(pointer) : QImage();
    reuse.cursorAt = pointer.topLeft();
    paintCircle(&lens, Qt::NoBrush, cursor);
    reuse.desktopKey = desktop.cacheKey();
    reuse.corner = square.topLeft();
    reuse.lens = lens;
    return lens;
}

} // namespace

QRegion lensOpaqueArea(int size)
{
    // The circle's outline lies on radius (size - 1) / 2 about (size - 1) / 2; 3 pixels in,
    // no pixel is touched by the outline's antialiasing or by a scaled picture's filter.
    const double middle = (size - 1) / 2.0;
    const double radius = middle - 3.0;
    constexpr int kBands = 24;
    QRegion area;
    if (radius <= 0.0)
        return area;
    const int top = int(std::ceil(middle - radius));
    const int bottom = int(std::floor(middle + radius));
    for (int band = 0; band < kBands; ++band) {
        const int y0 = top + (bottom - top) * band / kBands;
        const int y1 = top + (bottom - top) * (band + 1) / kBands;
        const double dy = std::max(std::abs(y0 - middle), std::abs(y1 - middle));
        if (y0 >= y1 || dy >= radius)
            continue;
        const double half = std::sqrt(radius * radius - dy * dy);
        const int x0 = int(std::ceil(middle - half));
        const int x1 = int(std::floor(middle + half));
        if (x0 < x1)
            area += QRect(x0, y0, x1 - x0, y1 - y0);
    }
    return area;
}

LensPictureCache::LensPictureCache() = default;
LensPictureCache::~LensPictureCache() = default;

QImage LensPictureCache::picture(const QImage& desktop, const QPoint& global, int size, double zoom, bool cursor)
{
    const QRect square = lensSquare(global, size);
    if (desktop.format() != QImage::Format_RGB32 || size <= 0 || !desktop.rect().contains(square)) {
        return lensPicture(desktop, global, size, zoom, cursor);
    }
    if (!current || !current->matches(desktop, size, zoom)) {
        current.reset(); // the old tiles go before the new ones come
        current = std::make_unique<LensTiles>(desktop, size, zoom);
    }
    if (!shape || shape->size != size)
        shape = lensShape(size);
    QImage crop = current->crop(square.topLeft(), std::move(spareCrop));
    // The view keeps the lens shown until the next replaces it: two canvases take turns,
    // each free again by the time it comes round.
    QImage& canvas = canvases[turn];
    turn = 1 - turn;
    QImage lens;
    if (crop.isNull() && shape) {
        // Computed afresh, only the pixels the circle shows, those the previous lens shares
        // taken from it.
        if (!reuse)
            reuse = std::make_unique<LensReuse>();
        lens = shiftedLens(*reuse, desktop, square, zoom, *shape, cursor, std::move(canvas));
    } else {
        if (crop.isNull())
            crop = directCrop(desktop, square, zoom, std::move(spareCrop));
        if (reuse)
            reuse->lens = QImage(); // the next lens computed afresh has nothing to shift
        lens = shape && crop.size() == QSize(size, size) && crop.format() == QImage::Format_RGB32
            ? paintShapedLens(crop, *shape, cursor, std::move(canvas))
            : paintLens(crop, size, cursor, std::move(canvas));
        // The crop before this one is free again: the next lens writes over it.
        spareCrop = std::exchange(lastCrop, crop);
    }
    canvas = lens;
    return lens;
}

void LensPictureCache::clear()
{
    current.reset();
    // The shape stays (a few kilobytes): the next switch-on's first lens needs no probe.
    spareCrop = QImage();
    lastCrop = QImage();
    reuse.reset();
    canvases[0] = QImage();
    canvases[1] = QImage();
}
