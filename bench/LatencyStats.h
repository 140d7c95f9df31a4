// Order statistics of a set of durations, and the table the latency benchmark prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LatencySummary
{
    size_t count = 0;
    double minUs = 0, meanUs = 0, p50Us = 0, p90Us = 0, p99Us = 0, p999Us = 0, maxUs = 0;
};

// Nearest-rank percentiles of the given durations in nanoseconds; all zero when empty.
LatencySummary summarize(std::vector<int64_t> durationsNs);

struct LatencyRow
{
    std::string name;
    LatencySummary summary;
};

// One row per stage, the figures in microseconds.
std::string latencyTable(const std::vector<LatencyRow>& rows);
