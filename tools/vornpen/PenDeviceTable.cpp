#include "tools/vornpen/PenDeviceTable.h"

namespace vornpen {

namespace {

constexpr unsigned short kGenericDesktop = 0x0001;
constexpr unsigned short kConsumer = 0x000C;
constexpr unsigned short kVendor = 0xFF00;
constexpr unsigned short kKeyboard = 0x06;
constexpr unsigned short kMouse = 0x02;
constexpr unsigned short kConsumerControl = 0x01;
constexpr unsigned short kVendorUsage = 0x01;

const DeviceSpec kReceiver { Device::Receiver,
                             0x2312,
                             0x863D,
                             HID_API_BUS_USB,
                             L"Vorn",
                             L"2.4G",
                             L"",
                             0x0100,
                             {
                                 { 0, { { kGenericDesktop, kKeyboard } }, false },
                                 { 1, { { kGenericDesktop, kMouse } }, false },
                                 // One interface, two top-level collections: the vendor one comes first.
                                 { 2, { { kVendor, kVendorUsage }, { kConsumer, kConsumerControl } }, true },
                             } };

// Over Bluetooth the whole device is one node; hidapi has no interface number there.
const DeviceSpec kBluetooth {
    Device::Bluetooth,
    0x245E,
    0x8632,
    HID_API_BUS_BLUETOOTH,
    L"",
    L"Vorn Virtual Pen",
    L"02:00:5e:10:00:01",
    0x0100,
    {
        { -1, { { kGenericDesktop, kKeyboard }, { kVendor, kVendorUsage }, { kConsumer, kConsumerControl } }, true },
    }
};

} // namespace

const DeviceSpec& deviceSpec(Device device) { return device == Device::Receiver ? kReceiver : kBluetooth; }

} // namespace vornpen
