// Latency of the whole way from a pen button to the desktop: a page-down press given to
// the virtual pen of a running application, until the X server delivers the Page Down
// key that the application injects. The server's delivery is watched as XInput2 raw key
// events on an X connection of this program's own, so the figure includes the
// transport's reading thread, the decoder, the dispatcher in the application's main
// thread, the X11 injector and the server. The pen says when it queued the report (its
// status, on the system's monotonic clock), which times the application's part alone.
//   bench/wholepath-latency.sh [build-dir] [presses]    (starts the application)
//   vorn_bench_wholepath [--presses N] [--warmup N] [--seed N]   (with DISPLAY and
//                        VORNPEN_SOCKET of an application run by `vornpen run`)
// Presses go one at a time: the next only after the previous key's release has reached
// the server and a random pause of up to 5 ms.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/LatencyStats.h"
#include "tools/vornpen/PenClient.h"

namespace {

constexpr int kMaxPauseUs = 5000;
constexpr int kArrivalTimeoutMs = 2000;

using Clock = std::chrono::steady_clock;

int64_t nanosecondsSince(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count();
}

struct Options
{
    int presses = 2000;
    int warmup = 50;
    unsigned seed = 1;
};

bool parseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return false;
        char* end = nullptr;
        const long value = std::strtol(argv[++i], &end, 10);
        if (*end != '\0' || value < 0 || value > 1000000)
            return false;
        if (name == "--presses" && value > 0)
            options->presses = int(value);
        else if (name == "--warmup")
            options->warmup = int(value);
        else if (name == "--seed")
            options->seed = unsigned(value);
        else
            return false;
    }
    return true;
}

// XInput2 raw key events of the master keyboard, on a connection of our own.
class ServerKeyWatch
{
public:
    bool open(std::string* error)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display) {
            *error = "no X display (DISPLAY)";
            return false;
        }
        int event = 0, xiError = 0, major = 2, minor = 0;
        if (!XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &xiError)
            || XIQueryVersion(m_display, &major, &minor) != Success) {
            *error = "the X server has no XInput 2";
            return false;
        }
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XIEventMask mask { XIAllMasterDevices, int(sizeof bits), bits };
        XISetMask(bits, XI_RawKeyPress);
        XISetMask(bits, XI_RawKeyRelease);
        XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
        XSync(m_display, False);
        m_pageDown = XKeysymToKeycode(m_display, XK_Next);
        if (m_pageDown == 0) {
            *error = "the keymap has no Page Down (Next)";
            return false;
        }
        return true;
    }
    ~ServerKeyWatch()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    // Forgets whatever arrived so far.
    void drain()
    {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

    // Waits for the Page Down key's press (or release) and returns when it was read;
    // false after timeoutMs.
    bool waitPageDown(bool press, int timeoutMs, Clock::time_point* seen)
    {
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        const int wanted = press ? XI_RawKeyPress : XI_RawKeyRelease;
        for (;;) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                XGenericEventCookie* cookie = &event.xcookie;
                if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
                    continue;
                const bool match =
                    cookie->evtype == wanted && static_cast<const XIRawEvent*>(cookie->data)->detail == int(m_pageDown);
                XFreeEventData(m_display, cookie);
                if (match) {
                    *seen = Clock::now();
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd fd { ConnectionNumber(m_display), POLLIN, 0 };
            poll(&fd, 1, int(left));
        }
    }

private:
    Display* m_display = nullptr;
    int m_opcode = 0;
    KeyCode m_pageDown = 0;
};

// When the pen queued its last report, from its status line "last report NS".
bool lastReportQueued(const std::string& socket, Clock::time_point* queued, std::string* error)
{
    vornpen::PenReply reply;
    if (!vornpen::requestPen(socket, "status", kArrivalTimeoutMs, &reply, error) || reply.status != "ok")
        return false;
    const std::string prefix = "last report ";
    for (const std::string& line : reply.lines) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            *queued =
                Clock::time_point(std::chrono::nanoseconds(std::strtoll(line.c_str() + prefix.size(), nullptr, 10)));
            return true;
        }
    }
    *error = "the pen's status has no \"last report\" line";
    return false;
}

