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

// The steps of the slide, one row each: the pen rises from the bottom of the screen to
// its place on the pages after it.
int slideLength(const QSize& screen);

// The page of a tour state (1 to 28; other states have none); the slide (4, and 5 once
// the pen is in its place) draws the pen counter rows up. The last page (28) sets the
// hit areas of its replay picture and close button to where it drew them.
void drawTourPage(TourCanvas& canvas, int state, int counter, QRect& encoreRect, QRect& closeRect);

// The close cross in the top right corner of a window width wide.
void drawCloseCross(QPainter& painter, int width);
