#pragma once

#include <QStringList>
#include <QtGlobal>

// Records the text of every Qt message, from any thread, and passes it on to the
// handler that was installed before.
namespace MessageRecorder {

// Once per process; later calls do nothing.
void install();
// The messages recorded since the last call, oldest first.
QStringList take();
// The same, only those of one type (the debug messages the system defines, say); the
// others recorded meanwhile are let go.
QStringList take(QtMsgType type);

} // namespace MessageRecorder
