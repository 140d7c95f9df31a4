// The command language of the virtual pen, shared by the command-line tool (which
// validates before it connects) and the pen's control server (which executes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vornpen {

enum class Device { Receiver, Bluetooth };

const char* deviceName(Device device);
bool parseDevice(const std::string& word, Device* device);

// Devices plugged when the pen starts: "receiver", "bluetooth", "both" or "none".
struct DeviceSet
{
    bool receiver = false;
    bool bluetooth = false;
};
bool parseDeviceSet(const std::string& word, DeviceSet* set);
const char* deviceSetName(const DeviceSet& set);

using Report = std::vector<uint8_t>;

// One input report and how long the pen waits before its next step.
struct ReportStep
{
    Report report;
    int delayAfterMs = 0;
};

struct Command
{
    enum Kind { Reports, Plug, Unplug, Frames, Ack, Status };
    Kind kind = Status;
    std::vector<ReportStep> steps;    // Reports
    Device device = Device::Receiver; // Plug, Unplug
    bool follow = false;              // Frames
    bool clear = false;               // Frames
    bool verbose = false;             // Frames
    bool ackOn = true;                // Ack
};

constexpr size_t kMaxReportLength = 64;
constexpr int kMaxHoldMs = 60000;
constexpr int kDefaultLaserHoldMs = 500;
constexpr int kClickReleaseMs = 100;

// Parses the words of one command ("press", "laser", "--hold", "200"). On failure
// returns false and sets *error to one line that says what is wrong.
bool parseCommand(const std::vector<std::string>& words, Command* command, std::string* error);

// Sum of the waits of a command: how long the pen needs before it can answer.
int commandDurationMs(const Command& command);

std::vector<std::string> splitWords(const std::string& line);
std::string joinWords(const std::vector<std::string>& words);

// "BA A4 B0 00 00 11 00": upper-case pairs separated by single spaces.
std::string hexLine(const uint8_t* data, size_t length);
inline std::string hexLine(const Report& report) { return hexLine(report.data(), report.size()); }

// Reply statuses of the control protocol (first word of the first reply line).
constexpr const char* kReplyOk = "ok";       // done
constexpr const char* kReplyRefused = "no";  // understood, but the pen could not do it
constexpr const char* kReplyError = "error"; // not understood

const char* usageText();

} // namespace vornpen
