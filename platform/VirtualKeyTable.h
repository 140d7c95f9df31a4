#pragma once

// The one translation between the pen's virtual-key codes (the Windows codes the
// settings and key lists are written in) and X keysyms. The injector reads it forwards
// (code -> keysym), the keyboard hook backwards (keysym -> code); the uinput injector
// reads the evdev key code (linux/input-event-codes.h) of each entry. Plain C++ with no
// toolkit, so the hook's shared library can link it.
//
// Keysyms are X's values (an X KeySym is an unsigned long); 0 is X's NoSymbol.
namespace VirtualKeyTable {

struct Entry
{
    int virtualKey;
    unsigned long keysym;
    // For the generic modifier codes (16 Shift, 17 Ctrl, 18 Alt): the right-hand key,
    // which also counts as that code being down. 0 for every other code.
    unsigned long otherSide;
    // The evdev key (KEY_*) of the key on a US layout; generic modifiers give the left one.
    unsigned short evdevCode;
};

// The whole table in ascending code order.
const Entry* begin();
const Entry* end();

// The keysym injected for a code; 0 for a code that has no key here (0, negative,
// unlisted). The generic modifier codes inject the left-hand key.
unsigned long keysymFor(int virtualKey);

// The evdev key code injected for a code; 0 for a code that has no key here.
unsigned short evdevCodeFor(int virtualKey);

// The code of a keysym; 0 for a keysym that has none. Modifiers give their side's own
// code (Shift_L 160, never the generic 16), the way a keyboard reports them; upper-case
// letters give their letter's code, as both cases are one key.
int virtualKeyFor(unsigned long keysym);

// The code of an evdev key code (linux/input-event-codes.h); 0 for a key that has none.
// Modifiers give their side's own code, as for keysyms.
int virtualKeyForEvdev(unsigned short evdevCode);

// Whether a key carrying keysym being down means virtualKey is down: the key's own
// keysym, and for a generic modifier code either side.
bool isHeldBy(int virtualKey, unsigned long keysym);

} // namespace VirtualKeyTable
