// CPU time (of the application and of the X server) and resident memory of the whole
// application while the pointer circles over the shown spotlight or magnifier, and how
// many of the pointer's moves were drawn.
//   bench/effects-cpu.sh [build-dir] [seconds]     (starts the application, prints the table)
//   vorn_bench_spotcircle --pid PID [--xpid PID] [--effect spotlight|magnifier] [--seconds S]
//                         [--radius PX] [--rate HZ] [--spot PX] [--label TEXT]
//                         (with DISPLAY and VORNPEN_SOCKET of an application run by `vornpen run`)
// The effect is chosen with Ctrl+Shift+2 or 3 (which also shows it), put away with the
// laser key's click, and shown again by holding the laser key; the pointer then circles
// about the screen's middle, moved with XTest at a fixed rate, and the laser key is
// released. --spot is the effect's diameter as the settings give it.
//
// Frames drawn are counted by the X server, not by the application: the overlay window
// gets a Damage object reporting every drawing request's rectangle. A move repaints the
// bounding box of the hole (or lens) it leaves and of the one it enters, so a rectangle
// names the move it drew: the newest move sent whose hole it contains with two of its
// edges on the hole's edges (within the few pixels the view adds round a lens). Moves
// that no rectangle names were merged into a later paint (or never painted): "moves
// drawn" counts the named ones.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/vornpen/PenClient.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options
{
    long pid = 0;
    double seconds = 10;
    int radius = 300;
    int rate = 60;
    long xpid = 0; // the X server, whose CPU time is counted too
    bool magnifier = false;
    int spot = 0; // the effect's diameter; 0: its default
    std::string label;
};

bool parseOptions(int argc, char** argv, Options* o)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        char* end = nullptr;
        if (name == "--label") {
            o->label = value;
            continue;
        }
        if (name == "--effect") {
            if (std::strcmp(value, "spotlight") != 0 && std::strcmp(value, "magnifier") != 0)
                return false;
            o->magnifier = std::strcmp(value, "magnifier") == 0;
            continue;
        }
        const double number = std::strtod(value, &end);
        if (*end != '\0' || !(number > 0) || number > 1e7)
            return false;
        if (name == "--pid")
            o->pid = long(number);
        else if (name == "--xpid")
            o->xpid = long(number);
        else if (name == "--seconds")
            o->seconds = number;
        else if (name == "--radius")
            o->radius = int(number);
        else if (name == "--rate")
            o->rate = int(number);
        else if (name == "--spot")
            o->spot = int(number);
        else
            return false;
    }
    if (o->spot == 0)
        o->spot = o->magnifier ? 416 : 410;
    return argc % 2 == 1 && o->pid > 0;
}

std::string penSocket()
{
    if (const char* socket = std::getenv("VORNPEN_SOCKET"))
        return socket;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        return std::string(run) + "/vornpen.sock";
    return "/tmp/vornpen-" + std::to_string(getuid()) + ".sock";
}

bool pen(const std::string& line)
{
    vornpen::PenReply reply;
    std::string error;
    if (!vornpen::requestPen(penSocket(), line, 5000, &reply, &error) || reply.status != "ok") {
        std::fprintf(stderr, "vorn_bench_spotcircle: pen refused \"%s\": %s%s\n", line.c_str(), error.c_str(),
                     reply.text.c_str());
        return false;
    }
    return true;
}

// utime + stime of the whole process, in clock ticks.
long long processTicks(long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        else if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

// A "VmRSS:"-style line of /proc/PID/status, in kB.
long statusKb(long pid, const char* key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

class Server
{
public:
    ~Server()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    bool open()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return fail("no X display (DISPLAY)");
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor))
            return fail("the X server has no XTest");
        if (!XDamageQueryExtension(m_display, &m_damageEvent, &error))
            return fail("the X server has no Damage extension");
        width = DisplayWidth(m_display, DefaultScreen(m_display));
        height = DisplayHeight(m_display, DefaultScreen(m_display));
        return true;
    }

    void movePointer(int x, int y)
    {
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
        XFlush(m_display);
    }

    void keys(const std::vector<KeySym>& symbols, bool down)
    {
        // One key at a time, as typed: the keyboard hook sees each press on its own.
        for (KeySym s : symbols) {
            XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, s), down, CurrentTime);
            XSync(m_display, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    struct Rect
    {
        int x, y, w, h;
        Clock::time_point at;
    };

    // The mapped top-level window of vornapp covering the whole screen: the overlay.
    Window overlay()
    {
        Window root = 0, parent = 0, found = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a {};
            XClassHint hint {};
            if (!XGetWindowAttributes(m_display, children[i], &a) || a.map_state != IsViewable || a.width != width
                || a.height != height || !XGetClassHint(m_display, children[i], &hint))
                continue;
            if (hint.res_name && std::strcmp(hint.res_name, "vornapp") == 0)
                found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        XFree(children);
        return found;
    }

    // Damage rectangles arriving meanwhile go to `into`, timed as they arrive: timed only
    // once the overlay was found, a first paint would count the polling's 20 ms steps.
    bool waitOverlay(bool shown, Window* window, std::vector<Rect>* into = nullptr)
    {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            *window = overlay();
            if ((*window != 0) == shown)
                return true;
            collect(Clock::now() + std::chrono::milliseconds(20), into);
        }
        return fail(shown ? "the effect did not appear" : "the effect did not go away");
    }

    void watch(Window window)
    {
        m_damage = XDamageCreate(m_display, window, XDamageReportRawRectangles);
        XSync(m_display, False);
    }

    void unwatch()
    {
        XDamageDestroy(m_display, m_damage);
        XSync(m_display, False);
    }

    // Damage rectangles that arrive until the deadline.
    void collect(Clock::time_point until, std::vector<Rect>* into)
    {
        const int fd = ConnectionNumber(m_display);
        for (;;) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == m_damageEvent + XDamageNotify) {
                    const auto* d = reinterpret_cast<XDamageNotifyEvent*>(&event);
                    if (into)
                        into->push_back({ d->area.x, d->area.y, d->area.width, d->area.height, Clock::now() });
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0)
                return;
            pollfd p { fd, POLLIN, 0 };
            poll(&p, 1, int(std::max<long long>(1, left)));
        }
    }

    bool fail(const char* why)
    {
        std::fprintf(stderr, "vorn_bench_spotcircle: %s\n", why);
        return false;
    }

    int width = 0, height = 0;

