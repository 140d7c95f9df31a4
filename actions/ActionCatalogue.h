#pragma once

#include <QStringList>

// The actions a customisable pen key can be bound to: one list per key and press kind.
// An action is stored, and sent to the pen in the key-mapping frame, as its index in
// its list, so the same action has different ids in different lists (Erase is 4 on
// the mark key's click and 0 on the erase key's click).

// Mark key, single click ("MARK_KEY"/"Single_Click").
enum class MarkClickAction {
    Hyperlink = 0,
    MouseLeft = 1,
    Tab = 2,
    VolumeUp = 3,
    Erase = 4,
    Custom = 5,
};

// Mark key, long press ("MARK_KEY"/"Long_Press").
enum class MarkLongPressAction {
    FullscreenMark = 0,
    WindowSwitch = 1,
    CloseWindow = 2,
    FastPageUp = 3,
    PptMark = 4,
    Custom = 5,
};

// Erase key, single click ("ERAS_KEY"/"Single_Click").
enum class EraseClickAction {
    Erase = 0,
    MouseRight = 1,
    Enter = 2,
    VolumeDown = 3,
    Custom = 4,
};

// Erase key, long press ("ERAS_KEY"/"Long_Press").
enum class EraseLongPressAction {
    WindowSwitch = 0,
    FullscreenMark = 1,
    CloseWindow = 2,
    FastPageDown = 3,
    PptMark = 4,
    Custom = 5,
};

// The texts the key dialogs show for each list, in id order; "(默认)" marks the default.
QStringList markClickActionTexts();
QStringList markLongPressActionTexts();
QStringList eraseClickActionTexts();
QStringList eraseLongPressActionTexts();
