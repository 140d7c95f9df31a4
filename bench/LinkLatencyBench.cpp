// Latency of one pen report through the device link, as the application wires it: the
// transport's reading thread wakes for the report, the report is queued to the decoder's
// slot in the main thread, decoded on the decoder's thread, and its signal is queued to a
// slot of a main-thread object. Runs on the virtual pen, which it feeds through the pen's
// in-process entry point:
//   vornpen run --receiver -- vorn_bench_latency [--reports N] [--warmup N] [--seed N] [--burst N]
// Reports go in one at a time, each after the previous one has arrived and a random
// pause of up to 5 ms, so that none waits behind another. Then bursts of N reports (1000 by
// default) are sent as fast as a USB receiver sends (one per 1 ms frame) and as fast as
// the pen takes them, and the reports the reading thread got are counted: the node keeps
// 64, so a reader that falls behind loses the rest.
#include <QCommandLineParser>
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/LatencyProbe.h"
#include "bench/LatencyStats.h"
#include "device/DeviceDataResolverEngine.h"
#include "device/VornUSBThread.h"

namespace {

using DeliverFunction = int (*)(const unsigned char* data, size_t length);

constexpr int kMaxPauseUs = 5000;
constexpr int kArrivalTimeoutMs = 2000;
constexpr int kUsbFrameUs = 1000; // a full-speed interrupt endpoint sends at most once a frame

struct Options
{
    int reports = 10000;
    int warmup = 200;
    unsigned seed = 1;
    int burst = 1000;
};

// A battery report: not one of the numbered reports the latency stages follow.
QByteArray burstReport(int i)
{
    return QByteArray::fromHex("BAA4B1000000 00").replace(5, 1, QByteArray(1, char(i % 100)));
}

struct BurstResult
{
    const char* pace;
    int sent = 0;
    int read = 0;
    double sendingMs = 0;
};

bool parseOptions(const QCoreApplication& app, Options* options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Pen-to-main-thread latency of the device link, on the virtual pen.");
    parser.addHelpOption();
    const QCommandLineOption reports("reports", "Reports measured (default 10000).", "n", "10000");
    const QCommandLineOption warmup("warmup", "Reports sent first and not counted (default 200).", "n", "200");
    const QCommandLineOption seed("seed", "Seed of the random pauses (default 1).", "n", "1");
    const QCommandLineOption burst("burst", "Reports in each burst (default 1000, 0: none).", "n", "1000");
    parser.addOptions({ reports, warmup, seed, burst });
    parser.process(app);
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    options->reports = parser.value(reports).toInt(&ok1);
    options->warmup = parser.value(warmup).toInt(&ok2);
    options->seed = parser.value(seed).toUInt(&ok3);
    options->burst = parser.value(burst).toInt(&ok4);
    // The report number travels in two bytes.
    return ok1 && ok2 && ok3 && ok4 && options->reports > 0 && options->warmup >= 0 && options->burst >= 0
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
        std::fprintf(stderr,
                     "vorn_bench_latency: no virtual pen in this process; run it as\n"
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
    std::atomic<int> burstRead { 0 };
    QObject::connect(&transport, &VornUSBThread::sigReceiveUSBData, [&burstRead](const QByteArray& report) {
        if (report.size() > 2 && quint8(report.at(2)) == 0xB1)
            ++burstRead;
    });
    // The application's wiring: connection 1, direct (the reading thread queues the
    // report for the decoding thread), and a decoder signal to a main-thread slot,
    // automatic, so a queued call in the main thread.
    QObject::connect(&transport, &VornUSBThread::sigReceiveUSBData, &decoder,
                     &DeviceDataResolverEngine::slotRecievedData, Qt::DirectConnection);
    QObject::connect(&decoder, &DeviceDataResolverEngine::sigCustomButton, &probe, &LatencyProbe::slotCustomButton);
    transport.refreshDevice();

    std::atomic<const char*> failure { nullptr };
    std::vector<BurstResult> bursts;
    std::thread injector([&] {
        std::mt19937 random(options.seed);
        std::uniform_int_distribution<int> pauseUs(0, kMaxPauseUs - 1);
        for (int i = 0; i < total; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
            const QByteArray report = LatencyProbe::report(i);
            probe.stamp(LatencyProbe::Injected, i);
            if (deliver(reinterpret_cast<const unsigned char*>(report.constData()), size_t(report.size())) <= 0) {
                failure = "the transport has no device open (run with vornpen run --receiver)";
                break;
            }
            if (!probe.waitDelivered(i, kArrivalTimeoutMs)) {
                failure = "a report did not reach the main thread within 2 s";
                break;
            }
        }
        for (const int spacingUs : { kUsbFrameUs, 0 }) {
            if (failure || options.burst == 0)
                break;
            BurstResult result;
            result.pace = spacingUs ? "one per 1 ms (USB frame)" : "as fast as the pen takes them";
            burstRead = 0;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < options.burst; ++i) {
                if (spacingUs)
                    std::this_thread::sleep_until(start + std::chrono::microseconds(i * spacingUs));
                const QByteArray report = burstReport(i);
                if (deliver(reinterpret_cast<const unsigned char*>(report.constData()), size_t(report.size())) > 0)
                    ++result.sent;
            }
            result.sendingMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // Whatever the node still holds is read at once; what is not read by then was lost.
            for (int waited = 0; burstRead.load() < result.sent && waited < kArrivalTimeoutMs; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            result.read = burstRead.load();
            bursts.push_back(result);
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
        { "pen -> read", summarize(probe.durations(LatencyProbe::Injected, LatencyProbe::Read, first)) },
        { "read -> decoded", summarize(probe.durations(LatencyProbe::Read, LatencyProbe::Decoded, first)) },
        { "decoded -> main-thread slot",
          summarize(probe.durations(LatencyProbe::Decoded, LatencyProbe::Delivered, first)) },
        { "pen -> main-thread slot",
          summarize(probe.durations(LatencyProbe::Injected, LatencyProbe::Delivered, first)) },
    };
    std::printf("Device-link latency: %d reports (after %d warm-up)\n", options.reports, options.warmup);
    std::fputs(latencyTable(rows).c_str(), stdout);
    // The figures bench/run.sh collects into its table, with their targets.
    if (const char* path = std::getenv("VORN_BENCH_FIGURES")) {
        std::ofstream figures(path, std::ios::app);
        const LatencySummary whole = rows.back().summary;
        figures << "link: pen -> main-thread slot, p50\t" << whole.p50Us / 1000 << "\tms\t\n";
        figures << "link: pen -> main-thread slot, p99\t" << whole.p99Us / 1000 << "\tms\t\n";
        for (const BurstResult& b : bursts)
            figures << "link: burst of " << options.burst << ", " << b.pace << ": reports lost\t" << b.sent - b.read
                    << "\treports\t" << (&b == &bursts.front() ? "== 0" : "") << '\n';
    }
    if (!bursts.empty()) {
        std::printf("\nBursts of %d reports, counted on the reading thread\n", options.burst);
        std::printf("%-32s %8s %8s %8s %12s\n", "pace", "sent", "read", "lost", "sending ms");
        for (const BurstResult& b : bursts)
            std::printf("%-32s %8d %8d %8d %12.1f\n", b.pace, b.sent, b.read, b.sent - b.read, b.sendingMs);
    }
    return 0;
}
