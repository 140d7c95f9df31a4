// vornpen: runs programs on a virtual pen and presses its buttons.
#include "tools/vornpen/PenClient.h"
#include "tools/vornpen/PenCommand.h"
#include "tools/vornpen/PenRun.h"
#include "tools/vornpen/PenSocket.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kAnswerTimeoutMs = 5000; // on top of the time a held button takes

int fail(const std::string& text)
{
    std::fprintf(stderr, "vornpen: %s\n", text.c_str());
    return 2;
}

void printLine(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout); // frames --follow is read while it runs
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (!words.empty() && (words[0] == "help" || words[0] == "--help" || words[0] == "-h")) {
        std::fputs(vornpen::usageText(), stdout);
        return 0;
    }
    if (!words.empty() && words[0] == "run")
        return vornpen::runOnPen(std::vector<std::string>(words.begin() + 1, words.end()));

    vornpen::Command command;
    std::string error;
    if (!vornpen::parseCommand(words, &command, &error))
        return fail(error);

    const bool follow = command.kind == vornpen::Command::Frames && command.follow;
    vornpen::PenReply reply;
    if (!vornpen::requestPen(vornpen::socketPath(), vornpen::joinWords(words),
                             kAnswerTimeoutMs + vornpen::commandDurationMs(command), &reply, &error,
                             follow ? printLine : std::function<void(const std::string&)>()))
        return fail(error);
    for (const std::string& line : reply.lines)
        printLine(line);
    if (reply.status == vornpen::kReplyOk)
        return 0;
    std::fprintf(stderr, "vornpen: %s\n", reply.text.c_str());
    return reply.status == vornpen::kReplyRefused ? 1 : 2;
}
