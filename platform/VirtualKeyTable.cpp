#include "platform/VirtualKeyTable.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>
#include <cstddef>

namespace VirtualKeyTable {
namespace {

// Runs of consecutive codes that map onto consecutive keysyms, and single codes.
struct Run
{
    int firstCode;
    int count;
    unsigned long firstKeysym;
    unsigned long otherSide;
};

constexpr Run kRuns[] = {
    { 8, 1, XK_BackSpace, 0 },
    { 9, 1, XK_Tab, 0 },
    { 13, 1, XK_Return, 0 },
    { 16, 1, XK_Shift_L, XK_Shift_R },
    { 17, 1, XK_Control_L, XK_Control_R },
    { 18, 1, XK_Alt_L, XK_Alt_R },
    { 19, 1, XK_Pause, 0 },
    { 20, 1, XK_Caps_Lock, 0 },
    { 27, 1, XK_Escape, 0 },
    { 32, 1, XK_space, 0 },
    { 33, 1, XK_Prior, 0 },
    { 34, 1, XK_Next, 0 },
    { 35, 1, XK_End, 0 },
    { 36, 1, XK_Home, 0 },
    { 37, 4, XK_Left, 0 }, // Left Up Right Down
    { 45, 1, XK_Insert, 0 },
    { 46, 1, XK_Delete, 0 },
    { 48, 10, XK_0, 0 },
    { 65, 26, XK_a, 0 },
    { 91, 1, XK_Super_L, 0 },
    { 92, 1, XK_Super_R, 0 },
    { 93, 1, XK_Menu, 0 },
    { 96, 10, XK_KP_0, 0 },
    { 106, 1, XK_KP_Multiply, 0 },
    { 107, 1, XK_KP_Add, 0 },
    { 108, 1, XK_KP_Separator, 0 },
    { 109, 1, XK_KP_Subtract, 0 },
    { 110, 1, XK_KP_Decimal, 0 },
    { 111, 1, XK_KP_Divide, 0 },
    { 112, 12, XK_F1, 0 },
    { 144, 1, XK_Num_Lock, 0 },
    { 145, 1, XK_Scroll_Lock, 0 },
    { 160, 1, XK_Shift_L, 0 },
    { 161, 1, XK_Shift_R, 0 },
    { 162, 1, XK_Control_L, 0 },
    { 163, 1, XK_Control_R, 0 },
    { 164, 1, XK_Alt_L, 0 },
    { 165, 1, XK_Alt_R, 0 },
    { 173, 1, XF86XK_AudioMute, 0 },
    { 174, 1, XF86XK_AudioLowerVolume, 0 },
    { 175, 1, XF86XK_AudioRaiseVolume, 0 },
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
            entries[i++] = Entry { run.firstCode + k, run.firstKeysym + unsigned(k), run.otherSide };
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

const Entry* find(int virtualKey)
{
    for (const Entry& entry : kEntries)
        if (entry.virtualKey == virtualKey)
            return &entry;
    return nullptr;
}

} // namespace

const Entry* begin()
{
    return kEntries.data();
}

const Entry* end()
{
    return kEntries.data() + kEntries.size();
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

bool isHeldBy(int virtualKey, unsigned long keysym)
{
    const Entry* entry = find(virtualKey);
    return entry && keysym != 0 && (keysym == entry->keysym || keysym == entry->otherSide);
}

} // namespace VirtualKeyTable
