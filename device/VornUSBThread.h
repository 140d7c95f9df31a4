#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

class WaitClock;
class VornUSBThreadPrivate;

// The one connection to the pen: finds its HID collection behind the USB receiver or as a
// Bluetooth LE device, polls it on a thread of its own and publishes every input report.
// Only one device is open at a time; the receiver is preferred. The object lives in the
// creating thread: refreshDevice, slotDbt_DevNodes and writeData run in their callers'
// threads, only run() on the reading thread.
class VornUSBThread : public QThread
{
    Q_OBJECT

public:
    enum LinkKind { LinkReceiver = 1, LinkBluetooth = 2 };

    // Starts the reading thread at once; it sleeps until a device is open.
    explicit VornUSBThread(QObject* parent = nullptr, WaitClock* clock = nullptr);
    ~VornUSBThread() override;

    // Scans both links and opens, or switches to, the preferred device.
    void refreshDevice();

    // Writes the frame, report number first, to the open device; nothing when closed.
    // Safe from any thread.
    void writeData(const QByteArray& frame);

public slots:
    void slotDbt_DevNodes();

signals:
    // One input report as read, or the link-lost frame when the open device fails.
    // Emitted on the reading thread.
    void sigReceiveUSBData(QByteArray data);

protected:
    void run() override;

private:
    friend class VornUSBThreadPrivate;
    VornUSBThreadPrivate* d;
};
