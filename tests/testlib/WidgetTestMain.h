#pragma once

#include <QStringList>

class QObject;

// The main of a test of widgets without the running application: the toolkit's
// application object under the application's organisation and application names (the
// settings read and written are the application's), then the test object run. With
// screens, the test runs on a nested desktop of those screens (NestedScreens::startOrDie)
// that starts before the application object and stops after it.
int runWithWidgets(int argc, char** argv, QObject* (*makeTest)(), const QStringList& screens = {});
