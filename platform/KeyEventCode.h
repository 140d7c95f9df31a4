#pragma once

class QKeyEvent;

// The pen's virtual-key code of a key event the toolkit delivered to one of the program's
// own windows, as the keyboard hook would name the key on X11: its keysym as the layout
// gives it, or, for a keysym without a code (a shifted digit, the keypad without Num Lock),
// the key's place on the keyboard. 0 for a key without a code, and for an event that
// carries neither (one the program made itself).
int virtualKeyOfEvent(const QKeyEvent& event);
