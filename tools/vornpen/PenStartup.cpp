// Brings the virtual pen up when the library is loaded into a program, and takes it
// out of the environment so that programs started from there get no pen of their own.
#include "tools/vornpen/PenCommand.h"
#include "tools/vornpen/PenModel.h"
#include "tools/vornpen/PenServer.h"
#include "tools/vornpen/PenSocket.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vornpen {

namespace {

// Set when this process bound the socket itself: it removes the file when it ends.
std::string* ownSocketPath = nullptr;
SocketFileId ownSocketId;
pid_t ownerPid = 0;

void warn(const std::string& text) { std::fprintf(stderr, "vornpen: %s\n", text.c_str()); }

DeviceSet startDevices()
{
    DeviceSet set { true, false };
    const char* v = std::getenv("VORNPEN_DEVICES");
    if (v && *v && !parseDeviceSet(v, &set)) {
        warn(std::string("VORNPEN_DEVICES='") + v + "' is not receiver, bluetooth, both or none: using receiver");
        set = { true, false };
    }
    return set;
}

// The listening socket that `vornpen run` handed down, or -1.
int inheritedSocket()
{
    const char* v = std::getenv("VORNPEN_LISTEN_FD");
    if (!v || !*v)
        return -1;
    char* end = nullptr;
    const long fd = std::strtol(v, &end, 10);
    int listening = 0;
    socklen_t len = sizeof listening;
    if (*end || fd < 0 || fd > INT_MAX || getsockopt(int(fd), SOL_SOCKET, SO_ACCEPTCONN, &listening, &len) != 0
        || !listening) {
        warn(std::string("VORNPEN_LISTEN_FD='") + v + "' is not a listening socket");
        return -1;
    }
    fcntl(int(fd), F_SETFD, fcntl(int(fd), F_GETFD) | FD_CLOEXEC);
    return int(fd);
}

int ownSocket()
{
    const std::string path = socketPath();
    int fd = -1;
    std::string error;
    if (bindSocket(path, &fd, &error) != BindResult::Bound) {
        warn(error + ": the pen cannot be controlled");
        return -1;
    }
    ownSocketPath = new std::string(path);
    ownSocketId = socketFileId(path);
    ownerPid = getpid();
    return fd;
}

std::string baseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isThisLibrary(const std::string& entry, const std::string& self, const std::string& selfReal)
{
    if (entry == self)
        return true;
    if (entry.find('/') == std::string::npos) // found through the library path
        return entry == baseName(self);
    char real[PATH_MAX];
    return realpath(entry.c_str(), real) && selfReal == real;
}

void removeFromPreload()
{
    const char* preload = std::getenv("LD_PRELOAD");
    Dl_info info;
    if (!preload || !dladdr(reinterpret_cast<void*>(&removeFromPreload), &info) || !info.dli_fname)
        return;
    const std::string self = info.dli_fname;
    char real[PATH_MAX];
    const std::string selfReal = realpath(self.c_str(), real) ? real : self;
    std::string kept, entry;
    const std::string list = std::string(preload) + ":";
    for (char c : list) {
        if (c != ':' && c != ' ') {
            entry += c;
            continue;
        }
        if (!entry.empty() && !isThisLibrary(entry, self, selfReal))
            kept += (kept.empty() ? "" : ":") + entry;
        entry.clear();
    }
    if (kept.empty())
        unsetenv("LD_PRELOAD");
    else
        setenv("LD_PRELOAD", kept.c_str(), 1);
}

__attribute__((constructor)) void startPen()
{
    const DeviceSet devices = startDevices();
    PenModel& model = PenModel::instance();
    std::string ignored;
    if (devices.receiver)
        model.plug(Device::Receiver, &ignored);
    if (devices.bluetooth)
        model.plug(Device::Bluetooth, &ignored);

    int fd = inheritedSocket();
    if (fd < 0 && !std::getenv("VORNPEN_LISTEN_FD"))
        fd = ownSocket();
    if (fd >= 0 && !startServer(fd))
        warn("cannot start the control thread");

    removeFromPreload();
    unsetenv("VORNPEN_LISTEN_FD");
    unsetenv("VORNPEN_DEVICES");
}

__attribute__((destructor)) void stopPen()
{
    // A forked child that exits must not take its parent's socket file with it.
    if (ownSocketPath && getpid() == ownerPid)
        removeSocketFileIf(*ownSocketPath, ownSocketId);
}

} // namespace

} // namespace vornpen
