#include "device/FrameWriter.h"

#include <atomic>

#include "device/VornUSBThread.h"

namespace {
std::atomic<VornUSBThread* (*)()> g_lookup { nullptr };
} // namespace

void setTransportLookup(VornUSBThread* (*lookup)()) { g_lookup.store(lookup, std::memory_order_release); }

FrameWriter transportFrameWriter()
{
    return [](const QByteArray& frame) {
        // The command engine is created before the transport; a frame written in that
        // moment has nowhere to go, as with a closed device.
        VornUSBThread* (*lookup)() = g_lookup.load(std::memory_order_acquire);
        if (VornUSBThread* transport = lookup ? lookup() : nullptr)
            transport->writeData(frame);
    };
}
