#include "effects/LensPicture.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRect>

#include <algorithm>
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
QImage paintShapedLens(const QImage& crop, const LensShape& shape, bool cursor, QImage&& canvas)
{
    const int a = shape.size;
    QImage lens = lensCanvas(a, std::move(canvas));
    if (lens.isNull())
        return lens;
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
        std::copy(from + inFrom, from + inTo, to + inFrom);
        for (int x = inTo; x < usedTo; ++x)
            mix(x);
        std::fill(to + usedTo, to + a, 0u);
    }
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
