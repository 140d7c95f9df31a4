#include "device/FrameWriter.h"

#include "app/Registry.h"
#include "device/VornUSBThread.h"

FrameWriter transportFrameWriter()
{
    return [](const QByteArray& frame) {
        // The command engine is created before the transport; a frame written in that
        // moment has nowhere to go, as with a closed device.
        if (VornUSBThread* transport = usbThread())
            transport->writeData(frame);
    };
}
