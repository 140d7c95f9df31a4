#include "effects/LensPicture.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QRegion>

#include <algorithm>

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
QImage paintLens(QImage crop, int a, bool cursor, QImage&& canvas = QImage())
{
    QImage lens;
    if (canvas.size() == QSize(a, a) && canvas.format() == QImage::Format_ARGB32_Premultiplied && canvas.isDetached())
        lens = std::move(canvas);
    else
        lens = QImage(a, a, QImage::Format_ARGB32_Premultiplied);
    if (lens.isNull())
        return lens;
    lens.fill(Qt::transparent);
    if (crop.isNull()) {
        crop = QImage(a, a, QImage::Format_RGB32);
        crop.fill(Qt::white);
    }
    QPainter painter(&lens);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(QBrush(crop));
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(0, 0, a - 1, a - 1);
    if (cursor)
        drawCursorPicture(painter, QPoint(a / 2, a / 2));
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
    QRegion edge;     // every pixel the edge and the outline touch (and a few of the square's own): painted as before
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

// Closes a band of rows [top, bottom] of the edge: its left and right runs' rectangles,
// both as tall as the band so that the rectangles stay sorted in bands, one when they meet
// (the circle's top and bottom).
void closeBand(QVector<QRect>& edge, QRect& left, QRect& right, int top, int bottom)
{
    for (QRect* r : { &left, &right }) {
        if (r->isValid())
            edge.append(QRect(r->left(), top, r->width(), bottom - top + 1));
        *r = QRect();
    }
    if (edge.size() >= 2 && edge.last().top() == top && edge[edge.size() - 2].top() == top
        && edge[edge.size() - 2].right() >= edge.last().left()) {
        edge[edge.size() - 2] |= edge.last();
        edge.removeLast();
    }
}

std::unique_ptr<LensShape> lensShape(int a)
{
    QImage white(a, a, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QImage probe = paintLens(white, a, false);
    if (probe.isNull())
        return nullptr;
    auto shape = std::make_unique<LensShape>();
    shape->size = a;
    shape->inFrom.resize(a);
    shape->inTo.resize(a);
    shape->used.from.resize(a);
    shape->used.to.resize(a);
    // The edge as few rectangles, each covering it over kBand rows: the raster engine's
    // clip takes memory for rows times rectangles, and a rectangle that also covers some of
    // the square's own pixels paints them as they are.
    constexpr int kBand = 32;
    QVector<QRect> edge;
    QRect left;
    QRect right;
    for (int y = 0; y < a; ++y) {
        ProbeRow row;
        if (!scanProbeRow(reinterpret_cast<const QRgb*>(probe.constScanLine(y)), a, row))
            return nullptr;
        shape->inFrom[y] = row.inFrom;
        shape->inTo[y] = row.inTo;
        shape->used.from[y] = std::max(0, row.usedFrom - 1);
        shape->used.to[y] = std::min(a, row.usedTo + 1);
        if (row.usedFrom < row.inFrom)
            left |= QRect(row.usedFrom, y, row.inFrom - row.usedFrom, 1);
        if (row.inTo < row.usedTo)
            right |= QRect(row.inTo, y, row.usedTo - row.inTo, 1);
        if (y % kBand == kBand - 1 || y == a - 1)
            closeBand(edge, left, right, y - y % kBand, y);
    }
    shape->edge.setRects(edge.constData(), int(edge.size()));
    return shape;
}

// paintLens() for a crop of the shape's size, in fewer steps: the square's own pixels
// copied, only the edge painted; the same pixels.
QImage paintShapedLens(const QImage& crop, const LensShape& shape, bool cursor, QImage&& canvas)
{
    const int a = shape.size;
    QImage lens;
    if (canvas.size() == QSize(a, a) && canvas.format() == QImage::Format_ARGB32_Premultiplied && canvas.isDetached())
        lens = std::move(canvas);
    else
        lens = QImage(a, a, QImage::Format_ARGB32_Premultiplied);
    if (lens.isNull())
        return lens;
    for (int y = 0; y < a; ++y) {
        auto* to = reinterpret_cast<QRgb*>(lens.scanLine(y));
        const auto* from = reinterpret_cast<const QRgb*>(crop.constScanLine(y));
        const int inFrom = shape.inFrom[y];
        const int inTo = shape.inTo[y];
        std::fill(to, to + inFrom, 0u);
        std::copy(from + inFrom, from + inTo, to + inFrom);
        std::fill(to + inTo, to + a, 0u);
    }
    QPainter painter(&lens);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setClipRegion(shape.edge);
    painter.setBrush(QBrush(crop));
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(0, 0, a - 1, a - 1);
    painter.setClipping(false);
    if (cursor)
        drawCursorPicture(painter, QPoint(a / 2, a / 2));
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
    QImage crop = current->crop(square.topLeft());
    // Computed afresh, only the pixels the circle shows.
    if (crop.isNull())
        crop = directCrop(desktop, square, zoom, std::move(spareCrop), shape ? &shape->used : nullptr);
    // The view keeps the lens shown until the next replaces it: two canvases take turns,
    // each free again by the time it comes round.
    QImage& canvas = canvases[turn];
    turn = 1 - turn;
    QImage lens = shape && crop.size() == QSize(size, size) && crop.format() == QImage::Format_RGB32
        ? paintShapedLens(crop, *shape, cursor, std::move(canvas))
        : paintLens(crop, size, cursor, std::move(canvas));
    canvas = lens;
    spareCrop = crop;
    return lens;
}

void LensPictureCache::clear()
{
    current.reset();
    // The shape stays (a few kilobytes): the next switch-on's first lens needs no probe.
    spareCrop = QImage();
    canvases[0] = QImage();
    canvases[1] = QImage();
}
