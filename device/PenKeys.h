#pragma once

// The pen's two customisable keys and their states, as the decoder reports them
// (DeviceDataResolverEngine::sigCustomButton(key, state)).
namespace PenKey {

constexpr int Mark = 1;
constexpr int Erase = 2;

enum State { Released = 0, SingleClick = 1, LongPress = 2 };

} // namespace PenKey
