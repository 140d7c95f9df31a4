#include "tests/effects/LensReference.h"

#include <QBrush>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include "effects/ScreenCapture.h"

QImage busyContent(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(20, 60, 140));
    g.setColorAt(1, QColor(240, 200, 80));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < size.width(); i += 37)
        p.fillRect(i, (i * 7) % size.height(), 9, 23, QColor::fromHsv((i * 11) % 360, 200, 230));
    return image;
}

QImage referenceLens(const QImage& desktop, const QPoint& g, int a, double f, bool cursor)
{
    const QImage piece = desktop.copy(g.x() - a / 2 + captureMargin, g.y() - a / 2 + captureMargin, a, a);
    const QImage zoomed = scaleImage(piece, f);
    const QImage crop = zoomed.copy(zoomed.width() / 2 - a / 2, zoomed.height() / 2 - a / 2, a, a);
    QImage lens(a, a, QImage::Format_ARGB32_Premultiplied);
    lens.fill(Qt::transparent);
    QPainter painter(&lens);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(QBrush(crop));
    painter.setPen(QPen(QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(0, 0, a - 1, a - 1);
    if (cursor)
        painter.drawImage(QPoint(a / 2, a / 2), QImage(QStringLiteral(":/Images/Cursor_1.png")));
    return lens;
}

QImage desktopPicture(const QImage& content)
{
    return composeDesktop(content.size(), { { QPoint(0, 0), QPixmap::fromImage(content) } });
}
