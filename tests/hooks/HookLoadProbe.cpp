// Switches both hooks on wherever WinHook looks for their libraries and prints what
// happened, one line each: the debug messages, then "keyboard on|off" and "device on|off"
// for the two results. A test runs it with a working
// directory and a library path of its choosing.
//   HookLoadProbe [--dir DIRECTORY]
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include "hooks/WinHook.h"

namespace {

// The hook wrapper speaks through debug messages; anything else the toolkit says (a
// warning under load, say) goes to the error channel, which the test shows but does not
// compare.
void print(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    std::FILE* channel = type == QtDebugMsg ? stdout : stderr;
    std::fprintf(channel, "%s\n", qPrintable(text));
    std::fflush(channel);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(print);
    if (argc == 3 && std::strcmp(argv[1], "--dir") == 0)
        WinHook::setLibraryDirectory(QString::fromLocal8Bit(argv[2]));
    WinHook* hooks = WinHook::instance();
    bool on = true;
    const bool keyboard = hooks->hookKeyBoard(on);
    const bool device = hooks->hookDevice(on);
    std::printf("keyboard %s\ndevice %s\n", keyboard ? "on" : "off", device ? "on" : "off");
    return 0;
}
