#include "device/WaitClock.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <thread>

namespace {

class SystemWaitClock final : public WaitClock
{
public:
    bool wait(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeup, int ms,
              const std::function<bool()>& woken) override
    {
        if (ms < 0) {
            wakeup.wait(lock, woken);
            return true;
        }
        return wakeup.wait_for(lock, std::chrono::milliseconds(ms), woken);
    }

    void wake(std::condition_variable& wakeup) override { wakeup.notify_one(); }

    void sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

} // namespace

WaitClock::~WaitClock() = default;

short WaitClock::waitForInput(int fd, int wakeFd)
{
    // Without a wake-up descriptor nothing could end the wait: look again every 5 ms.
    const int limitMs = wakeFd < 0 ? 5 : -1;
    pollfd fds[2] = { { wakeFd, POLLIN, 0 }, { fd, POLLIN, 0 } }; // a negative fd is left out by poll
    while (poll(fds, 2, limitMs) < 0 && errno == EINTR) { }
    return fds[1].revents;
}

WaitClock* WaitClock::system()
{
    // Never destroyed: the device threads are not joined at exit and may still wait on
    // it while the program's static objects are being destroyed.
    static WaitClock* const clock = new SystemWaitClock;
    return clock;
}