private:
    Display* m_display = nullptr;
    int m_damageEvent = 0;
    Damage m_damage = 0;
};

struct Move
{
    int x, y;
    Clock::time_point sent;
};

// The newest move whose hole (the diameter and one pixel of antialiasing round it, as
// the overlay repaints it, cut to the screen of `width` x `height`, as the server cuts
// what it reports) the rectangle contains with a horizontal and a vertical edge in
// common, up to `slack` pixels further out; -1 when it names none.
int moveDrawn(const Server::Rect& r, const std::vector<Move>& moves, int spot, int slack, int width, int height)
{
    const auto near = [slack](int edge, int at) { return at <= edge && edge - at <= slack; };
    for (int j = int(moves.size()) - 1; j >= 0; --j) {
        if (moves[j].sent > r.at)
            continue;
        const int left = std::max(0, moves[j].x - spot / 2 - 1), top = std::max(0, moves[j].y - spot / 2 - 1);
        const int right = std::min(width, moves[j].x - spot / 2 + spot + 1);
        const int bottom = std::min(height, moves[j].y - spot / 2 + spot + 1);
        const bool inside = left >= r.x && top >= r.y && right <= r.x + r.w && bottom <= r.y + r.h;
        const bool edgeX = near(left, r.x) || near(r.x + r.w, right);
        const bool edgeY = near(top, r.y) || near(r.y + r.h, bottom);
        if (inside && edgeX && edgeY)
            return j;
    }
    return -1;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parseOptions(argc, argv, &o)) {
        std::fprintf(stderr,
                     "usage: vorn_bench_spotcircle --pid PID [--seconds S] [--radius PX] [--rate HZ] "
                     "[--spot PX] [--label TEXT]\n");
        return 2;
    }
    Server x;
    if (!x.open())
        return 1;
    const int cx = x.width / 2, cy = x.height / 2;
    const int total = int(std::lround(o.seconds * o.rate));
    auto place = [&](int i, int* px, int* py) {
        // One turn a second.
        const double a = 2 * M_PI * double(i) / double(o.rate);
        *px = cx + int(std::lround(o.radius * std::cos(a)));
        *py = cy + int(std::lround(o.radius * std::sin(a)));
    };
    int px = 0, py = 0;
    place(0, &px, &py);
    x.movePointer(px, py);

    // Choose the effect (the hotkey shows it), put it away, and hold the laser key.
    Window overlay = 0;
    const long startRss = statusKb(o.pid, "VmRSS:");
    const KeySym digit = o.magnifier ? XK_3 : XK_2;
    x.keys({ XK_Control_L, XK_Shift_L, digit }, true);
    x.keys({ digit, XK_Shift_L, XK_Control_L }, false);
    if (!x.waitOverlay(true, &overlay))
        return 1;
    const Window hidden = overlay; // the same window is shown again
    if (!pen("press click") || !x.waitOverlay(false, &overlay))
        return 1;
    // As a presenter would, switched on again once the put-away is over (the application's
    // freeing, the compositing manager's repaint of the uncovered screen): what the first
    // frame measures is the switch-on alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The first frame: from the pen's report to the first drawing on the overlay.
    x.watch(hidden);
    std::vector<Server::Rect> first;
    const auto pressed = Clock::now();
    if (!pen("send BA A4 F1 00 00 01 00") || !x.waitOverlay(true, &overlay, &first))
        return 1;
    x.collect(Clock::now() + std::chrono::milliseconds(1000), &first); // the first paints
    const double firstFrameMs =
        first.empty() ? -1 : std::chrono::duration<double, std::milli>(first.front().at - pressed).count();

    std::vector<Move> moves;
    std::vector<Server::Rect> rects;
    moves.reserve(size_t(total));
    const auto period = std::chrono::nanoseconds(1000000000LL / o.rate);
    const long long ticks0 = processTicks(o.pid);
    const long long serverTicks0 = o.xpid ? processTicks(o.xpid) : 0;
    const auto start = Clock::now();
    for (int i = 1; i <= total; ++i) {
        place(i, &px, &py);
        moves.push_back({ px, py, Clock::now() });
        x.movePointer(px, py);
        x.collect(start + i * period, &rects);
    }
    const auto stop = Clock::now();
    const long long ticks1 = processTicks(o.pid);
    const long long serverTicks1 = o.xpid ? processTicks(o.xpid) : 0;
    x.collect(stop + std::chrono::milliseconds(300), &rects); // paints still under way
    const long shownRss = statusKb(o.pid, "VmRSS:");
    const long peakRss = statusKb(o.pid, "VmHWM:");
    x.unwatch();
    if (!pen("send BA A4 F1 00 00 00 00") || !x.waitOverlay(false, &overlay))
        return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // freeing takes a moment
    const long afterRss = statusKb(o.pid, "VmRSS:");

    std::set<int> drawn;
    std::vector<double> latencies;
    int unnamed = 0;
    // A lens is a picture item of the view, which repaints it with two pixels of margin.
    const int slack = o.magnifier ? 2 : 0;
    // One paint can reach the server as several rectangles (a lens's move repaints the
    // union of two squares): those arriving together count as their bounding box.
    std::vector<Server::Rect> frames;
    for (const Server::Rect& r : rects) {
        if (!frames.empty() && r.at - frames.back().at < std::chrono::milliseconds(1)) {
            Server::Rect& f = frames.back();
            const int right = std::max(f.x + f.w, r.x + r.w), bottom = std::max(f.y + f.h, r.y + r.h);
            f.x = std::min(f.x, r.x);
            f.y = std::min(f.y, r.y);
            f.w = right - f.x;
            f.h = bottom - f.y;
            continue;
        }
        frames.push_back(r);
    }
    for (const Server::Rect& r : frames) {
        const int j = moveDrawn(r, moves, o.spot, slack, x.width, x.height);
        if (j < 0) {
            ++unnamed;
            continue;
        }
        if (drawn.insert(j).second)
            latencies.push_back(std::chrono::duration<double, std::milli>(r.at - moves[size_t(j)].sent).count());
    }
    const double wall = std::chrono::duration<double>(stop - start).count();
    const double tick = double(sysconf(_SC_CLK_TCK));
    const double cpu = double(ticks1 - ticks0) / tick / wall;
    const double serverCpu = o.xpid ? double(serverTicks1 - serverTicks0) / tick / wall : -1;
    const std::string effect = o.magnifier ? "magnifier " + std::to_string(o.spot) : "spotlight";
    const std::string screen = std::to_string(x.width) + "x" + std::to_string(x.height);
    const std::string label = o.label.empty() ? effect + " " + screen : o.label;
    std::printf("%-22s %8.3f %8.3f %7d %7zu %9.1f %8d %9.2f %9.2f %9.1f %9.1f %9.1f %9.1f %9.1f\n", label.c_str(), cpu,
                serverCpu, total, drawn.size(), double(drawn.size()) / wall, unnamed, percentile(latencies, 0.5),
                percentile(latencies, 0.99), firstFrameMs, startRss / 1024.0, shownRss / 1024.0, afterRss / 1024.0,
                peakRss / 1024.0);

    // The figures bench/run.sh collects into its table, with their targets.
    if (const char* path = std::getenv("VORN_BENCH_FIGURES")) {
        std::ofstream figures(path, std::ios::app);
        const auto row = [&](const std::string& name, double value, const char* unit, const std::string& target) {
            char text[64];
            std::snprintf(text, sizeof text, "%.3f", value);
            figures << label << ": " << name << '\t' << text << '\t' << unit << '\t' << target << '\n';
        };
        const bool big = x.width >= 3840;
        row("CPU, application", cpu, "s/s", o.magnifier ? "<= 0.15" : "<= 0.3");
        if (o.xpid)
            row("CPU, X server", serverCpu, "s/s", "");
        row("moves drawn", double(drawn.size()), "moves", "== " + std::to_string(total));
        row("first frame after switch-on", firstFrameMs, "ms", o.magnifier ? "<= 30" : "");
        // Before any effect: the application at rest, settled after its start.
        row("RSS before (idle)", startRss / 1024.0, "MB", "<= 48");
        row("RSS shown", shownRss / 1024.0, "MB", o.magnifier && big ? "<= 150" : "");
        row("RSS after", afterRss / 1024.0, "MB", "<= " + std::to_string(int(startRss / 1024.0 + 10.5)));
    }
    return 0;
}
