// `vornpen run`: a program on a new virtual pen.
#pragma once

#include <string>
#include <vector>

namespace vornpen {

// words: the arguments after "run". Returns the program's exit code (128 + signal when
// it was killed), or 2 with one line on stderr when it could not be started.
int runOnPen(const std::vector<std::string>& words);

} // namespace vornpen
