#pragma once

#include <QStringList>

// Records the text of every Qt message, from any thread, and passes it on to the
// handler that was installed before.
namespace MessageRecorder {

void install();
// The messages recorded since the last call, oldest first.
QStringList take();

} // namespace MessageRecorder
