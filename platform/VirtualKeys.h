#pragma once

// The virtual-key codes the program names (the codes the pen reports and the settings' key
// lists are written in; platform/VirtualKeyTable.h maps them to the desktop's keys).
namespace VirtualKey {

constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Alt = 18;
constexpr int Escape = 27;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int Digit1 = 49;
constexpr int A = 65;
constexpr int E = 69;
constexpr int P = 80;
constexpr int F4 = 115;
constexpr int VolumeDown = 174;
constexpr int VolumeUp = 175;

} // namespace VirtualKey
