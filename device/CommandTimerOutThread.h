#pragma once

#include <QByteArray>
#include <QThread>

#include "device/FrameWriter.h"

class WaitClock;
class CommandTimerOutThreadPrivate;

// Keeps the command awaiting acknowledgement: ticks once a second, sends it again every
// 8th tick and gives it up on the 24th.
class CommandTimerOutThread : public QThread
{
    Q_OBJECT

public:
    explicit CommandTimerOutThread(QObject* parent = nullptr, FrameWriter writer = {}, WaitClock* clock = nullptr);
    ~CommandTimerOutThread() override;

    bool hasPending();
    void addPending(QByteArray frame);
    void clearPending();

protected:
    void run() override;

private:
    friend class CommandTimerOutThreadPrivate;
    CommandTimerOutThreadPrivate* d;
};
