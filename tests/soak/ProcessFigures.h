// This process's resident size and threads, as the kernel reports them.
#pragma once

#include <QStringList>

namespace ProcessFigures {

// VmRSS in kilobytes; -1 if it cannot be read.
long residentKb();
// The names of this process's threads, sorted.
QStringList threadNames();

} // namespace ProcessFigures
