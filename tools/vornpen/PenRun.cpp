#include "tools/vornpen/PenRun.h"

#include "tools/vornpen/PenCommand.h"
#include "tools/vornpen/PenSocket.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vornpen {

namespace {

constexpr const char* kLibraryName = "libvornpen_hid.so";

const int kForwardedSignals[] = { SIGINT, SIGTERM, SIGHUP };
constexpr int kForwardedCount = sizeof kForwardedSignals / sizeof kForwardedSignals[0];
struct sigaction originalActions[kForwardedCount]; // what the program gets: what we were given
volatile sig_atomic_t childPid = 0;

int fail(const std::string& text)
{
    std::fprintf(stderr, "vornpen: %s\n", text.c_str());
    return 2;
}

void forward(int sig, siginfo_t* info, void*)
{
    // A terminal's Ctrl+C already reaches the whole foreground group, the program
    // included: pass on only what was sent to us alone.
    if (childPid > 0 && info->si_code != SI_KERNEL)
        kill(childPid, sig);
}

std::string libraryPath(std::string* error)
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) {
        *error = "cannot find my own executable";
        return {};
    }
    exe[n] = '\0';
    std::string dir(exe);
    dir.erase(dir.rfind('/'));
    const std::string lib = dir + "/" + kLibraryName;
    if (access(lib.c_str(), R_OK) != 0) {
        *error = "cannot find " + lib;
        return {};
    }
    if (lib.find_first_of(": ") != std::string::npos) { // LD_PRELOAD separators
        *error = "cannot preload " + lib + ": its path holds a space or a colon";
        return {};
    }
    return lib;
}

struct RunOptions
{
    DeviceSet devices { true, false };
    std::vector<std::string> program;
};

bool parseRun(const std::vector<std::string>& words, RunOptions* options, std::string* error)
{
    bool devicesGiven = false;
    size_t i = 0;
    for (; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--") {
            ++i;
            break;
        }
        if (w.rfind("--", 0) != 0)
            break;
        DeviceSet set;
        if (!parseDeviceSet(w.substr(2), &set)) {
            *error = "run: unknown option '" + w + "' (--receiver, --bluetooth, --both, --none)";
            return false;
        }
        if (devicesGiven) {
            *error = "run: give at most one of --receiver, --bluetooth, --both, --none";
            return false;
        }
        options->devices = set;
        devicesGiven = true;
    }
    options->program.assign(words.begin() + long(i), words.end());
    if (options->program.empty()) {
        *error =
            "run: give the program to run: vornpen run [--receiver|--bluetooth|--both|--none] -- PROGRAM [ARGS...]";
        return false;
    }
    return true;
}

// Starts the program; an exec failure comes back through a close-on-exec pipe, so that
// it is reported here instead of as the exit code of a half-started child.
pid_t spawn(const RunOptions& options, const std::string& lib, const std::string& socket, int listenFd,
            std::string* error)
{
    int report[2];
    if (pipe2(report, O_CLOEXEC) < 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    const char* oldPreload = std::getenv("LD_PRELOAD");
    const std::string preload = lib + (oldPreload && *oldPreload ? ":" + std::string(oldPreload) : "");
    std::vector<char*> argv;
    for (const std::string& a : options.program)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // Signals wait until the child's pid is known: a program that starts quickly could
    // otherwise be sent a signal before we know whom to pass it to.
    sigset_t forwarded, previous;
    sigemptyset(&forwarded);
    for (int sig : kForwardedSignals)
        sigaddset(&forwarded, sig);
    sigprocmask(SIG_BLOCK, &forwarded, &previous);
    const pid_t pid = fork();
    if (pid < 0) {
        *error = std::string("fork: ") + std::strerror(errno);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (pid == 0) {
        for (int i = 0; i < kForwardedCount; ++i)
            sigaction(kForwardedSignals[i], &originalActions[i], nullptr);
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        close(report[0]);
        fcntl(listenFd, F_SETFD, 0); // the one descriptor the program inherits on purpose
        setenv("LD_PRELOAD", preload.c_str(), 1);
        setenv("VORNPEN_LISTEN_FD", std::to_string(listenFd).c_str(), 1);
        setenv("VORNPEN_DEVICES", deviceSetName(options.devices), 1);
        setenv("VORNPEN_SOCKET", socket.c_str(), 1);
        execvp(argv[0], argv.data());
        const int e = errno;
        const ssize_t told = write(report[1], &e, sizeof e);
        _exit(told == sizeof e ? 127 : 126);
    }
    childPid = pid;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close(report[1]);
    int e = 0;
    ssize_t n;
    do
        n = read(report[0], &e, sizeof e);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    if (n == sizeof e) {
        childPid = 0;
        waitpid(pid, nullptr, 0);
        *error = "cannot run " + options.program[0] + ": " + std::strerror(e);
        return -1;
    }
    return pid;
}

} // namespace

int runOnPen(const std::vector<std::string>& words)
{
    RunOptions options;
    std::string error;
    if (!parseRun(words, &options, &error))
        return fail(error);
    const std::string lib = libraryPath(&error);
    if (lib.empty())
        return fail(error);

    const std::string socket = socketPath();
    int listenFd = -1;
    if (bindSocket(socket, &listenFd, &error) != BindResult::Bound)
        return fail(error);
    const SocketFileId socketId = socketFileId(socket);

    struct sigaction sa
    { };
    sa.sa_sigaction = forward;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    for (int i = 0; i < kForwardedCount; ++i)
        sigaction(kForwardedSignals[i], &sa, &originalActions[i]);

    const pid_t pid = spawn(options, lib, socket, listenFd, &error);
    close(listenFd); // the program holds it now
    if (pid < 0) {
        removeSocketFileIf(socket, socketId);
        return fail(error);
    }

    int status = 0;
    pid_t done;
    do
        done = waitpid(pid, &status, 0);
    while (done < 0 && errno == EINTR);
    childPid = 0;
    removeSocketFileIf(socket, socketId);
    if (done < 0)
        return fail(std::string("waitpid: ") + std::strerror(errno));
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

} // namespace vornpen
