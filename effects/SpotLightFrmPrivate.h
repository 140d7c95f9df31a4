#pragma once

#include <QPoint>
#include <QRect>

// The spotlight's own state; SpotLightFrm creates it and deletes it.
struct SpotLightFrmPrivate
{
    // The pointer's global position as last reported (a move, an enter, a switch-on);
    // the hole is drawn there.
    QPoint pointer;
    // Where the last paint drew the hole and the arrow, in overlay coordinates; empty
    // when it drew none. A move repaints only this area and the new one.
    QRect litArea;
};
