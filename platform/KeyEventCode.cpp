#include "platform/KeyEventCode.h"

#include <QKeyEvent>

#include "platform/VirtualKeyTable.h"

namespace {

// The toolkit's X11 and Wayland platforms give the XKB keycode as the scan code: the
// evdev code plus 8.
constexpr quint32 kXkbKeycodeOffset = 8;

} // namespace

int virtualKeyOfEvent(const QKeyEvent& event)
{
    if (const int code = VirtualKeyTable::virtualKeyFor(event.nativeVirtualKey()))
        return code;
    const quint32 scanCode = event.nativeScanCode();
    if (scanCode <= kXkbKeycodeOffset)
        return 0;
    return VirtualKeyTable::virtualKeyForEvdev(static_cast<unsigned short>(scanCode - kXkbKeycodeOffset));
}
