#include "hooks/common/HookThread.h"

#include <cerrno>
#include <cstdint>
#include <system_error>

#include <sys/eventfd.h>
#include <unistd.h>

namespace vornhook {

HookThread::~HookThread() { stop(); }

bool HookThread::start(std::vector<int> fds, Step step)
{
    if (worker.joinable())
        return false;
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
        return false;
    stopRequested = false;
    try {
        worker = std::thread(&HookThread::run, this, std::move(fds), std::move(step));
    } catch (const std::system_error&) {
        close(wakeFd);
        wakeFd = -1;
        return false;
    }
    return true;
}

void HookThread::stop()
{
    if (!worker.joinable())
        return;
    stopRequested = true;
    const uint64_t one = 1;
    while (write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) { }
    if (worker.get_id() == std::this_thread::get_id()) {
        // The thread ends by itself after this step and closes the wake-up descriptor.
        stoppedFromInside = true;
        worker.detach();
        return;
    }
    worker.join();
    close(wakeFd);
    wakeFd = -1;
}

void HookThread::run(const std::vector<int>& fds, const Step& step)
{
    const int wake = wakeFd;
    std::vector<pollfd> watched;
    watched.reserve(fds.size());
    for (int fd : fds)
        watched.push_back({ fd, POLLIN, 0 });
    step(watched);
    std::vector<pollfd> all;
    while (!stopRequested) {
        all = watched;
        all.push_back({ wake, POLLIN, 0 });
        if (poll(all.data(), nfds_t(all.size()), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (stopRequested)
            break;
        for (size_t i = 0; i < watched.size(); ++i)
            watched[i].revents = all[i].revents;
        step(watched);
    }
    // A thread told to stop by its own step was detached: nobody else closes this.
    if (stoppedFromInside)
        close(wake);
}

} // namespace vornhook
