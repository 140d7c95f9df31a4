#include "platform/TerminationSignals.h"

#include <QPointer>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = { SIGTERM, SIGHUP, SIGINT };
constexpr int kSignalCount = int(sizeof kSignals / sizeof kSignals[0]);

// The pipe's write end as the handler sees it; -1 while no instance is active. A
// lock-free atomic is safe to read in a signal handler.
std::atomic<int> writeEnd { -1 };
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free int");

extern "C" void onTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // Non-blocking: a full pipe already holds a request, so losing this one is fine.
        const ssize_t written = write(fd, &byte, 1);
        (void)written;
    }
    errno = savedErrno;
}

} // namespace

struct TerminationSignalsPrivate
{
    TerminationSignals* owner = nullptr;
    int readEnd = -1;
    int ownWriteEnd = -1;
    QSocketNotifier* notifier = nullptr;
    struct sigaction previous[kSignalCount]
    { };
    bool installed[kSignalCount] {};

    bool open()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        int expected = -1;
        if (!writeEnd.compare_exchange_strong(expected, fds[1])) {
            // Another instance holds the handlers.
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        readEnd = fds[0];
        ownWriteEnd = fds[1];
        return true;
    }

    void install()
    {
        for (int i = 0; i < kSignalCount; ++i) {
            struct sigaction current
            { };
            if (sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
                continue;
            struct sigaction action
            { };
            action.sa_handler = onTerminationSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            installed[i] = sigaction(kSignals[i], &action, &previous[i]) == 0;
        }
    }

    void uninstall()
    {
        for (int i = 0; i < kSignalCount; ++i) {
            if (installed[i])
                sigaction(kSignals[i], &previous[i], nullptr);
            installed[i] = false;
        }
    }
};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
    , d(new TerminationSignalsPrivate)
{
    d->owner = this;
    if (!d->open())
        return;
    d->notifier = new QSocketNotifier(d->readEnd, QSocketNotifier::Read, this);
    connect(d->notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPendingSignals);
    d->install();
}

TerminationSignals::~TerminationSignals()
{
    if (isActive()) {
        d->uninstall();
        writeEnd.store(-1);
        delete d->notifier;
        close(d->readEnd);
        close(d->ownWriteEnd);
    }
    delete d;
}

bool TerminationSignals::isActive() const { return d->readEnd >= 0; }

QList<int> TerminationSignals::handledSignals() { return QList<int>(std::begin(kSignals), std::end(kSignals)); }

void TerminationSignals::readPendingSignals()
{
    QList<int> received;
    unsigned char buffer[16];
    for (;;) {
        const ssize_t n = read(d->readEnd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            received.append(int(buffer[i]));
    }
    // A receiver may delete this object: emit only while it lives.
    const QPointer<TerminationSignals> self(this);
    for (int signalNumber : qAsConst(received)) {
        if (!self)
            return;
        emit sigTerminationRequested(signalNumber);
    }
}
