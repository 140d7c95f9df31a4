#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QString>

class QImage;
struct BicubicRows;
class QRect;
class QScreen;
class QSize;

// Monitor geometry and the still picture of the desktop the magnifier enlarges. All of it
// runs in the GUI thread. Coordinates are the toolkit's global desktop coordinates; screens
// may lie at negative coordinates.

// One monitor as the desktop lists it.
struct MonitorRecord
{
    int width = 0; // size of the current mode
    int height = 0;
    int left = 0; // top-left corner in global coordinates
    int top = 0;
    quintptr deviceContext = 0; // none: monitors are listed for the whole desktop
    QScreen* monitor = nullptr; // the toolkit's screen, not owned
    QString deviceName;
    bool isPrimary = false;
};

// The white border captureDesktop() puts on every side: any square of up to twice this
// size centred on an on-screen point can be cut from the capture without bounds checks.
constexpr int captureMargin = 400;

// One record per screen, in the toolkit's order (the primary first).
QList<MonitorRecord> enumerateMonitors();

// The desktop rectangle the capture covers: every monitor and the origin, so that its
// top-left corner is (0, 0) unless a monitor lies at negative coordinates. No monitor
// gives an empty rectangle; desktopExtent() is its size W x H (0 x 0 for no monitor).
QRect desktopRect(const QList<MonitorRecord>& monitors);
QSize desktopExtent(const QList<MonitorRecord>& monitors);
QSize desktopExtent();
// The top-left corner of desktopRect() of the monitors as they are now.
QPoint desktopOrigin();

// The desktop as it is now, (W + 800) x (H + 800) and opaque: global (x, y) at
// (x, y) - desktopOrigin() + (400, 400), white everywhere no monitor shows inside. Made at
// the device pixels of the densest screen (captureRatio()), so that nothing of a screen of
// a device-pixel ratio above 1 is lost: that many device pixels each, the picture's own
// devicePixelRatio.
QPixmap captureDesktop();
// The largest device-pixel ratio of the screens; 1 without a screen.
qreal captureRatio();

// One screen's picture and where its top-left corner lies on the desktop.
struct ScreenGrab
{
    QPoint topLeft;
    QPixmap picture;
};
// The composition captureDesktop() makes of the screens' pictures, at `ratio` device pixels
// each (the image's devicePixelRatio); parts of a picture outside (0, 0, extent) are left
// out. A canvas too large to allocate gives a null image.
QImage composeDesktop(const QSize& extent, const QList<ScreenGrab>& screens, qreal ratio = 1);

// trunc(w x factor) by trunc(h x factor); 0 x 0 for an empty size, a factor that is not
// a positive number, or a side beyond what the scaler can make.
QSize scaledSize(const QSize& size, double factor);

// The image drawn over the whole scaledSize() with bicubic interpolation, opaque over
// white. An empty result size gives a null image.
QPixmap scaleImage(const QPixmap& image, double factor);
QImage scaleImage(const QImage& image, double factor);

// Only the region `part` of scaleImage(image, factor), computed alone: what a lens crops
// from the enlarged piece costs the crop's pixels, not the whole enlargement's. Pixels of
// part beyond the scaled image are white.
// `reuse` and `rows`: see bicubicScaled().
QImage scaleImagePart(const QImage& image, double factor, const QRect& part, QImage&& reuse = QImage(),
                      const BicubicRows* rows = nullptr);
