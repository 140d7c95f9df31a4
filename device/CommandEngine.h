#pragma once

#include <QByteArray>
#include <QObject>

#include "device/FrameWriter.h"

class WaitClock;
class CommandEnginePrivate;

// Carries the mouse-speed and key-mapping commands to the pen one at a time and repeats
// each until the pen acknowledges it. Every other frame is written directly through the
// transport.
class CommandEngine : public QObject
{
    Q_OBJECT

public:
    // writer defaults to the transport's writeData (through usbThread()).
    explicit CommandEngine(QObject* parent = nullptr, FrameWriter writer = {}, WaitClock* clock = nullptr);
    ~CommandEngine() override;

    // An acknowledgement from the pen: drops the awaited command, whichever it is.
    void cancelTimeout(int code);

public slots:
    // Queues the frame, or for CommandFrames::clearQueueMarker() empties the queue and
    // drops the awaited command.
    void slotWriteDataToDevice(const QByteArray& data);
    void slotConfirmMapping(int code);

private:
    CommandEnginePrivate* d;
};
