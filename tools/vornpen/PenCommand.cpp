#include "tools/vornpen/PenCommand.h"

#include <sstream>

namespace vornpen {

namespace {

constexpr uint8_t kReportNumber = 0xBA;
constexpr uint8_t kFrameMarker = 0xA4;

// BA A4 code A B C D: the argument bytes sit at offsets 3 to 6.
Report penReport(uint8_t code, uint8_t a = 0, uint8_t b = 0, uint8_t c = 0, uint8_t d = 0)
{
    return Report { kReportNumber, kFrameMarker, code, a, b, c, d };
}

// How a button turns into reports.
enum class PressShape {
    Single,   // one report, argument C = arg
    HoldKey,  // C = 1, wait, C = 0 (the laser key)
    CustomKey // C = key (arg), D = 1 click or 2 hold, wait, D = 0
};

struct PressButton
{
    const char* name;
    uint8_t code;
    PressShape shape;
    uint8_t arg;
};

const PressButton kButtons[] = {
    { "laser", 0xF1, PressShape::HoldKey, 0 },   { "click", 0xF5, PressShape::Single, 0 },
    { "double", 0xF3, PressShape::Single, 1 },   { "pageup", 0xF7, PressShape::Single, 0 },
    { "pagedown", 0xF8, PressShape::Single, 0 }, { "blank", 0xB7, PressShape::Single, 0 },
    { "mark", 0xF2, PressShape::CustomKey, 1 },  { "erase", 0xF2, PressShape::CustomKey, 2 },
};

std::string buttonNames()
{
    std::string names;
    for (const PressButton& b : kButtons) {
        if (!names.empty())
            names += "|";
        names += b.name;
    }
    return names;
}

// Plain decimal, no sign, no leading garbage: "007" is fine, "7x", "-1" and "" are not.
bool parseNumber(const std::string& word, long min, long max, long* value)
{
    if (word.empty() || word.size() > 9)
        return false;
    long v = 0;
    for (char c : word) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < min || v > max)
        return false;
    *value = v;
    return true;
}

bool parseHexByte(const std::string& word, uint8_t* value)
{
    if (word.empty() || word.size() > 2)
        return false;
    unsigned v = 0;
    for (char c : word) {
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= unsigned(c - 'A' + 10);
        else
            return false;
    }
    *value = uint8_t(v);
    return true;
}

bool fail(std::string* error, const std::string& text)
{
    *error = text;
    return false;
}

bool parseSend(const std::vector<std::string>& w, Command* cmd, std::string* error)
{
    if (w.size() < 2)
        return fail(error, "send: give the report as hex bytes, e.g. send BA A4 F8 00 00 00 00");
    if (w.size() - 1 > kMaxReportLength)
        return fail(error, "send: a report has at most 64 bytes");
    Report report;
    for (size_t i = 1; i < w.size(); ++i) {
        uint8_t byte = 0;
        if (!parseHexByte(w[i], &byte))
            return fail(error, "send: '" + w[i] + "' is not a hex byte");
        report.push_back(byte);
    }
    cmd->kind = Command::Reports;
    cmd->steps = { { report, 0 } };
    return true;
}

bool parsePress(const std::vector<std::string>& w, Command* cmd, std::string* error)
{
    if (w.size() < 2)
        return fail(error, "press: name a button: " + buttonNames());
    const PressButton* button = nullptr;
    for (const PressButton& b : kButtons)
        if (w[1] == b.name)
            button = &b;
    if (!button)
        return fail(error, "press: unknown button '" + w[1] + "' (" + buttonNames() + ")");
    long hold = -1;
    for (size_t i = 2; i < w.size(); i += 2) {
        if (w[i] != "--hold")
            return fail(error, "press: unexpected '" + w[i] + "'");
        if (button->shape == PressShape::Single)
            return fail(error, std::string("press: --hold is only for laser, mark and erase"));
        if (hold >= 0)
            return fail(error, "press: --hold given twice");
        if (i + 1 >= w.size() || !parseNumber(w[i + 1], 0, kMaxHoldMs, &hold))
            return fail(error, "press: --hold needs milliseconds from 0 to " + std::to_string(kMaxHoldMs));
    }
    cmd->kind = Command::Reports;
    cmd->steps.clear();
    switch (button->shape) {
    case PressShape::Single: cmd->steps.push_back({ penReport(button->code, 0, 0, button->arg), 0 }); break;
    case PressShape::HoldKey:
        cmd->steps.push_back({ penReport(button->code, 0, 0, 1), hold >= 0 ? int(hold) : kDefaultLaserHoldMs });
        cmd->steps.push_back({ penReport(button->code, 0, 0, 0), 0 });
        break;
    case PressShape::CustomKey: {
        const bool held = hold >= 0;
        cmd->steps.push_back(
            { penReport(button->code, 0, 0, button->arg, held ? 2 : 1), held ? int(hold) : kClickReleaseMs });
        cmd->steps.push_back({ penReport(button->code, 0, 0, button->arg, 0), 0 });
        break;
    }
    }
    return true;
}

// online/offline/battery/aperture: one report built from one number.
bool parseValueReport(const std::vector<std::string>& w, Command* cmd, std::string* error)
{
    const std::string& name = w[0];
    const long max = name == "aperture" ? 1 : 255;
    const char* what = name == "battery" ? "LEVEL" : name == "aperture" ? "0|1" : "MODEL";
    long v = 0;
    if (w.size() != 2 || !parseNumber(w[1], 0, max, &v))
        return fail(error, name + ": give " + what + (max == 1 ? "" : " from 0 to 255"));
    const uint8_t b = uint8_t(v);
    Report report;
    if (name == "online")
        report = penReport(0xB0, b, 0, 0x11);
    else if (name == "offline")
        report = penReport(0xB0, 0, b, 0xFF);
    else if (name == "battery")
        report = penReport(0xB1, 0, 0, b);
    else
        report = penReport(0xF4, 0, 0, b);
    cmd->kind = Command::Reports;
    cmd->steps = { { report, 0 } };
    return true;
}

bool parsePlug(const std::vector<std::string>& w, Command* cmd, std::string* error)
{
    if (w.size() != 2 || !parseDevice(w[1], &cmd->device))
        return fail(error, w[0] + ": give receiver or bluetooth");
    cmd->kind = w[0] == "plug" ? Command::Plug : Command::Unplug;
    return true;
}

bool parseFrames(const std::vector<std::string>& w, Command* cmd, std::string* error)
{
    cmd->kind = Command::Frames;
    cmd->follow = cmd->clear = cmd->verbose = false;
    for (size_t i = 1; i < w.size(); ++i) {
        bool* flag = w[i] == "--follow" ? &cmd->follow
            : w[i] == "--clear"         ? &cmd->clear
            : w[i] == "--verbose"       ? &cmd->verbose
                                        : nullptr;
        if (!flag)
            return fail(error, "frames: unexpected '" + w[i] + "' (--follow, --clear, --verbose)");
        *flag = true;
    }
    return true;
}

bool parseAck(const std::vector<std::string>& w, Command* cmd, std::string* error)
{
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off"))
        return fail(error, "ack: give on or off");
    cmd->kind = Command::Ack;
    cmd->ackOn = w[1] == "on";
    return true;
}

bool parseStatus(const std::vector<std::string>& w, Command* cmd, std::string* error)
{
    if (w.size() != 1)
        return fail(error, "status: takes no arguments");
    cmd->kind = Command::Status;
    return true;
}

struct CommandParser
{
    const char* name;
    bool (*parse)(const std::vector<std::string>&, Command*, std::string*);
};

const CommandParser kParsers[] = {
    { "send", parseSend },           { "press", parsePress },
    { "online", parseValueReport },  { "offline", parseValueReport },
    { "battery", parseValueReport }, { "aperture", parseValueReport },
    { "plug", parsePlug },           { "unplug", parsePlug },
    { "frames", parseFrames },       { "ack", parseAck },
    { "status", parseStatus },
};

} // namespace

