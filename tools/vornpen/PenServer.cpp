#include "tools/vornpen/PenServer.h"

#include "tools/vornpen/PenCommand.h"
#include "tools/vornpen/PenModel.h"
#include "tools/vornpen/PenSocket.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vornpen {

namespace {

constexpr int kCommandTimeoutMs = 5000; // a client that sends no line is let go
constexpr size_t kMaxCommandLine = 4096;
constexpr int kFollowPollMs = 200; // how often a follower checks its client is still there

bool sendLines(int fd, const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return sendAll(fd, out);
}

bool readCommandLine(int fd, std::string* line)
{
    std::string buffer;
    while (buffer.find('\n') == std::string::npos) {
        if (buffer.size() > kMaxCommandLine)
            return false;
        pollfd p { fd, POLLIN, 0 };
        const int ready = poll(&p, 1, kCommandTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char chunk[512];
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer.append(chunk, size_t(n));
    }
    *line = buffer.substr(0, buffer.find('\n'));
    return true;
}

bool peerIsThisUser(int fd)
{
    ucred cred {};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

bool clientGone(int fd)
{
    pollfd p { fd, POLLIN | POLLRDHUP, 0 };
    return poll(&p, 1, 0) > 0; // a client never sends after its line: input means hang-up
}

std::string runReports(const Command& command)
{
    PenModel& model = PenModel::instance();
    size_t dropped = 0;
    for (size_t i = 0; i < command.steps.size(); ++i) {
        const ReportStep& step = command.steps[i];
        if (model.deliver(step.report) == 0) {
            if (i == 0) // nobody listens: do not hold a button for nobody
                return std::string(kReplyRefused) + " report dropped: no handle open on the pen";
            ++dropped;
        }
        if (step.delayAfterMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(step.delayAfterMs));
    }
    if (dropped)
        return std::string(kReplyRefused) + " " + std::to_string(dropped) + " of "
            + std::to_string(command.steps.size()) + " reports dropped: no handle open on the pen";
    return kReplyOk;
}

void followFrames(int fd, bool verbose, uint64_t next)
{
    PenModel& model = PenModel::instance();
    while (!clientGone(fd)) {
        const std::vector<std::string> lines = model.waitFrameLines(verbose, kFollowPollMs, &next);
        if (!lines.empty() && !sendLines(fd, lines))
            return;
    }
}

void serveConnection(int fd)
{
    std::string line, error;
    Command command;
    if (!peerIsThisUser(fd) || !readCommandLine(fd, &line)) {
        close(fd);
        return;
    }
    if (!parseCommand(splitWords(line), &command, &error)) {
        sendAll(fd, std::string(kReplyError) + " " + error + "\n");
        close(fd);
        return;
    }
    PenModel& model = PenModel::instance();
    std::string why;
    switch (command.kind) {
    case Command::Reports: sendAll(fd, runReports(command) + "\n"); break;
    case Command::Plug:
    case Command::Unplug: {
        const bool done =
            command.kind == Command::Plug ? model.plug(command.device, &why) : model.unplug(command.device, &why);
        sendAll(fd, done ? std::string(kReplyOk) + "\n" : std::string(kReplyRefused) + " " + why + "\n");
        break;
    }
    case Command::Frames: {
        uint64_t next = 0;
        std::vector<std::string> lines = model.frameLines(command.verbose, command.clear, &next);
        lines.insert(lines.begin(), kReplyOk);
        if (sendLines(fd, lines) && command.follow)
            followFrames(fd, command.verbose, next);
        break;
    }
    case Command::Ack:
        model.setAck(command.ackOn);
        sendAll(fd, std::string(kReplyOk) + "\n");
        break;
    case Command::Status: {
        std::vector<std::string> lines = model.statusLines();
        lines.insert(lines.begin(), kReplyOk);
        sendLines(fd, lines);
        break;
    }
    }
    close(fd);
}

void acceptLoop(int listenFd)
{
    for (;;) {
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE || errno == ENOBUFS
                || errno == ENOMEM) {
                if (errno != EINTR && errno != ECONNABORTED)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            return; // the socket itself is broken: the pen stops listening
        }
        try {
            std::thread(serveConnection, fd).detach();
        } catch (const std::system_error&) {
            close(fd); // out of threads: this client is turned away, the pen goes on
        }
    }
}

} // namespace

bool startServer(int listenFd)
{
    try {
        std::thread(acceptLoop, listenFd).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

} // namespace vornpen
