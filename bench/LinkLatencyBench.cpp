// Latency of one pen report through the device link, as the application wires it: the
// transport polls the pen every 5 ms on its reading thread, the report is queued to the
// decoder's slot in the main thread, decoded on the decoder's thread, and its signal is
// queued to a slot of a main-thread object. Runs on the virtual pen, which it feeds
// through the pen's in-process entry point:
//   vornpen run --receiver -- vorn_bench_latency [--reports N] [--warmup N] [--seed N]
// Reports go in one at a time, each after the previous one has arrived and a random
// pause of up to one polling interval, so every report meets the reading loop at a
// random point of its cycle and never waits behind another.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <random>
#include <string>
#include <thread>

#include "bench/LatencyProbe.h"
#include "bench/LatencyStats.h"
#include "device/DeviceDataResolverEngine.h"
#include "device/VornUSBThread.h"

namespace {

using DeliverFunction = int (*)(const unsigned char* data, size_t length);

constexpr int PollIntervalUs = 5000;
constexpr int ArrivalTimeoutMs = 2000;

struct Options
{
    int reports = 10000;
    int warmup = 200;
    unsigned seed = 1;
};

bool parseOptions(const QCoreApplication& app, Options* options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Pen-to-main-thread latency of the device link, on the virtual pen.");
    parser.addHelpOption();
    const QCommandLineOption reports("reports", "Reports measured (default 10000).", "n", "10000");
    const QCommandLineOption warmup("warmup", "Reports sent first and not counted (default 200).", "n", "200");
    const QCommandLineOption seed("seed", "Seed of the random pauses (default 1).", "n", "1");
    parser.addOptions({reports, warmup, seed});
    parser.process(app);
    bool ok1 = false, ok2 = false, ok3 = false;
    options->reports = parser.value(reports).toInt(&ok1);
    options->warmup = parser.value(warmup).toInt(&ok2);
    options->seed = parser.value(seed).toUInt(&ok3);
    // The report number travels in two bytes.
    return ok1 && ok2 && ok3 && options->reports > 0 && options->warmup >= 0
           && options->reports + options->warmup <= 65536;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    if (!parseOptions(app, &options)) {
        std::fprintf(stderr, "vorn_bench_latency: --reports 1..65536 and --warmup >= 0, together at most 65536\n");
        return 2;
    }
    const auto deliver = reinterpret_cast<DeliverFunction>(dlsym(RTLD_DEFAULT, "vornpen_deliver"));
    if (!deliver) {
        std::fprintf(stderr, "vorn_bench_latency: no virtual pen in this process; run it as\n"
                             "  vornpen run --receiver -- vorn_bench_latency\n");
        return 2;
    }

    const int total = options.warmup + options.reports;
    LatencyProbe probe(total);
    // Created in the application's order: decoder, then transport.
    DeviceDataResolverEngine decoder;
    VornUSBThread transport;

    // Stamps taken on the emitting threads, connected before the application's own
    // connections so that each stamp is taken before its report is queued on.
    QObject::connect(&transport, &VornUSBThread::sigReceiveUSBData, [&probe](const QByteArray& report) {
        probe.stamp(LatencyProbe::Read, LatencyProbe::sequenceOf(report));
    });
    QObject::connect(&decoder, &DeviceDataResolverEngine::sigCustomButton, [&probe](int key, int state) {
        probe.stamp(LatencyProbe::Decoded, LatencyProbe::sequenceOf(key, state));
    });
    // The application's wiring: connection 1, and a decoder signal to a main-thread slot,
    // both automatic, so both hops are queued calls in the main thread.
    QObject::connect(&transport, &VornUSBThread::sigReceiveUSBData, &decoder, &DeviceDataResolverEngine::slotRecievedData);
    QObject::connect(&decoder, &DeviceDataResolverEngine::sigCustomButton, &probe, &LatencyProbe::slotCustomButton);
    transport.refreshDevice();

    std::atomic<const char*> failure{nullptr};
    std::thread injector([&] {
        std::mt19937 random(options.seed);
        std::uniform_int_distribution<int> pauseUs(0, PollIntervalUs - 1);
        for (int i = 0; i < total; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
            const QByteArray report = LatencyProbe::report(i);
            probe.stamp(LatencyProbe::Injected, i);
            if (deliver(reinterpret_cast<const unsigned char*>(report.constData()), size_t(report.size())) <= 0) {
                failure = "the transport has no device open (run with vornpen run --receiver)";
                break;
            }
            if (!probe.waitDelivered(i, ArrivalTimeoutMs)) {
                failure = "a report did not reach the main thread within 2 s";
                break;
            }
        }
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    app.exec();
    injector.join();
    if (failure) {
        std::fprintf(stderr, "vorn_bench_latency: %s\n", failure.load());
        return 1;
    }

    const int first = options.warmup;
    const std::vector<LatencyRow> rows = {
        {"pen -> read (polling)", summarize(probe.durations(LatencyProbe::Injected, LatencyProbe::Read, first))},
        {"read -> decoded", summarize(probe.durations(LatencyProbe::Read, LatencyProbe::Decoded, first))},
        {"decoded -> main-thread slot", summarize(probe.durations(LatencyProbe::Decoded, LatencyProbe::Delivered, first))},
        {"pen -> main-thread slot", summarize(probe.durations(LatencyProbe::Injected, LatencyProbe::Delivered, first))},
    };
    std::printf("Device-link latency: %d reports (after %d warm-up), transport polling every 5 ms\n",
                options.reports, options.warmup);
    std::fputs(latencyTable(rows).c_str(), stdout);
    return 0;
}
