#pragma once

#include <QString>

// Which light effect the laser key shows. The same numbering selects the effect in the
// dispatcher, the settings page and the appearance picker's modes.
enum LightType {
    DigitalLaser = 0,
    SpotLight = 1,
    MagnifyingGlass = 2,
};

// What one customisable pen key does: an action id for a single click and one for a long
// press, and the key-code lists injected when the chosen action is the custom one.
// A key-code list is decimal key codes separated by commas ("162,65"); empty means none
// has been captured.
struct KeyConfig
{
    int singleClick = 0;
    int longPress = 0;
    QString singleInput;
    QString longInput;
};

// The look of one light effect. No range is enforced here: the overlays clamp what they use.
struct LightConfig
{
    bool cursor = false;
    bool retentionEffect = false;
    int size = 0;  // pixels
    int angle = 0; // appearance-picker knob, 0 to 180
};

// The digital laser also carries its colour as "#" and hexadecimal digits, as the colour
// ring writes it. The colour lives for the run only: it is never loaded or saved.
struct LaserConfig : LightConfig
{
    QString colorName;
};

// The screen the user chose for the blank screen and the annotation layer on a desktop of
// three or more screens, as it was when chosen: its name (the toolkit's, as "HDMI-1") and
// its rectangle on the desktop. An empty name means no choice.
struct ScreenChoice
{
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};
