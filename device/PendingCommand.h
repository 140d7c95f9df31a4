#pragma once

#include <QByteArray>

// The command awaiting the pen's acknowledgement.
struct PendingCommand
{
    int limit = 7;   // ticks between transmissions
    int ticks = 0;   // ticks since the last transmission
    int resends = 0; // transmissions after the first
    QByteArray frame;
};
