#pragma once

#include <QImage>

class QRect;
class QSize;

// Resampling with an interpolating bicubic kernel (Catmull-Rom: the curve passes through
// every source pixel, with the slight overshoot at edges that keeps them sharp), done by
// pixman's separable convolution. Qt's own smooth transformation is only bilinear.

// The largest side, in pixels, of a source or target: pixman addresses pixels in 16.16
// fixed point.
constexpr int bicubicMaxSide = 32767;

// The region `part` (in target coordinates) of `source` stretched over the whole of an
// image of size `target`, as an opaque image (Format_RGB32) of part's size. The source is
// drawn over white, so transparent pixels come out white, and so do the pixels of `part`
// outside the target. Edge pixels extend outwards: the borders are not faded.
// A null source, an empty target or part, or a side above bicubicMaxSide gives a null
// image. Only reads `source`, so a no-copy view on a piece of a larger image serves.
QImage bicubicScaled(const QImage& source, const QSize& target, const QRect& part);
