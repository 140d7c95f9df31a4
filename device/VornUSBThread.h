#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

class WaitClock;
class VornUSBThreadPrivate;

// The one connection to the pen: finds its HID collection behind the USB receiver or as a
// Bluetooth LE device, reads it on a thread of its own, which sleeps until a report comes,
// and publishes every input report.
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
    // Emitted on the reading thread, never with the transport's lock held. While 1024
    // reports are still queued for the creating thread's event loop, the reading thread
    // leaves the rest in the node's own buffer.
    void sigReceiveUSBData(QByteArray data);

protected:
    void run() override;

private:
    // Queued to the creating thread behind count published reports: they have been taken in.
    Q_INVOKABLE void reportsTaken(int count);

    friend class VornUSBThreadPrivate;
    VornUSBThreadPrivate* d;
};
