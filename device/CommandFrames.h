#pragma once

#include <QByteArray>

#include "device/CommandCode.h"

// The one place that builds the 7-byte frames written to the pen (BA A4 code A B C D)
// and the few fixed byte strings of the device link.
namespace CommandFrames {

// Every frame to and from the pen: BA A4 <code> and four argument bytes.
constexpr int FrameLength = 7;
constexpr quint8 ReportNumber = 0xBA; // the HID report number of the pen's vendor collection
constexpr quint8 FrameMarker = 0xA4;
// The pen state's values, in byte 5 of the pen's state report and the host's greeting.
constexpr quint8 StateOnline = 0x11;
constexpr quint8 StateOffline = 0xFF;

QByteArray frame(CommandCode code, quint8 a = 0, quint8 b = 0, quint8 c = 0, quint8 d = 0);

QByteArray hostOnline();
QByteArray hostOffline();
QByteArray leaveBluetooth();
QByteArray matchCode92();
QByteArray matchCode91();
QByteArray vibrate();
QByteArray annotationOn();

// The low byte of the mouse-speed setting in byte 5.
QByteArray mouseSpeed(int speed);

// Action index v of each customisable key as the single bit 1 << v (v from 0 to 5);
// any other index sends 0.
quint8 actionBit(int actionIndex);
QByteArray keyMapping(int markClick, int markLongPress, int eraseClick, int eraseLongPress);

// What the transport publishes when the open device fails to read: it decodes as the
// pen's own off-line report with model 0.
QByteArray linkLost();

// Given to CommandEngine::slotWriteDataToDevice it is not sent: it empties the command
// queue and drops the command awaiting acknowledgement.
QByteArray clearQueueMarker();
bool isClearQueueMarker(const QByteArray& data);

} // namespace CommandFrames
