// An in-process way into the pen for benchmarks: a program running on the pen finds
// this with dlsym and hands a report over without the control socket's round trip, so
// the time it takes the report to get through the program can be measured from the
// moment the pen has it.
#include "tools/vornpen/PenModel.h"

#include <cstddef>

extern "C" {

// Queues one input report, as the `send` command does; returns how many open handles
// got it (0: nothing open, dropped; -1: no bytes or longer than a report).
int vornpen_deliver(const unsigned char* data, size_t length)
{
    if (!data || length == 0 || length > vornpen::kMaxReportLength)
        return -1;
    return vornpen::PenModel::instance().deliver(vornpen::Report(data, data + length));
}

} // extern "C"
