#include "tests/testlib/AppTestMain.h"

#include <QTest>

#include <memory>

#include "app/Startup.h"
#include "app/VornApp.h"
#include "platform/SoundEffectLoader.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/VirtualPen.h"

int runWithApplication(int argc, char** argv, QObject* (*makeTest)(), void (*before)())
{
    prepareToolkit();
    // The sounds' library is beside the build's programs, not beside the tests.
    setSoundLibraryDirectory(binDir());
    if (before)
        before();
    VirtualPen::plugReceiverOrDie();
    VornApp app(argc, argv);
    std::unique_ptr<QObject> test(makeTest());
    return QTest::qExec(test.get(), argc, argv);
}
