#pragma once

#include <functional>

class QThread;

// A repeating timer of the timer manager. It is created stopped, is started with its
// interval, and calls its tick handler on the thread it belongs to until it is stopped.
// start, stop and isActive are called on that thread only.
class RepeatingTimer
{
public:
    virtual ~RepeatingTimer();

    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // Hands the timer to thread before that thread uses it.
    virtual void moveToThread(QThread* thread) = 0;

    void setTickHandler(std::function<void()> handler) { tickHandler = std::move(handler); }

protected:
    void tick()
    {
        if (tickHandler)
            tickHandler();
    }

private:
    std::function<void()> tickHandler;
};

// Where the timer manager's timers come from: the toolkit's timers on real time, or, in
// tests, timers on a time the test moves by hand.
class RepeatingTimerSource
{
public:
    virtual ~RepeatingTimerSource();

    // A new stopped timer, owned by the caller.
    virtual RepeatingTimer* createTimer() = 0;

    static RepeatingTimerSource& system();
};