std::string penSocket()
{
    if (const char* socket = std::getenv("VORNPEN_SOCKET"))
        return socket;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        return std::string(runtime) + "/vornpen.sock";
    return "/tmp/vornpen-" + std::to_string(getuid()) + ".sock";
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        std::fprintf(stderr, "usage: vorn_bench_wholepath [--presses N] [--warmup N] [--seed N]\n");
        return 2;
    }
    ServerKeyWatch server;
    std::string error;
    if (!server.open(&error)) {
        std::fprintf(stderr, "vorn_bench_wholepath: %s\n", error.c_str());
        return 2;
    }
    const std::string socket = penSocket();

    std::vector<int64_t> accepted, pressed, released, held, queuedToPressed;
    std::mt19937 random(options.seed);
    std::uniform_int_distribution<int> pauseUs(0, kMaxPauseUs - 1);
    const int total = options.warmup + options.presses;
    for (int i = 0; i < total; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
        server.drain();
        // The press goes from a thread of its own, so that the key is stamped when the
        // server delivers it, not after the pen's reply.
        vornpen::PenReply reply;
        std::string requestError;
        bool taken = false;
        Clock::time_point start, done;
        std::thread press([&] {
            start = Clock::now();
            taken = vornpen::requestPen(socket, "press pagedown", kArrivalTimeoutMs, &reply, &requestError)
                && reply.status == "ok";
            done = Clock::now();
        });
        Clock::time_point down, up;
        const bool arrived =
            server.waitPageDown(true, kArrivalTimeoutMs, &down) && server.waitPageDown(false, kArrivalTimeoutMs, &up);
        press.join();
        if (!taken) {
            std::fprintf(stderr, "vorn_bench_wholepath: the pen refused the press: %s%s\n", requestError.c_str(),
                         reply.text.c_str());
            return 1;
        }
        if (!arrived) {
            std::fprintf(stderr, "vorn_bench_wholepath: press %d: Page Down did not reach the X server within 2 s\n",
                         i);
            return 1;
        }
        Clock::time_point queued;
        if (!lastReportQueued(socket, &queued, &error)) {
            std::fprintf(stderr, "vorn_bench_wholepath: %s\n", error.c_str());
            return 1;
        }
        if (i < options.warmup)
            continue;
        queuedToPressed.push_back(nanosecondsSince(queued, down));
        accepted.push_back(nanosecondsSince(start, done));
        pressed.push_back(nanosecondsSince(start, down));
        released.push_back(nanosecondsSince(start, up));
        held.push_back(nanosecondsSince(down, up));
    }

    const std::vector<LatencyRow> rows = {
        { "pen takes the press", summarize(accepted) },
        { "report queued -> key-down", summarize(queuedToPressed) },
        { "pen -> key-down at X server", summarize(pressed) },
        { "pen -> key-up at X server", summarize(released) },
        { "key-down -> key-up", summarize(held) },
    };
    std::printf(
        "Whole path: %d page-down presses (after %d warm-up), from the moment each is given to the "
        "virtual pen;\n\"pen takes the press\" is the control socket's round trip, inside the later times but for\n"
        "\"report queued -> key-down\", which starts when the pen has queued the report\n",
        options.presses, options.warmup);
    std::fputs(latencyTable(rows).c_str(), stdout);
    // The figures bench/run.sh collects into its table, with their targets.
    if (const char* path = std::getenv("VORN_BENCH_FIGURES")) {
        std::ofstream figures(path, std::ios::app);
        const LatencySummary app = rows.at(1).summary;
        figures << "whole path: report queued -> key-down at X server, p50\t" << app.p50Us / 1000 << "\tms\t\n";
        figures << "whole path: report queued -> key-down at X server, p99\t" << app.p99Us / 1000 << "\tms\t<= 1\n";
    }
    return 0;
}
