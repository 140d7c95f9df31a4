#pragma once

#include <functional>

#include <QByteArray>

class VornUSBThread;

// Where the command channel writes its frames. The default is the transport's writeData,
// the transport looked up at every write; tests pass their own.
using FrameWriter = std::function<void(const QByteArray& frame)>;

FrameWriter transportFrameWriter();

// How transportFrameWriter finds the transport: the application hands in its registry
// accessor where it is assembled, before any thread writes. Until then, and while the
// lookup gives no transport, a frame has nowhere to go, as with a closed device.
void setTransportLookup(VornUSBThread* (*lookup)());
