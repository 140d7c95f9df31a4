#include "effects/ScreenCapture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSize>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/BicubicScaler.h"
#include "platform/MemoryRelease.h"
#include "platform/PagesMapped.h"
#include "platform/X11ScreenGrab.h"

QList<MonitorRecord> enumerateMonitors()
{
    QList<MonitorRecord> records;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect mode = screen->geometry();
        MonitorRecord record;
        record.width = mode.width();
        record.height = mode.height();
        record.left = mode.left();
        record.top = mode.top();
        record.monitor = screen;
        record.deviceName = screen->name();
        record.isPrimary = screen == primary;
        records.append(record);
    }
    return records;
}

QRect desktopRect(const QList<MonitorRecord>& monitors)
{
    if (monitors.isEmpty())
        return QRect();
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    for (const MonitorRecord& m : monitors) {
        left = std::min(left, m.left);
        top = std::min(top, m.top);
        right = std::max(right, m.left + m.width);
        bottom = std::max(bottom, m.top + m.height);
    }
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QSize desktopExtent(const QList<MonitorRecord>& monitors)
{
    return monitors.isEmpty() ? QSize(0, 0) : desktopRect(monitors).size();
}

QSize desktopExtent() { return desktopExtent(enumerateMonitors()); }

QPoint desktopOrigin() { return desktopRect(enumerateMonitors()).topLeft(); }

QImage composeDesktop(const QSize& extent, const QList<ScreenGrab>& screens, qreal ratio)
{
    const QPoint margin(captureMargin, captureMargin);
    const QSize size = extent + QSize(2 * captureMargin, 2 * captureMargin);
    QImage canvas(qCeil(size.width() * ratio), qCeil(size.height() * ratio), QImage::Format_RGB32);
    if (canvas.isNull())
        return canvas;
    // Painted in the toolkit's pixels; a grab of that ratio lands pixel for pixel.
    canvas.setDevicePixelRatio(ratio);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // White only where no screen's picture lands: the rest is written once, not twice.
    const QRect inside(margin, extent);
    QRegion white(QRect(QPoint(0, 0), size));
    for (const ScreenGrab& screen : screens)
        white -= QRect(screen.topLeft + margin, screen.picture.size() / screen.picture.devicePixelRatio()) & inside;
    for (const QRect& r : white)
        painter.fillRect(r, Qt::white);
    painter.setClipRect(inside);
    for (const ScreenGrab& screen : screens)
        painter.drawPixmap(screen.topLeft + margin, screen.picture);
    return canvas;
}

namespace {

// The desktop picture with every screen read through the X server's shared memory,
// straight into it; null when that cannot be done for every screen.
QImage sharedMemoryCapture(const QList<MonitorRecord>& monitors)
{
    // All on one root window, in its own pixels.
    if (monitors.isEmpty() || monitors.first().monitor->virtualSiblings().size() != monitors.size()
        || captureRatio() != 1.0)
        return QImage();
    const QPoint origin = desktopRect(monitors).topLeft() - QPoint(captureMargin, captureMargin);
    // The segments first: attaching one waits for the picture's pages being mapped.
    std::vector<std::unique_ptr<X11RootGrab>> grabs;
    for (const MonitorRecord& m : monitors) {
        grabs.push_back(std::make_unique<X11RootGrab>(QRect(m.left, m.top, m.width, m.height)));
        if (!grabs.back()->isValid())
            return QImage();
    }
    QImage canvas(desktopExtent(monitors) + QSize(2 * captureMargin, 2 * captureMargin), QImage::Format_RGB32);
    if (canvas.isNull())
        return canvas;
    // The picture's pages are mapped on other threads while the server writes the screens.
    PixelsMapped mapped(canvas);
    for (const std::unique_ptr<X11RootGrab>& grab : grabs)
        if (!grab->take())
            return QImage();
    mapped.waitForPixels();
    QRegion white(canvas.rect());
    for (size_t i = 0; i < grabs.size(); ++i) {
        const MonitorRecord& m = monitors[int(i)];
        const QRect screen(m.left, m.top, m.width, m.height);
        if (!grabs[i]->copyTo(canvas, screen.topLeft() - origin))
            return QImage();
        white -= screen.translated(-origin);
    }
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : white)
        painter.fillRect(r, Qt::white);
    return canvas;
}

} // namespace

QPixmap captureDesktop()
{
    const QList<MonitorRecord> monitors = enumerateMonitors();
    QImage shared = sharedMemoryCapture(monitors);
    if (!shared.isNull())
        return QPixmap::fromImage(std::move(shared));
    QList<ScreenGrab> screens;
    const QPoint origin = desktopRect(monitors).topLeft();
    for (const MonitorRecord& m : monitors)
        screens.append({ QPoint(m.left, m.top) - origin, m.monitor->grabWindow(0) });
    QPixmap desktop = QPixmap::fromImage(composeDesktop(desktopExtent(monitors), screens, captureRatio()));
    // The grabs (33 MB for a 3840 x 2160 screen) are freed in the middle of the heap:
    // given back now rather than kept for as long as the lens is shown.
    screens.clear();
    releaseFreedMemory();
    return desktop;
}

qreal captureRatio()
{
    qreal ratio = 1;
    for (const MonitorRecord& m : enumerateMonitors())
        ratio = std::max(ratio, m.monitor->devicePixelRatio());
    return ratio;
}

QSize scaledSize(const QSize& size, double factor)
{
    if (size.isEmpty() || !(factor > 0.0) || !std::isfinite(factor))
        return QSize(0, 0);
    const double width = std::trunc(size.width() * factor);
    const double height = std::trunc(size.height() * factor);
    if (width > kBicubicMaxSide || height > kBicubicMaxSide)
        return QSize(0, 0);
    return QSize(int(width), int(height));
}

QImage scaleImage(const QImage& image, double factor)
{
    const QSize target = scaledSize(image.size(), factor);
    return bicubicScaled(image, target, QRect(QPoint(0, 0), target));
}

QPixmap scaleImage(const QPixmap& image, double factor)
{
    return QPixmap::fromImage(scaleImage(image.toImage(), factor));
}

QImage scaleImagePart(const QImage& image, double factor, const QRect& part, QImage&& reuse, const BicubicRows* rows)
{
    return bicubicScaled(image, scaledSize(image.size(), factor), part, std::move(reuse), rows);
}
