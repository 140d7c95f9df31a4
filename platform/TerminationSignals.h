#pragma once

#include <QObject>

struct TerminationSignalsPrivate;

// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal delivered in the event loop, so that
// a desktop session ending or a Ctrl+C runs the program's own exit procedure instead of
// killing it. The signal handler only writes the signal's number into a pipe (the one
// async-signal-safe thing it needs); a socket notifier reads it in the thread that owns
// this object.
//
// The handlers are process-wide: one instance holds them at a time; a second one stays
// inactive. A signal the process was started with ignored (nohup's SIGHUP, a background
// job's SIGINT) stays ignored. The destructor gives the previous handlers back.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // True when this instance holds the handlers.
    bool isActive() const;

    // The signals handled: SIGTERM, SIGHUP, SIGINT.
    static QList<int> handledSignals();

signals:
    // One emission per signal received, in the order received.
    void sigTerminationRequested(int signalNumber);

private:
    void readPendingSignals();

    TerminationSignalsPrivate* d;
};
