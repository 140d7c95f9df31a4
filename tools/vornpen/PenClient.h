// Talks to a running virtual pen: one command line out, the reply back.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vornpen {

struct PenReply
{
    std::string status;             // "ok", "no" (refused) or "error"
    std::string text;               // rest of the status line
    std::vector<std::string> lines; // data lines, unless they went to onLine
};

// Sends line to the pen at socketPath and reads the reply. timeoutMs bounds the wait
// for each piece of the reply (the pen answers a held button only after its release:
// add the hold). With onLine, data lines are handed over as they arrive and the data
// phase waits without limit (frames --follow). Returns false with *error set when no
// pen answers or the reply breaks off before its status line.
bool requestPen(const std::string& socketPath, const std::string& line, int timeoutMs, PenReply* reply,
                std::string* error, const std::function<void(const std::string&)>& onLine = {});

} // namespace vornpen
