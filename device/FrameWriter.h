#pragma once

#include <functional>

#include <QByteArray>

// Where the command channel writes its frames. The default is the transport's writeData,
// looked up through usbThread() at every write; tests pass their own.
using FrameWriter = std::function<void(const QByteArray& frame)>;

FrameWriter transportFrameWriter();
