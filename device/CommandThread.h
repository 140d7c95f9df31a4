#pragma once

#include <functional>

#include <QByteArray>
#include <QThread>

#include "device/FrameWriter.h"

class WaitClock;
class CommandThreadPrivate;

// Sends queued commands one at a time: the oldest non-empty frame goes out only while no
// command awaits acknowledgement, and becomes the awaited one.
class CommandThread : public QThread
{
    Q_OBJECT

public:
    using HasPendingCallback = std::function<bool()>;
    using AddPendingCallback = std::function<void(const QByteArray&)>;

    explicit CommandThread(QObject* parent = nullptr, FrameWriter writer = {}, WaitClock* clock = nullptr);
    ~CommandThread() override;

    // Unset callables report nothing pending and do nothing.
    void setHasPendingCallback(HasPendingCallback callback);
    void setAddPendingCallback(AddPendingCallback callback);

    void enqueue(const QByteArray& frame);
    void clearQueue();

protected:
    void run() override;

private:
    friend class CommandThreadPrivate;
    CommandThreadPrivate* d;
};
