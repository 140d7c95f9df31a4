#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

class FunctionNavigationFrm;
class QLabel;
class QMovie;
class RepeatingTimer;

// The tour's state. The states: -1 before the logo, 255 the logo, 1 the model page,
// 2 and 3 the start page (blinking), 4 the pen sliding up, 5 to 27 the full-screen pages
// in pairs (even: plain pen, odd: the button lit), 28 the last page.
struct FunctionNavigationFrmPrivate
{
    enum : int {
        BeforeLogo = -1,
        Logo = 255,
        ModelPage = 1,
        StartPage = 2,
        Slide = 4,
        SlideDone = 5,
        NextPage = 6,
        PreviousPage = 8,
        LaserPage = 10,
        ShrinkPage = 12,
        EnlargePage = 14,
        ToSpotlightPage = 16,
        SpotlightPage = 18,
        ToMagnifierPage = 20,
        MagnifierPage = 22,
        MagnifierNextPage = 24,
        KeysPage = 26,
        LastPage = 28,
    };

    // Whether a state is one of a blinking pair (StartPage to KeysPage, each with the
    // odd state after it), and the even state of its pair; any other state is its own page.
    static constexpr bool blinks(int state)
    {
        return state >= StartPage && state <= KeysPage + 1 && state != Slide && state != SlideDone;
    }
    static constexpr int pageOf(int state) { return blinks(state) ? state & ~1 : state; }

    int counter = 0;
    // Drives blinking, pauses and the slide. Owned here; tests put in one on their own
    // time with useTimer().
    RepeatingTimer* timer = nullptr;
    bool running = false;
    // The decoder's five signals, connected while a tour runs.
    QList<QMetaObject::Connection> penConnections;
    int state = BeforeLogo;
    bool penOn = false;
    int model = 1;
    bool apertureAdjusted = false;
    QSize screenSize { -1, -1 };
    QSize introSize { 1366, 768 };
    QRect closeRect { 0, 0, -1, -1 };
    QRect encoreRect { 0, 0, -1, -1 };
    QLabel* logoLabel = nullptr;
    QMovie* logoMovie = nullptr;
    FunctionNavigationFrm* owner = nullptr;

    // Replaces the timer (the old one is deleted) and sends its ticks to slotTimer.
    void useTimer(RepeatingTimer* replacement);
    bool timerRunning() const;
    void startTimer(int ms);
    void stopTimer();

    // The intro window: introSize, centred on the screen.
    void toIntroWindow();
    // The logo has played to its end (or cannot be played): a pause, then the model page.
    void logoEnded();
    // Moves the tour to state and does what arriving there asks: the page's blinking or
    // pause, the effect it shows, a size change not yet made; BeforeLogo plays the logo at
    // once when the window is shown with a pen on line. Every step of the tour comes
    // through here or the timer, never through a paint: a press counts whether or not the
    // window was drawn since the last one.
    void enterPage(int next);
};
