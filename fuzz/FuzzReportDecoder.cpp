// The pen's input reports: any byte strings, of any length, through the real decoding
// thread. Every report must raise exactly the event the report table gives it (none for
// a wrong header, an unknown code, a condition not met or fewer than 7 bytes), in
// arrival order, and nothing else.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "device/DeviceDataResolverEngine.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The report table, written out as data: code, the value byte 5 must have (-1: any),
// the event and its arguments, where %3 to %6 stand for those bytes.
struct Rule
{
    int code;
    int byte5;
    const char* event;
};

const Rule Rules[] = {
    { 0xB0, 0x11, "sigPenPower(true,%3)" },     { 0xB0, 0xFF, "sigPenPower(false,%4)" },
    { 0xB1, -1, "sigBatteryLevel(%5)" },        { 0xB2, 1, "sigVibrationReply()" },
    { 0xB3, -1, "sigFullscreen(%5)" },          { 0xB7, -1, "sigBlankScreen()" },
    { 0xB8, -1, "sigCancelTimeout(184)" },      { 0xB9, -1, "sigCancelTimeout(185)" },
    { 0xC2, -1, "sigMatchingTheReply(%4,%5)" }, { 0xF1, 1, "sigDotKeyHoldDown()" },
    { 0xF1, 0, "sigLightKeyRelease()" },        { 0xF2, -1, "sigCustomButton(%5,%6)" },
    { 0xF3, 1, "sigDoubleClickOfLight()" },     { 0xF4, -1, "sigApertureAdjustment(%5)" },
    { 0xF5, -1, "sigClickOfLight()" },          { 0xF7, -1, "sigKeyBoardCode_33_34(33)" },
    { 0xF8, -1, "sigKeyBoardCode_33_34(34)" },
};

QString expectedEvent(const QByteArray& report)
{
    if (report.size() < 7 || quint8(report[0]) != 0xBA || quint8(report[1]) != 0xA4)
        return QString();
    for (const Rule& rule : Rules) {
        if (rule.code != quint8(report[2]) || (rule.byte5 >= 0 && rule.byte5 != quint8(report[5])))
            continue;
        QString event = QString::fromLatin1(rule.event);
        for (int offset = 3; offset <= 6; ++offset)
            event.replace(QStringLiteral("%%1").arg(offset), QString::number(quint8(report[offset])));
        return event;
    }
    return QString();
}

// What the decoding thread emitted, in order.
struct Recorder
{
    std::mutex mutex;
    std::condition_variable changed;
    QStringList events;

    void add(const QString& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.append(event);
        changed.notify_all();
    }
};

QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString text(int value) { return QString::number(value); }

template <class... Args>
QString event(const char* name, Args... args)
{
    QStringList texts { text(args)... };
    return QStringLiteral("%1(%2)").arg(QLatin1String(name), texts.join(QLatin1Char(',')));
}

DeviceDataResolverEngine* engine = nullptr;
Recorder* recorder = nullptr;

// Direct connections: the recorder runs on the decoding thread, in emission order.
template <class... Args>
void record(void (DeviceDataResolverEngine::*signal)(Args...), const char* name)
{
    QObject::connect(
        engine, signal, engine, [name](Args... args) { recorder->add(event(name, args...)); }, Qt::DirectConnection);
}

// A report of its own that ends every input: once its event is in, the decoder has
// drained everything queued before it.
const QByteArray Sentinel = QByteArray::fromHex("baa4b700000000");

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceQtMessages();
    engine = new DeviceDataResolverEngine;
    recorder = new Recorder;
    using E = DeviceDataResolverEngine;
    record(&E::sigPenPower, "sigPenPower");
    record(&E::sigApertureAdjustment, "sigApertureAdjustment");
    record(&E::sigCustomButton, "sigCustomButton");
    record(&E::sigClickOfLight, "sigClickOfLight");
    record(&E::sigDoubleClickOfLight, "sigDoubleClickOfLight");
    record(&E::sigDotKeyHoldDown, "sigDotKeyHoldDown");
    record(&E::sigLightKeyRelease, "sigLightKeyRelease");
    record(&E::sigMatchingTheReply, "sigMatchingTheReply");
    record(&E::sigVibrationReply, "sigVibrationReply");
    record(&E::sigBatteryLevel, "sigBatteryLevel");
    record(&E::sigFullscreen, "sigFullscreen");
    record(&E::sigBlankScreen, "sigBlankScreen");
    record(&E::sigCancelTimeout, "sigCancelTimeout");
    record(&E::sigKeyBoardCode_33_34, "sigKeyBoardCode_33_34");
    return 0;
}

// The input is one report as it is, then the same bytes cut into several reports: each
// piece takes as many bytes as its first byte says (modulo 16), so short, exact and long
// reports follow each other in one queue.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    QList<QByteArray> reports { input };
    for (int at = 0; at < input.size();) {
        const int length = quint8(input[at]) % 16;
        reports.append(input.mid(at + 1, length));
        at += 1 + length;
    }
    reports.append(Sentinel);

    QStringList expected;
    for (const QByteArray& report : reports) {
        const QString event = expectedEvent(report);
        if (!event.isEmpty())
            expected.append(event);
    }

    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        recorder->events.clear();
    }
    for (const QByteArray& report : reports)
        engine->slotRecievedData(report);

    std::unique_lock<std::mutex> lock(recorder->mutex);
    // Generous: the thread is only ever late under load. A decoder that raises fewer
    // events than expected is caught here, one that raises more by the comparison.
    const bool drained = recorder->changed.wait_for(lock, std::chrono::seconds(20),
                                                    [&] { return recorder->events.size() >= expected.size(); });
    FUZZ_CHECK(drained, "decoded %d events, expected %d: %s", int(recorder->events.size()), int(expected.size()),
               qPrintable(expected.join(QLatin1Char(' '))));
    FUZZ_CHECK(recorder->events == expected, "decoded [%s], expected [%s]",
               qPrintable(recorder->events.join(QLatin1Char(' '))), qPrintable(expected.join(QLatin1Char(' '))));
    return 0;
}
