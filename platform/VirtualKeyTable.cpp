#include "platform/VirtualKeyTable.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <array>
#include <cstddef>

namespace VirtualKeyTable {
namespace {

constexpr int kLongestRun = 26;

// Runs of consecutive codes that map onto consecutive keysyms, and single codes. The
// evdev codes follow the keyboard's layout, not the alphabet, so each code has its own.
struct Run
{
    int firstCode;
    int count;
    unsigned long firstKeysym;
    unsigned long otherSide;
    unsigned short evdev[kLongestRun];
};

constexpr Run kRuns[] = {
    { 8, 1, XK_BackSpace, 0, { KEY_BACKSPACE } },
    { 9, 1, XK_Tab, 0, { KEY_TAB } },
    { 13, 1, XK_Return, 0, { KEY_ENTER } },
    { 16, 1, XK_Shift_L, XK_Shift_R, { KEY_LEFTSHIFT } },
    { 17, 1, XK_Control_L, XK_Control_R, { KEY_LEFTCTRL } },
    { 18, 1, XK_Alt_L, XK_Alt_R, { KEY_LEFTALT } },
    { 19, 1, XK_Pause, 0, { KEY_PAUSE } },
    { 20, 1, XK_Caps_Lock, 0, { KEY_CAPSLOCK } },
    { 27, 1, XK_Escape, 0, { KEY_ESC } },
    { 32, 1, XK_space, 0, { KEY_SPACE } },
    { 33, 1, XK_Prior, 0, { KEY_PAGEUP } },
    { 34, 1, XK_Next, 0, { KEY_PAGEDOWN } },
    { 35, 1, XK_End, 0, { KEY_END } },
    { 36, 1, XK_Home, 0, { KEY_HOME } },
    { 37, 4, XK_Left, 0, { KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN } }, // Left Up Right Down
    { 45, 1, XK_Insert, 0, { KEY_INSERT } },
    { 46, 1, XK_Delete, 0, { KEY_DELETE } },
    { 48, 10, XK_0, 0, { KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9 } },
    { 65, 26, XK_a, 0, { KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
                         KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z } },
    { 91, 1, XK_Super_L, 0, { KEY_LEFTMETA } },
    { 92, 1, XK_Super_R, 0, { KEY_RIGHTMETA } },
    { 93, 1, XK_Menu, 0, { KEY_COMPOSE } },
    { 96,
      10,
      XK_KP_0,
      0,
      { KEY_KP0, KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4, KEY_KP5, KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9 } },
    { 106, 1, XK_KP_Multiply, 0, { KEY_KPASTERISK } },
    { 107, 1, XK_KP_Add, 0, { KEY_KPPLUS } },
    { 108, 1, XK_KP_Separator, 0, { KEY_KPCOMMA } },
    { 109, 1, XK_KP_Subtract, 0, { KEY_KPMINUS } },
    { 110, 1, XK_KP_Decimal, 0, { KEY_KPDOT } },
    { 111, 1, XK_KP_Divide, 0, { KEY_KPSLASH } },
    { 112,
      12,
      XK_F1,
      0,
      { KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12 } },
    { 144, 1, XK_Num_Lock, 0, { KEY_NUMLOCK } },
    { 145, 1, XK_Scroll_Lock, 0, { KEY_SCROLLLOCK } },
    { 160, 1, XK_Shift_L, 0, { KEY_LEFTSHIFT } },
    { 161, 1, XK_Shift_R, 0, { KEY_RIGHTSHIFT } },
    { 162, 1, XK_Control_L, 0, { KEY_LEFTCTRL } },
    { 163, 1, XK_Control_R, 0, { KEY_RIGHTCTRL } },
    { 164, 1, XK_Alt_L, 0, { KEY_LEFTALT } },
    { 165, 1, XK_Alt_R, 0, { KEY_RIGHTALT } },
    { 173, 1, XF86XK_AudioMute, 0, { KEY_MUTE } },
    { 174, 1, XF86XK_AudioLowerVolume, 0, { KEY_VOLUMEDOWN } },
    { 175, 1, XF86XK_AudioRaiseVolume, 0, { KEY_VOLUMEUP } },
};

constexpr std::size_t entryCount()
{
    std::size_t n = 0;
    for (const Run& run : kRuns)
        n += std::size_t(run.count);
    return n;
}

constexpr std::array<Entry, entryCount()> expand()
{
    std::array<Entry, entryCount()> entries {};
    std::size_t i = 0;
    for (const Run& run : kRuns)
        for (int k = 0; k < run.count; ++k)
            entries[i++] = Entry { run.firstCode + k, run.firstKeysym + unsigned(k), run.otherSide, run.evdev[k] };
    return entries;
}

constexpr std::array<Entry, entryCount()> kEntries = expand();

constexpr bool ascending()
{
    for (std::size_t i = 1; i < kEntries.size(); ++i)
        if (kEntries[i - 1].virtualKey >= kEntries[i].virtualKey)
            return false;
    return true;
}
static_assert(ascending(), "codes must be listed once each, in ascending order");

constexpr bool everyCodeHasAnEvdevKey()
{
    for (const Entry& entry : kEntries)
        if (entry.evdevCode == 0)
            return false;
    return true;
}
static_assert(everyCodeHasAnEvdevKey(), "each run lists one evdev code per virtual key");

const Entry* find(int virtualKey)
{
    for (const Entry& entry : kEntries)
        if (entry.virtualKey == virtualKey)
            return &entry;
    return nullptr;
}

} // namespace

const Entry* begin() { return kEntries.data(); }

const Entry* end() { return kEntries.data() + kEntries.size(); }

unsigned short evdevCodeFor(int virtualKey)
{
    const Entry* entry = find(virtualKey);
    return entry ? entry->evdevCode : 0;
}

unsigned long keysymFor(int virtualKey)
{
    const Entry* entry = find(virtualKey);
    return entry ? entry->keysym : 0;
}

int virtualKeyFor(unsigned long keysym)
{
    if (keysym >= XK_A && keysym <= XK_Z)
        keysym += XK_a - XK_A;
    for (const Entry& entry : kEntries)
        if (entry.keysym == keysym && entry.otherSide == 0)
            return entry.virtualKey;
    return 0;
}

int virtualKeyForEvdev(unsigned short evdevCode)
{
    for (const Entry& entry : kEntries)
        if (evdevCode != 0 && entry.evdevCode == evdevCode && entry.otherSide == 0)
            return entry.virtualKey;
    return 0;
}

bool isHeldBy(int virtualKey, unsigned long keysym)
{
    const Entry* entry = find(virtualKey);
    return entry && keysym != 0 && (keysym == entry->keysym || keysym == entry->otherSide);
}

} // namespace VirtualKeyTable
