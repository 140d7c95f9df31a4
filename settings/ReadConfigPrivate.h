#pragma once

#include "settings/ConfigTypes.h"

// The one in-memory settings record, owned by ReadConfig. Everything above penModel is
// persisted; the last three values are run-time state that starts fresh at every start.
struct ReadConfigPrivate
{
    bool autoRun = false;
    bool antiLost = false;
    KeyConfig markKey;
    KeyConfig eraseKey;
    LaserConfig digitalLaser;
    LightConfig spotLight;
    LightConfig magnifyingGlass;
    int mouseSpeed = 0;
    ScreenChoice presentationScreen;
    int tutorialCount = 0;
    QString language; // read only: the program never writes it
    int penModel = 1;
    bool penConnected = false;
    int lightType = DigitalLaser;
};
