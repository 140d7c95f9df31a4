#pragma once

#include <QtGlobal>

// Byte 2 of a frame sent to the pen. CommandFrames builds every frame; nothing else
// spells frame bytes out.
enum class CommandCode : quint8 {
    HostOnline = 0xB0,     // BA A4 B0 00 00 11 00, after every open of the device
    HostOffline = 0xB0,    // BA A4 B0 00 00 FF 00, when the program exits
    LeaveBluetooth = 0xBB, // before the Bluetooth link is closed for the receiver
    MatchCode92 = 0x92,    // first frame of receiver code matching
    MatchCode91 = 0x91,    // second frame of receiver code matching
    Vibrate = 0xB2,
    AnnotationOn = 0xB6,
    MouseSpeed = 0xB8, // acknowledged by ReportCode::MouseSpeedReply
    KeyMapping = 0xB9, // acknowledged by ReportCode::KeyMappingReply
};
