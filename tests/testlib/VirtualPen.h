// The virtual pen from inside a test. Tests registered with the PEN option run with the
// pen preloaded (no device plugged, control socket $VORNPEN_SOCKET); these calls drive
// it as `vornpen` would.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace VirtualPen {

// One command line as `vornpen` takes it: "plug receiver", "send BA A4 F8 00 00 00 00",
// "press laser --hold 200". True when the pen did it; *reply gets the pen's data lines
// (status) on success, or the one-line reason on failure (bad command, no pen, report
// dropped because nothing has the pen open, device already plugged...). A held button
// returns after its release.
bool command(const QString& line, QString* reply = nullptr);
// For a test program's main() before the application starts: plugs the receiver in, or
// ends the program when the virtual pen is not there.
void plugReceiverOrDie();

// One input report to the device the program has open.
bool send(const QByteArray& report);

// The frames written to the pen, oldest first, as upper-case hex pairs ("BA A4 B0 00 00 11 00").
QStringList frames();

struct Frame
{
    QString device; // "receiver" or "bluetooth"
    qint64 ms = 0;  // when it was written, in ms since the pen started
    QByteArray bytes;
};
QList<Frame> framesWithDevices();

void clearFrames();

// Waits until at least count frames are logged, processing Qt events meanwhile.
bool waitForFrames(int count, int timeoutMs = 5000);

// "receiver plugged /dev/hidraw2 open 1", "bluetooth unplugged", "target receiver",
// "ack on", "frames 3", "last report 123456789" (CLOCK_MONOTONIC ns, 0 before any).
QStringList status();

// Path of the pen node ("/dev/hidrawN") of a plugged device, or empty.
QString penNodePath(const QString& device);

// Back to the start: both devices unplugged, acknowledgements on, no frames.
void reset();

} // namespace VirtualPen
