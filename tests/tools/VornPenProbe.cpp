// A tiny program for the tests of `vornpen run`: it runs on the virtual pen and tells
// what it sees there.
//   vornpen_probe exit CODE | kill SIGNAL   end that way at once
//   vornpen_probe env                       print what the pen left in the environment
//   vornpen_probe list                      print the plugged pen devices
//   vornpen_probe idle                      wait for a signal, with no device open
//   vornpen_probe read [--echo] [--write HEX...]
//       open the pen node (the receiver first), write the frame given, say "open <device>",
//       then print every report read as "<ms> HEX" (ms since the probe started); --echo
//       writes each one back as a frame. Says "gone" when the device goes, and then waits
//       for a signal: the pen it hosts must outlive the command that unplugged it.
#include <hidapi/hidapi.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct PenId
{
    const char* name;
    unsigned short vendorId;
    unsigned short productId;
};
const PenId kPens[] = { { "receiver", 0x2312, 0x863D }, { "bluetooth", 0x245E, 0x8632 } };

std::string penNode(const PenId& pen)
{
    std::string path;
    hid_device_info* list = hid_enumerate(pen.vendorId, pen.productId);
    for (hid_device_info* i = list; i; i = i->next)
        if (i->usage_page == 0xFF00)
            path = i->path;
    hid_free_enumeration(list);
    return path;
}

void printHex(long long ms, const unsigned char* data, int n)
{
    std::printf("%lld", ms);
    for (int i = 0; i < n; ++i)
        std::printf(" %02X", data[i]);
    std::printf("\n");
    std::fflush(stdout);
}

bool allSocketsCloseOnExec()
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return false;
    bool ok = true;
    while (dirent* e = readdir(dir)) {
        const int fd = std::atoi(e->d_name);
        struct stat st;
        if (e->d_name[0] == '.' || fd == dirfd(dir) || fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
            continue;
        if (!(fcntl(fd, F_GETFD) & FD_CLOEXEC))
            ok = false;
    }
    closedir(dir);
    return ok;
}

int printEnvironment()
{
    for (const char* name : { "LD_PRELOAD", "VORNPEN_DEVICES", "VORNPEN_LISTEN_FD", "VORNPEN_SOCKET" }) {
        const char* v = std::getenv(name);
        std::printf("%s=%s\n", name, v ? v : "(unset)");
    }
    std::printf("sockets-cloexec=%s\n", allSocketsCloseOnExec() ? "yes" : "no");
    return 0;
}

int read(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    bool echo = false;
    std::vector<unsigned char> frame;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--echo"))
            echo = true;
        else if (!std::strcmp(argv[i], "--write"))
            while (i + 1 < argc && argv[i + 1][0] != '-')
                frame.push_back(static_cast<unsigned char>(std::strtoul(argv[++i], nullptr, 16)));
    }
    hid_device* dev = nullptr;
    const char* name = nullptr;
    for (const PenId& pen : kPens) {
        const std::string path = penNode(pen);
        if (!path.empty() && (dev = hid_open_path(path.c_str()))) {
            name = pen.name;
            break;
        }
    }
    if (!dev) {
        std::printf("no pen\n");
        return 3;
    }
    if (!frame.empty() && hid_write(dev, frame.data(), frame.size()) != int(frame.size()))
        std::printf("write failed\n");
    std::printf("open %s\n", name);
    std::fflush(stdout);
    for (;;) {
        unsigned char buffer[65];
        const int got = hid_read(dev, buffer, sizeof buffer); // blocking
        if (got < 0) {
            std::printf("gone\n");
            std::fflush(stdout);
            hid_close(dev);
            for (;;)
                pause();
        }
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        printHex(ms, buffer, got);
        if (echo)
            hid_write(dev, buffer, size_t(got));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "exit" && argc > 2)
        return std::atoi(argv[2]);
    if (mode == "kill" && argc > 2) {
        std::signal(std::atoi(argv[2]), SIG_DFL);
        raise(std::atoi(argv[2]));
        return 1;
    }
    if (mode == "env")
        return printEnvironment();
    if (mode == "list") {
        for (const PenId& pen : kPens)
            if (!penNode(pen).empty())
                std::printf("%s\n", pen.name);
        return 0;
    }
    if (mode == "idle") {
        std::printf("idle\n");
        std::fflush(stdout);
        for (;;)
            pause();
    }
    if (mode == "read")
        return read(argc, argv);
    std::fprintf(stderr, "vornpen_probe: unknown mode\n");
    return 2;
}
