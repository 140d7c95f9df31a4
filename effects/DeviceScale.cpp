#include "effects/DeviceScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <QtMath>

#include <cmath>

qreal deviceScaleAt(const QPoint& global)
{
    const QScreen* screen = QGuiApplication::screenAt(global);
    return screen ? screen->devicePixelRatio() : 1.0;
}

qreal deviceScaleOf(const QWidget* widget)
{
    const QPoint middle =
        widget->isWindow() ? widget->geometry().center() : widget->mapToGlobal(widget->rect().center());
    if (const QScreen* screen = QGuiApplication::screenAt(middle))
        return screen->devicePixelRatio();
    return widget->devicePixelRatioF();
}

QPixmap devicePixmap(const QSize& size, qreal ratio)
{
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        ratio = 1.0;
    QPixmap picture(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}
