#pragma once

#include <QtGlobal>

// Byte 2 of an input report from the pen. Every report starts BA A4 <code> and carries
// its arguments in bytes 3 to 6.
enum class ReportCode : quint8 {
    PenState = 0xB0,       // byte 5: 0x11 on line (model in byte 3), 0xFF off line (model in byte 4)
    BatteryLevel = 0xB1,   // byte 5: level
    VibrationReply = 0xB2, // byte 5 = 1
    Fullscreen = 0xB3,     // byte 5
    BlankScreen = 0xB7,
    MouseSpeedReply = 0xB8,    // acknowledges CommandCode::MouseSpeed
    KeyMappingReply = 0xB9,    // acknowledges CommandCode::KeyMapping
    PairingReply = 0xC2,       // byte 4: key, byte 5: state
    LaserKey = 0xF1,           // byte 5: 1 held down, 0 released
    CustomButton = 0xF2,       // byte 5: key, byte 6: state
    LaserDoubleClick = 0xF3,   // byte 5 = 1
    ApertureAdjustment = 0xF4, // byte 5: direction
    LaserClick = 0xF5,
    PageUp = 0xF7,
    PageDown = 0xF8,
};
