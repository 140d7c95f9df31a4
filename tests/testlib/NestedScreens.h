#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// A desktop of several screens for one test: a nested X server (Xephyr with Xinerama) on
// the test's own display, or an X server whose screens come and go while the test runs
// (Xorg's dummy driver, its outputs switched through RandR). start() points DISPLAY at it;
// it must run before the application object exists. The server stops with the object.
class NestedScreens
{
public:
    NestedScreens() = default;
    ~NestedScreens();
    NestedScreens(const NestedScreens&) = delete;
    NestedScreens& operator=(const NestedScreens&) = delete;

    // screens: Xephyr's -screen arguments, for example "800x600+0+0", the primary first;
    // the +X+Y offset is where the screen lies on the nested desktop. The server's output
    // goes to logPath.
    bool start(const QStringList& screens, const QString& logPath, QString* error);

    // The tests' usual two screens: 800 x 600 and 640 x 480 to its right.
    static QStringList twoScreens() { return { QStringLiteral("800x600+0+0"), QStringLiteral("640x480+800+0") }; }

    // Three screens with the primary in the middle: 640 x 480 left of the 800 x 600
    // primary, and the largest, 1024 x 768, right of it.
    static QStringList threeScreens()
    {
        return { QStringLiteral("800x600+640+0"), QStringLiteral("640x480+0+0"), QStringLiteral("1024x768+1440+0") };
    }

    // Those screens, or the ones given; the log is xephyr.log in the working directory
    // (the test's home). Without a nested desktop the test program ends.
    void startOrDie(const QStringList& screens = twoScreens());

    // An X server of its own, with outputs DUMMY0 ... DUMMY5 of which only DUMMY0 is on,
    // 800 x 600 at (0, 0), the primary. Needs the right to start Xorg (root).
    bool startWithOutputs(const QString& logPath, QString* error);
    // Runs xrandr with the arguments on the server (DISPLAY), giving every output a mode
    // it is switched to first. False, with xrandr's output, when it fails.
    static bool outputs(const QStringList& xrandrArgs, QString* error);
    // xrandr's arguments that put the output on at the rectangle, or switch it off.
    static QStringList place(const char* output, const QRect& r);
    static QStringList off(const char* output);

private:
    bool startServer(QList<QByteArray> args, const QString& logPath, QString* error);

    pid_t pid = -1;
};
