#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QPainter;

// Where and for which pen a tour page is drawn: W x H is the screen, w x h the intro
// window; every page's layout is a fixed fraction of one of the two.
struct TourCanvas
{
    QPainter& painter;
    QFont windowFont;
    QSize screen;
    QSize intro;
    int model = 1;
};

// How to plug in the receiver, shown while no pen is on line.
void drawReceiverPage(TourCanvas& canvas);

// The page of a tour state (1 to 28; other states have none). The slide (state 4) moves
// state on to 5 once the pen has reached its place; the last page (28) sets the hit
// areas of its replay picture and close button.
void drawTourPage(TourCanvas& canvas, int& state, int counter, QRect& encoreRect, QRect& closeRect);

// The close cross in the top right corner of a window width wide.
void drawCloseCross(QPainter& painter, int width);
