#include "effects/LensPicture.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRect>

#include "effects/LensTiles.h"
#include "effects/ScreenCapture.h"
#include "effects/SystemCursor.h"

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
QImage directCrop(const QImage& readable, const QRect& square, double zoom)
{
    // Only the a x a middle of the enlarged piece is ever shown, so only that part is
    // computed: the same pixels as enlarging the whole piece and cropping, at a fraction
    // of the work (a zoom of 3 would otherwise compute nine times the lens's pixels).
    const int a = square.width();
    const QSize zoomed = scaledSize(square.size(), zoom);
    const QRect middle(zoomed.width() / 2 - a / 2, zoomed.height() / 2 - a / 2, a, a);
    return scaleImagePart(pieceView(readable, square), zoom, middle);
}

// The circle around the enlarged square (white when there is none), with the outline
// and, when `cursor` is set, the arrow at the centre.
QImage paintLens(QImage crop, int a, bool cursor)
{
    QImage lens(a, a, QImage::Format_ARGB32_Premultiplied);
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
    QImage crop = current->crop(square.topLeft());
    if (crop.isNull())
        crop = directCrop(desktop, square, zoom);
    return paintLens(crop, size, cursor);
}

void LensPictureCache::clear() { current.reset(); }
