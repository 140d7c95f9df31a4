#pragma once

// Starts the first Bluetooth settings tool found on PATH: GNOME's control centre, KDE's
// system settings, or Blueman. It runs detached, directly (never through a shell).
// False when none exists or it could not be started.
bool launchBluetoothSettings();