const char* deviceName(Device device) { return device == Device::Receiver ? "receiver" : "bluetooth"; }

bool parseDevice(const std::string& word, Device* device)
{
    if (word == "receiver")
        *device = Device::Receiver;
    else if (word == "bluetooth")
        *device = Device::Bluetooth;
    else
        return false;
    return true;
}

bool parseDeviceSet(const std::string& word, DeviceSet* set)
{
    if (word == "receiver")
        *set = { true, false };
    else if (word == "bluetooth")
        *set = { false, true };
    else if (word == "both")
        *set = { true, true };
    else if (word == "none")
        *set = { false, false };
    else
        return false;
    return true;
}

const char* deviceSetName(const DeviceSet& set)
{
    if (set.receiver)
        return set.bluetooth ? "both" : "receiver";
    return set.bluetooth ? "bluetooth" : "none";
}

bool parseCommand(const std::vector<std::string>& words, Command* command, std::string* error)
{
    if (words.empty())
        return fail(error, "no command given (try: vornpen help)");
    for (const CommandParser& p : kParsers)
        if (words[0] == p.name)
            return p.parse(words, command, error);
    return fail(error, "unknown command '" + words[0] + "' (try: vornpen help)");
}

int commandDurationMs(const Command& command)
{
    int total = 0;
    for (const ReportStep& step : command.steps)
        total += step.delayAfterMs;
    return total;
}

std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

std::string joinWords(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty())
            line += ' ';
        line += w;
    }
    return line;
}

std::string hexLine(const uint8_t* data, size_t length)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(length * 3);
    for (size_t i = 0; i < length; ++i) {
        if (i)
            line += ' ';
        line += digits[data[i] >> 4];
        line += digits[data[i] & 15];
    }
    return line;
}

const char* usageText()
{
    return "usage: vornpen COMMAND [ARGS]\n"
           "  run [--receiver|--bluetooth|--both|--none] -- PROGRAM [ARGS...]\n"
           "                          run PROGRAM on a new virtual pen\n"
           "  send HEX...             one input report, 1 to 64 hex bytes (send BA A4 F8 00 00 00 00)\n"
           "  press laser|click|double|pageup|pagedown|blank|mark|erase [--hold MS]\n"
           "                          press a button (--hold for laser, mark, erase)\n"
           "  online MODEL            the pen comes on line (MODEL 0 to 255)\n"
           "  offline MODEL           the pen goes off line\n"
           "  battery LEVEL           battery level report (0 to 255)\n"
           "  aperture 0|1            size adjustment of the current effect\n"
           "  plug receiver|bluetooth, unplug receiver|bluetooth\n"
           "  frames [--follow] [--clear] [--verbose]\n"
           "                          the frames the program wrote to the pen, oldest first\n"
           "  ack on|off              whether the pen answers mouse-speed and key-mapping frames\n"
           "  status                  plugged devices and open handles\n"
           "The pen's socket is $VORNPEN_SOCKET, else $XDG_RUNTIME_DIR/vornpen.sock,\n"
           "else /tmp/vornpen-<uid>.sock.\n";
}

} // namespace vornpen
