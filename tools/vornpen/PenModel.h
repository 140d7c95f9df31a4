// The virtual pen's devices, their hidraw nodes, the open handles with their input
// queues, and the log of frames written. One instance per process, shared by the
// hidapi entry points and the control server; every member locks the one mutex.
#pragma once

#include "tools/vornpen/PenCommand.h"
#include "tools/vornpen/PenDeviceTable.h"

#include <hidapi/hidapi.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vornpen {

struct Node
{
    Device device;
    std::string path;
    const NodeSpec* spec;
    bool plugged = true;
    uint64_t lastOpened = 0; // open sequence number of its newest handle, 0 = never
    std::vector<hid_device*> handles;
    // The pen's ends of the node's descriptors the program opened itself (open(2)): each
    // a packet pipe with room for as many reports as hidraw keeps.
    std::vector<int> readers;
};

struct Frame
{
    uint64_t serial;
    Device device;
    long long ms; // since the pen started
    Report bytes;
};

// Frees a list made by PenModel::enumerate (or one handle's info record).
void freeDeviceInfo(hid_device_info* list);

class PenModel
{
public:
    // Created on first use and never destroyed: threads of the host program may still
    // call into it while the process exits.
    static PenModel& instance();

    bool plug(Device device, std::string* why);
    bool unplug(Device device, std::string* why);

    hid_device_info* enumerate(unsigned short vendorId, unsigned short productId);
    hid_device* open(const char* path);
    hid_device* openFirst(unsigned short vendorId, unsigned short productId, const wchar_t* serial);
    // open(2) of a node path, as the kernel's hidraw node answers it: a descriptor that
    // reads one report per read(2), polls readable while reports wait, and hangs up when
    // the node is unplugged (its reads then reach the end). Returns false for a path that
    // is none of the pen's, which the real open() gets; else *fd is the descriptor, or -1
    // with errno set.
    bool openNode(const char* path, int flags, int* fd);
    void close(hid_device* dev);
    int setNonblocking(hid_device* dev, int nonblock);
    // timeoutMs: -1 waits for a report, 0 returns at once, > 0 waits at most that long.
    int read(hid_device* dev, unsigned char* data, size_t length, int timeoutMs);
    int readByMode(hid_device* dev, unsigned char* data, size_t length);
    int write(hid_device* dev, const unsigned char* data, size_t length);
    const wchar_t* error(hid_device* dev);
    hid_device_info* deviceInfo(hid_device* dev);
    int deviceString(hid_device* dev, int which, wchar_t* out, size_t maxlen);
    int unsupported(hid_device* dev, const char* what);

    // Queues an input report on every handle and descriptor of the pen node the program
    // opened last. Returns how many there are (a full one drops the report, as hidraw
    // does); 0 when none is open (the report is dropped).
    int deliver(const Report& report);

    void setAck(bool on);
    std::vector<std::string> frameLines(bool verbose, bool clear, uint64_t* nextSerial);
    // Waits up to timeoutMs for frames from nextSerial on; returns their lines.
    std::vector<std::string> waitFrameLines(bool verbose, int timeoutMs, uint64_t* nextSerial);
    std::vector<std::string> statusLines();

    static constexpr size_t kQueueLimit = 64; // reports per handle, as hidraw keeps
    static constexpr size_t kFrameLogLimit = 10000;
    static constexpr size_t kMaxWriteLength = 65; // report number + 64 bytes

private:
    PenModel();
    Node* targetNodeLocked();
    std::string frameLineLocked(const Frame& f, bool verbose) const;
    void queueLocked(hid_device* dev, const Report& report);
    bool validLocked(hid_device* dev) const;
    void queueReadersLocked(Node& node, const Report& report, int* got);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<Node>> nodes; // plugged nodes, in plug order
    std::vector<hid_device*> handles;
    int nextNodeNumber = 0;
    uint64_t openSequence = 0;
    bool ack = true;
    std::deque<Frame> frames;
    uint64_t nextFrameSerial = 1;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastReport; // when the newest report was queued
};

} // namespace vornpen

// hidapi leaves the handle type opaque; this is the virtual pen's.
struct hid_device_
{
    std::shared_ptr<vornpen::Node> node;
    std::deque<vornpen::Report> queue;
    bool nonblocking = false;
    std::wstring error;
    hid_device_info* info = nullptr;
};
