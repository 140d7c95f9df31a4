#include "tools/vornpen/PenSocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vornpen {

namespace {

bool makeAddress(const std::string& path, sockaddr_un* addr, std::string* error)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr->sun_path) {
        *error = "socket path is empty or too long: " + path;
        return false;
    }
    std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

} // namespace

std::string socketPath()
{
    std::string path = env("VORNPEN_SOCKET");
    if (!path.empty())
        return path;
    const std::string runtime = env("XDG_RUNTIME_DIR");
    if (!runtime.empty())
        return runtime + "/vornpen.sock";
    return "/tmp/vornpen-" + std::to_string(getuid()) + ".sock";
}

int connectSocket(const std::string& path, std::string* error)
{
    sockaddr_un addr;
    if (!makeAddress(path, &addr, error))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    int rc;
    do
        rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        const int e = errno;
        *error = "no virtual pen answers at " + path + " (" + std::strerror(e) + ")";
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

BindResult bindSocket(const std::string& path, int* fd, std::string* error)
{
    sockaddr_un addr;
    if (!makeAddress(path, &addr, error))
        return BindResult::Failed;

    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            *error = path + " exists and is not a socket";
            return BindResult::Failed;
        }
        std::string ignored;
        const int probe = connectSocket(path, &ignored);
        if (probe >= 0) {
            close(probe);
            *error = "a virtual pen already answers at " + path;
            return BindResult::LivePen;
        }
        if (errno != ECONNREFUSED && errno != ENOENT) {
            *error = "cannot check " + path + ": " + std::strerror(errno);
            return BindResult::Failed;
        }
        // Nobody listens: the pen that made it is gone.
        unlink(path.c_str());
    }

    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        *error = std::string("socket: ") + std::strerror(errno);
        return BindResult::Failed;
    }
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
        *error = "cannot bind " + path + ": " + std::strerror(errno);
        close(s);
        return BindResult::Failed;
    }
    // Not listening yet, so nobody can connect before the mode is narrowed.
    if (chmod(path.c_str(), S_IRUSR | S_IWUSR) < 0 || listen(s, 16) < 0) {
        *error = "cannot listen on " + path + ": " + std::strerror(errno);
        close(s);
        unlink(path.c_str());
        return BindResult::Failed;
    }
    *fd = s;
    return BindResult::Bound;
}

SocketFileId socketFileId(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return {};
    return { static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino) };
}

void removeSocketFileIf(const std::string& path, const SocketFileId& id)
{
    if (id.inode == 0)
        return;
    const SocketFileId now = socketFileId(path);
    if (now.device == id.device && now.inode == id.inode)
        unlink(path.c_str());
}

bool sendAll(int fd, const std::string& data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace vornpen
