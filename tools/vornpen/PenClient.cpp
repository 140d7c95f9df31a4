#include "tools/vornpen/PenClient.h"

#include "tools/vornpen/PenSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vornpen {

namespace {

// Reads one line (without its newline). Returns false at end of stream or time-out.
bool readLine(int fd, std::string* buffer, std::string* line, int timeoutMs, bool* timedOut)
{
    *timedOut = false;
    for (;;) {
        const size_t nl = buffer->find('\n');
        if (nl != std::string::npos) {
            *line = buffer->substr(0, nl);
            buffer->erase(0, nl + 1);
            return true;
        }
        pollfd p { fd, POLLIN, 0 };
        const int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            *timedOut = true;
            return false;
        }
        if (ready < 0)
            return false;
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer->append(chunk, size_t(n));
    }
}

} // namespace

bool requestPen(const std::string& socketPath, const std::string& line, int timeoutMs, PenReply* reply,
                std::string* error, const std::function<void(const std::string&)>& onLine)
{
    *reply = PenReply();
    const int fd = connectSocket(socketPath, error);
    if (fd < 0)
        return false;
    if (!sendAll(fd, line + "\n")) {
        *error = "the virtual pen at " + socketPath + " closed the connection";
        close(fd);
        return false;
    }
    std::string buffer, first;
    bool timedOut = false;
    if (!readLine(fd, &buffer, &first, timeoutMs, &timedOut)) {
        *error = timedOut ? "the virtual pen at " + socketPath + " does not answer"
                          : "the virtual pen at " + socketPath + " closed the connection";
        close(fd);
        return false;
    }
    const size_t space = first.find(' ');
    reply->status = first.substr(0, space);
    reply->text = space == std::string::npos ? std::string() : first.substr(space + 1);

    std::string data;
    while (readLine(fd, &buffer, &data, onLine ? -1 : timeoutMs, &timedOut)) {
        if (onLine)
            onLine(data);
        else
            reply->lines.push_back(data);
    }
    close(fd);
    return true;
}

} // namespace vornpen
