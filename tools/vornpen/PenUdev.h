// The pen's side of udev: the hidraw nodes it plugs and unplugs are announced to every
// udev monitor of the program, as the system's udev announces a real node, so a program
// that watches for devices finds the pen's without being told.
#pragma once

#include <string>
#include <vector>

namespace vornpen {

// Queues one "add" or "remove" for each node path ("/dev/hidraw3") on every monitor that
// receives and whose filters let hidraw through. Called with the model's lock held, so
// announcements keep the order of the plugs.
void announceNodes(const char* action, const std::vector<std::string>& nodePaths);

} // namespace vornpen
