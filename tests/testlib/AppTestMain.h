#pragma once

class QObject;

// The main of a test of the running application: the toolkit prepared as the entry function
// prepares it, then `before` (what must come first: the plug-in path, a returning user's
// settings, a directory of hook libraries), the virtual pen's receiver plugged in, the
// application built, and the test object run.
int runWithApplication(int argc, char** argv, QObject* (*makeTest)(), void (*before)() = nullptr);
