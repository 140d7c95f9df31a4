#pragma once
// The application's first start (no settings) opens the guided tour over the middle of
// the screen. Tests of other things start the application as a returning user: called
// before the application starts, this records the tour as closed once in the settings of
// the test's own home.
void markTourSeen();
