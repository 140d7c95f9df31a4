// Decoder throughput: a batch of reports is queued through slotRecievedData, as the
// main thread queues them, and the clock runs until the decoder's thread has decoded the
// last one (a closing report whose signal is received directly on that thread). Real
// time, since the work happens on the decoder's thread; items per second = reports per
// second.
//   vorn_bench_decoder [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "bench/AppReceiversStandIn.h"
#include "device/DeviceDataResolverEngine.h"

namespace {

enum class Mix { PageKeys, EveryCode, Dropped };
enum class Wiring { None, AppReceivers };

QByteArray report(quint8 code, quint8 a = 0, quint8 b = 0, quint8 c = 0, quint8 d = 0)
{
    const char bytes[] = { char(0xBA), char(0xA4), char(code), char(a), char(b), char(c), char(d) };
    return QByteArray(bytes, sizeof bytes);
}

// Ends every batch: a fullscreen value no other report of the mixes carries.
constexpr int EndMarker = 0xEE;

std::vector<QByteArray> kinds(Mix mix)
{
    switch (mix) {
    case Mix::PageKeys: return { report(0xF8), report(0xF7) };
    case Mix::EveryCode: // each raises one signal
        return { report(0xF2, 0, 0, 1, 1),
                 report(0xF4, 0, 0, 1),
                 report(0xF3, 0, 0, 1),
                 report(0xF1, 0, 0, 1),
                 report(0xF1, 0, 0, 0),
                 report(0xF5),
                 report(0xB2, 0, 0, 1),
                 report(0xB1, 0, 0, 80),
                 report(0xB0, 2, 0, 0x11),
                 report(0xB0, 0, 2, 0xFF),
                 report(0xC2, 0, 1, 1),
                 report(0xB3, 0, 0, 1),
                 report(0xB7),
                 report(0xB8),
                 report(0xB9),
                 report(0xF7),
                 report(0xF8) };
    case Mix::Dropped: // each raises nothing: wrong header, too short, unknown code, argument out of range
        return { QByteArray::fromHex("BBA4F8000000"),
                 QByteArray::fromHex("BAA5F8000000"),
                 QByteArray::fromHex("BAA4F8"),
                 report(0xA0),
                 report(0xF1, 0, 0, 2),
                 report(0xB0, 0, 0, 0x12) };
    }
    return {};
}

std::vector<QByteArray> batch(Mix mix, int size)
{
    const std::vector<QByteArray> k = kinds(mix);
    std::vector<QByteArray> out;
    out.reserve(size_t(size));
    for (int i = 0; i < size; ++i)
        out.push_back(k[size_t(i) % k.size()]);
    return out;
}

void decodeBatch(benchmark::State& state, Mix mix, Wiring wiring)
{
    const int size = int(state.range(0));
    const std::vector<QByteArray> reports = batch(mix, size);
    const QByteArray end = report(0xB3, 0, 0, EndMarker);

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;

    DeviceDataResolverEngine decoder;
    AppReceiversStandIn receivers;
    if (wiring == Wiring::AppReceivers)
        receivers.connectTo(&decoder);
    QObject::connect(&decoder, &DeviceDataResolverEngine::sigFullscreen, [&](int value) {
        if (value != EndMarker)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_one();
    }); // direct: runs on the decoder's thread

    for (auto _ : state) {
        for (const QByteArray& r : reports)
            decoder.slotRecievedData(r);
        decoder.slotRecievedData(end);
        {
            std::unique_lock<std::mutex> lock(mutex);
            ended.wait(lock, [&] { return done; });
            done = false;
        }
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(); // the queued calls, outside the measurement
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * size);
    if (wiring == Wiring::AppReceivers && receivers.calls() == 0)
        state.SkipWithError("the queued calls never reached the receivers");
}

void batchSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(decodeBatch, page_keys / no_receivers, Mix::PageKeys, Wiring::None)->Apply(batchSizes);
BENCHMARK_CAPTURE(decodeBatch, page_keys / app_receivers, Mix::PageKeys, Wiring::AppReceivers)->Apply(batchSizes);
BENCHMARK_CAPTURE(decodeBatch, every_code / no_receivers, Mix::EveryCode, Wiring::None)->Apply(batchSizes);
BENCHMARK_CAPTURE(decodeBatch, every_code / app_receivers, Mix::EveryCode, Wiring::AppReceivers)->Apply(batchSizes);
BENCHMARK_CAPTURE(decodeBatch, dropped / no_receivers, Mix::Dropped, Wiring::None)->Apply(batchSizes);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv); // queued calls need the main thread's event queue
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
