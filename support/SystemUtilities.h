#pragma once

#include <QString>

class MonotonicClock;

// Small operating-system services. They hold no state and run in the calling thread.

// Starts the application at login (with the switch "-autorun") or stops doing so.
// Failures are not reported.
void setAutoRun(bool on);

// Opens the desktop's Bluetooth settings, if the desktop has a tool for them.
void openBluetoothSettings();

// The directory of the program file, native separators, no trailing separator.
QString applicationDirPathNative();

// The file's text (resource paths ":/..." included) up to its first zero byte, decoded as
// UTF-8; empty when the file cannot be read.
QString readTextFile(const QString& path);

// Keeps processing events, without sleeping, until ms milliseconds have passed; returns at
// once, processing nothing, when ms is 0 or less. Slots and timers may run inside.
void waitProcessingEvents(int ms);
void waitProcessingEvents(int ms, MonotonicClock& clock);
