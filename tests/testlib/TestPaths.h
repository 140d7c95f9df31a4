#pragma once

#include <QString>

class QProcess;

// Where add_unit_test() puts a test: the build's programs (VORN_BIN_DIR) and the test's
// own home folder (VORN_TEST_HOME).
QString binDir();
QString homeDir();

// Starts the program as a user does, on the virtual pen with its receiver plugged in:
// `vornpen run --receiver -- vornapp`, its output forwarded to the test's. The pen's
// socket is the test's own, also set for the test itself (VORNPEN_SOCKET), so that
// VirtualPen's calls drive this pen. False when the program did not start.
bool startAppOnPen(QProcess& app);
