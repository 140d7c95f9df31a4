#include "device/CommandFrames.h"

#include "device/ReportCode.h"

namespace {

constexpr int kHighestActionIndex = 5;
const char kClearQueueText[] = "CLEARQUEUE\r\n";

QByteArray sevenBytes(quint8 code, quint8 a, quint8 b, quint8 c, quint8 d)
{
    using namespace CommandFrames;
    const char bytes[FrameLength] = {
        char(ReportNumber), char(FrameMarker), char(code), char(a), char(b), char(c), char(d)
    };
    return QByteArray(bytes, FrameLength);
}

} // namespace

namespace CommandFrames {

QByteArray frame(CommandCode code, quint8 a, quint8 b, quint8 c, quint8 d)
{
    return sevenBytes(quint8(code), a, b, c, d);
}

QByteArray hostOnline() { return frame(CommandCode::HostOnline, 0, 0, StateOnline); }
QByteArray hostOffline() { return frame(CommandCode::HostOffline, 0, 0, StateOffline); }
QByteArray leaveBluetooth() { return frame(CommandCode::LeaveBluetooth); }
QByteArray matchCode92() { return frame(CommandCode::MatchCode92); }
QByteArray matchCode91() { return frame(CommandCode::MatchCode91); }
QByteArray vibrate() { return frame(CommandCode::Vibrate, 0, 0, 1); }
QByteArray annotationOn() { return frame(CommandCode::AnnotationOn, 0, 0, 1); }

QByteArray mouseSpeed(int speed) { return frame(CommandCode::MouseSpeed, 0, 0, quint8(speed & 0xFF)); }

quint8 actionBit(int actionIndex)
{
    if (actionIndex < 0 || actionIndex > kHighestActionIndex)
        return 0;
    return quint8(1u << actionIndex);
}

QByteArray keyMapping(int markClick, int markLongPress, int eraseClick, int eraseLongPress)
{
    return frame(CommandCode::KeyMapping, actionBit(markClick), actionBit(markLongPress), actionBit(eraseClick),
                 actionBit(eraseLongPress));
}

QByteArray linkLost() { return sevenBytes(quint8(ReportCode::PenState), 0, 0, StateOffline, 0); }

QByteArray clearQueueMarker() { return QByteArray(kClearQueueText); }

bool isClearQueueMarker(const QByteArray& data) { return data.startsWith(kClearQueueText); }

} // namespace CommandFrames
