#pragma once

// The spotlight's own state; SpotLightFrm creates it and deletes it.
struct SpotLightFrmPrivate
{
    // The overlay covers the second screen: pointer x is reduced by primaryWidth.
    bool offsetByPrimary = false;
};
