#pragma once

#include "ui/KeyPageFrm.h"

// The mark key's page: its click can open hyperlinks, click, tab, raise the volume,
// erase or press a captured combination; its long press marks (full screen or with the
// slide-show pen), switches or closes windows, pages up fast or presses a combination.
class StandardKeyFrm : public KeyPageFrm
{
    Q_OBJECT

public:
    explicit StandardKeyFrm(QWidget* parent = nullptr);

    // Whether a long press of the mark key starts marking, which locks the erase key's
    // click to erasing.
    static bool startsMarking(int longPressId);
};
