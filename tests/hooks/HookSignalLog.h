#pragma once

#include <QObject>
#include <QStringList>

class WinHook;

// WinHook's signals as text, in the order they arrive on the thread of the log (the
// test's main thread): "ctrlShift 51", "key 51", "pageKey 34", "devNodes", "deactivate".
// Signals emitted on the libraries' threads arrive queued, in their order.
class HookSignalLog : public QObject
{
    Q_OBJECT

public:
    explicit HookSignalLog(WinHook* hooks);

    QStringList entries;

    // Waits (processing events) until entry is logged; false if it never comes.
    bool waitFor(const QString& entry);
    // Everything logged up to and including entry, which is not kept; false if entry
    // never comes. A test ends what it looks at with a sentinel, so that "nothing else"
    // needs no waiting.
    bool takeUntil(const QString& entry, QStringList* before);
};
