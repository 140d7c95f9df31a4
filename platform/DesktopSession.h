#pragma once

#include <QByteArray>
#include <QString>

// Which kind of desktop session the program runs in, decided once at start from the
// toolkit's platform and the session's variables: it picks the input backend.
namespace DesktopSession {

enum class Kind {
    X11,      // an X server alone
    XWayland, // a Wayland session, the toolkit on its X11 platform through XWayland
    Wayland,  // native Wayland: the toolkit on its Wayland platform
    Other,    // neither (offscreen, minimal ...): nothing to inject into
};

// platformName is the toolkit's (QGuiApplication::platformName()), waylandDisplay the
// value of WAYLAND_DISPLAY.
Kind detect(const QString& platformName, const QByteArray& waylandDisplay);
// The running process's session.
Kind current();

// One line for the log: what was chosen and what will not work there.
QString describe(Kind kind);

} // namespace DesktopSession
