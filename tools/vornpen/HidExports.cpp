// The hidapi entry points, answered by the virtual pen. Preloaded, these take the place
// of the real library's, so the program runs unchanged against the pen.
#include "tools/vornpen/PenModel.h"

#include <hidapi/hidapi.h>

using vornpen::PenModel;

extern "C" {

int hid_init(void)
{
    PenModel::instance();
    return 0;
}

int hid_exit(void) { return 0; }

hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id)
{
    return PenModel::instance().enumerate(vendor_id, product_id);
}

void hid_free_enumeration(hid_device_info* devs) { vornpen::freeDeviceInfo(devs); }

hid_device* hid_open(unsigned short vendor_id, unsigned short product_id, const wchar_t* serial_number)
{
    return PenModel::instance().openFirst(vendor_id, product_id, serial_number);
}

hid_device* hid_open_path(const char* path) { return PenModel::instance().open(path); }

int hid_set_nonblocking(hid_device* dev, int nonblock) { return PenModel::instance().setNonblocking(dev, nonblock); }

int hid_read(hid_device* dev, unsigned char* data, size_t length)
{
    return PenModel::instance().readByMode(dev, data, length);
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    return PenModel::instance().read(dev, data, length, milliseconds < 0 ? -1 : milliseconds);
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length)
{
    return PenModel::instance().write(dev, data, length);
}

const wchar_t* hid_error(hid_device* dev) { return PenModel::instance().error(dev); }

void hid_close(hid_device* dev) { PenModel::instance().close(dev); }

// The rest of the calls that take a handle: a handle of the pen must never reach the
// real library, which would take it for its own.
int hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return PenModel::instance().deviceString(dev, 0, string, maxlen);
}

int hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return PenModel::instance().deviceString(dev, 1, string, maxlen);
}

int hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    return PenModel::instance().deviceString(dev, 2, string, maxlen);
}

hid_device_info* hid_get_device_info(hid_device* dev) { return PenModel::instance().deviceInfo(dev); }

int hid_get_indexed_string(hid_device* dev, int, wchar_t*, size_t)
{
    return PenModel::instance().unsupported(dev, "hid_get_indexed_string");
}

int hid_send_feature_report(hid_device* dev, const unsigned char*, size_t)
{
    return PenModel::instance().unsupported(dev, "hid_send_feature_report");
}

int hid_get_feature_report(hid_device* dev, unsigned char*, size_t)
{
    return PenModel::instance().unsupported(dev, "hid_get_feature_report");
}

int hid_get_input_report(hid_device* dev, unsigned char*, size_t)
{
    return PenModel::instance().unsupported(dev, "hid_get_input_report");
}

} // extern "C"
