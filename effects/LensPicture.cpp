#include "effects/LensPicture.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

#include "effects/ScreenCapture.h"
#include "effects/SystemCursor.h"

namespace {

constexpr double kMinZoom = 1.0;
constexpr double kMaxZoom = 3.0;

// The square of the picture, without copying a pixel: the scaler only reads its source.
QImage pieceView(const QImage& desktop, const QRect& square)
{
    const int depth = desktop.depth() / 8;
    const uchar* first = desktop.constBits() + square.y() * desktop.bytesPerLine() + square.x() * depth;
    return QImage(first, square.width(), square.height(), desktop.bytesPerLine(), desktop.format());
}

} // namespace

double zoomForAngle(int angle)
{
    // Through a one-decimal text: 100 gives 2.1, not 2.111...
    const double zoom = QString::number(angle * (1.0 / 90) + 1, 'f', 1).toDouble();
    if (zoom >= kMaxZoom)
        return kMaxZoom;
    if (zoom < kMinZoom)
        return kMinZoom;
    return zoom;
}

QImage lensPicture(const QImage& desktop, const QPoint& global, int size, double zoom, bool cursor)
{
    const int a = size;
    QImage lens(a, a, QImage::Format_ARGB32_Premultiplied);
    if (lens.isNull())
        return lens;
    lens.fill(Qt::transparent);

    // Only the a x a middle of the enlarged piece is ever shown, so only that part is
    // computed: the same pixels as enlarging the whole piece and cropping, at a fraction
    // of the work (a zoom of 3 would otherwise compute nine times the lens's pixels).
    const QRect square(global.x() - a / 2 + captureMargin, global.y() - a / 2 + captureMargin, a, a);
    QImage crop;
    const QImage readable = desktop.depth() == 32 ? desktop : desktop.convertToFormat(QImage::Format_RGB32);
    if (readable.rect().contains(square)) {
        const QSize zoomed = scaledSize(square.size(), zoom);
        const QRect middle(zoomed.width() / 2 - a / 2, zoomed.height() / 2 - a / 2, a, a);
        crop = scaleImagePart(pieceView(readable, square), zoom, middle);
    }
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
