// The two devices of the pen as the Linux hidraw stack presents them.
#pragma once

#include "tools/vornpen/PenCommand.h"

#include <hidapi/hidapi.h>
#include <vector>

namespace vornpen {

struct CollectionSpec
{
    unsigned short usagePage;
    unsigned short usage;
};

// One hidraw node: a USB interface, or the whole Bluetooth device. Every collection of
// the node is listed by hid_enumerate under the node's one path.
struct NodeSpec
{
    int interfaceNumber;
    std::vector<CollectionSpec> collections;
    bool penNode; // carries the pen's vendor collection: its reports arrive here
};

struct DeviceSpec
{
    Device device;
    unsigned short vendorId;
    unsigned short productId;
    hid_bus_type busType;
    const wchar_t* manufacturer;
    const wchar_t* product;
    const wchar_t* serial;
    unsigned short releaseNumber;
    std::vector<NodeSpec> nodes;
};

const DeviceSpec& deviceSpec(Device device);

} // namespace vornpen
