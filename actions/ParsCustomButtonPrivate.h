#pragma once

#include <QMap>
#include <QString>

#include "actions/ParsCustomButton.h"
#include "device/PenKeys.h"

class MonotonicClock;
class TimerManaged;

// The dispatcher's record: the key-name table, the last state of each customisable key,
// and the executors of the actions those keys are bound to. Every executor reads its
// key's current settings at the moment it runs.
struct ParsCustomButtonPrivate
{
    ParsCustomButton* owner = nullptr;
    QMap<int, QString> keyNames;
    int markState = PenKey::Released;
    int eraseState = PenKey::Released;

    // Where the timed actions are started and stopped, and the clock the waits run on
    // (the hold of a custom key list, the preview of a newly chosen effect). The
    // process's own unless a test puts its own here.
    TimerManaged* timers = nullptr;
    MonotonicClock* clock = nullptr;
    DispatcherWindowHooks windows;

    // Switches the selected light effect on or off, unless an update check is running.
    void showCurrentLight(bool on);
    // Cancels a pending hyperlink and switches the blank screen and the light effect
    // off; true when any of them was pending or shown (the annotation layer is not
    // counted: a click does not close it).
    bool closeEffectsForClick();

    void runMarkClick();
    void runMarkLongPress();
    void runEraseClick();
    void runEraseLongPress();
    // The release step of a long press that lasts as long as the key is held; acts only
    // when that key's last state is the long press.
    void endMarkLongPress();
    void endEraseLongPress();

    // Presses the keys of a key-code list in order, holds them 400 ms (still processing
    // events) and releases them in reverse order.
    void injectKeyList(const QString& text);
    // Tells the pen that annotation has begun.
    void sendAnnotationOn();
};
