#include "bench/LatencyProbe.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

constexpr quint8 CustomButtonCode = 0xF2;

} // namespace

class LatencyProbePrivate
{
public:
    explicit LatencyProbePrivate(int reports)
    {
        for (auto& column : stamps)
            column.assign(size_t(reports), Clock::time_point());
    }

    // One lock for every stage: the stamps come from four threads, and it costs far less
    // than the microseconds being measured.
    mutable std::mutex mutex;
    std::condition_variable delivered;
    int deliveredUpTo = -1; // highest number seen by the main-thread slot
    std::array<std::vector<Clock::time_point>, LatencyProbe::StageCount> stamps;
};

LatencyProbe::LatencyProbe(int reports, QObject* parent)
    : QObject(parent)
    , d(new LatencyProbePrivate(reports))
{ }

LatencyProbe::~LatencyProbe() { delete d; }

QByteArray LatencyProbe::report(int sequence)
{
    const char bytes[] = {
        char(0xBA), char(0xA4), char(CustomButtonCode), 0, 0, char(sequence & 0xFF), char((sequence >> 8) & 0xFF)
    };
    return QByteArray(bytes, sizeof bytes);
}

int LatencyProbe::sequenceOf(const QByteArray& report)
{
    if (report.size() < 7 || quint8(report.at(2)) != CustomButtonCode)
        return -1;
    return sequenceOf(quint8(report.at(5)), quint8(report.at(6)));
}

int LatencyProbe::sequenceOf(int key, int state) { return (key & 0xFF) | ((state & 0xFF) << 8); }

void LatencyProbe::stamp(Stage stage, int sequence)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(d->mutex);
    auto& column = d->stamps[size_t(stage)];
    if (sequence >= 0 && size_t(sequence) < column.size())
        column[size_t(sequence)] = now;
}

bool LatencyProbe::waitDelivered(int sequence, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->delivered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [this, sequence] { return d->deliveredUpTo >= sequence; });
}

std::vector<int64_t> LatencyProbe::durations(Stage from, Stage to, int first) const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const auto& start = d->stamps[size_t(from)];
    const auto& end = d->stamps[size_t(to)];
    std::vector<int64_t> out;
    for (size_t i = size_t(std::max(first, 0)); i < start.size(); ++i) {
        if (start[i] == Clock::time_point() || end[i] == Clock::time_point())
            continue; // never got that far
        out.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(end[i] - start[i]).count());
    }
    return out;
}

void LatencyProbe::slotCustomButton(int key, int state)
{
    const int sequence = sequenceOf(key, state);
    stamp(Delivered, sequence);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->deliveredUpTo = std::max(d->deliveredUpTo, sequence);
    }
    d->delivered.notify_one();
}
