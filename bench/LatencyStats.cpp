#include "bench/LatencyStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

double us(int64_t ns) { return double(ns) / 1000.0; }

// Nearest rank: the smallest value with at least fraction of the samples at or below it.
int64_t rank(const std::vector<int64_t>& sorted, double fraction)
{
    const size_t n = sorted.size();
    const size_t r = size_t(std::ceil(fraction * double(n)));
    return sorted[std::min(n, std::max<size_t>(r, 1)) - 1];
}

} // namespace

LatencySummary summarize(std::vector<int64_t> durationsNs)
{
    LatencySummary s;
    if (durationsNs.empty())
        return s;
    std::sort(durationsNs.begin(), durationsNs.end());
    s.count = durationsNs.size();
    s.minUs = us(durationsNs.front());
    s.maxUs = us(durationsNs.back());
    s.meanUs = us(std::accumulate(durationsNs.begin(), durationsNs.end(), int64_t(0))) / double(s.count);
    s.p50Us = us(rank(durationsNs, 0.50));
    s.p90Us = us(rank(durationsNs, 0.90));
    s.p99Us = us(rank(durationsNs, 0.99));
    s.p999Us = us(rank(durationsNs, 0.999));
    return s;
}

std::string latencyTable(const std::vector<LatencyRow>& rows)
{
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-28s %7s %9s %9s %9s %9s %9s %9s %9s\n", "stage (us)", "reports", "min", "mean",
                  "p50", "p90", "p99", "p99.9", "max");
    out += line;
    for (const LatencyRow& row : rows) {
        const LatencySummary& s = row.summary;
        std::snprintf(line, sizeof line, "%-28s %7zu %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", row.name.c_str(),
                      s.count, s.minUs, s.meanUs, s.p50Us, s.p90Us, s.p99Us, s.p999Us, s.maxUs);
        out += line;
    }
    return out;
}
