#pragma once

#include "ui/KeyPageFrm.h"

// The erase key's page: its click erases, right-clicks, presses Enter, lowers the volume
// or presses a captured combination; its long press switches windows, marks (full
// screen or with the slide-show pen), closes windows, pages down fast or presses a
// combination.
class EraseKeyFrm : public KeyPageFrm
{
    Q_OBJECT

public:
    explicit EraseKeyFrm(QWidget* parent = nullptr);

    // Whether a long press of the erase key starts marking, which locks the mark key's
    // click to erasing.
    static bool startsMarking(int longPressId);
};
