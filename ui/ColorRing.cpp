#include "ui/ColorRing.h"

#include <QColor>
QConicalGradient ringGradient(int mode)
{
    // The upper half drawn from this gradient shows positions 0.5 (right end) to 1.0 (left end).
    static const QGradientStops colour = { { 0.5, QColor("#f2043a") }, { 0.6, QColor("#a915ff") },
                                           { 0.7, QColor("#1880df") }, { 0.8, QColor("#50ff73") },
                                           { 0.9, QColor("#ffe128") }, { 1.0, QColor("#f65d56") } };
    static const QGradientStops background = { { 0.0, QColor(0, 0, 0) },       { 0.1, QColor(14, 14, 14) },
                                               { 0.2, QColor(24, 24, 24) },    { 0.3, QColor(34, 34, 34) },
                                               { 0.4, QColor(44, 44, 44) },    { 0.5, QColor(54, 54, 54) },
                                               { 0.65, QColor(64, 64, 64) },   { 0.8, QColor(206, 206, 206) },
                                               { 0.9, QColor(226, 226, 226) }, { 1.0, QColor(249, 249, 249) } };
    static const QGradientStops magnification = { { 0.5, QColor("#b2d1f7") }, { 1.0, QColor("#5386d9") } };

    QConicalGradient gradient(0, 0, 186);
    gradient.setStops(mode == 1 ? background : mode == 2 ? magnification : colour);
    return gradient;
}
