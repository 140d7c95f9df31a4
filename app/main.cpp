#include "app/SingleInstanceLock.h"
#include "app/Startup.h"
#include "app/VornApp.h"

int main(int argc, char** argv)
{
    addApplicationPluginPath();

    // Another instance runs: leave silently, before any window exists.
    SingleInstanceLock lock;
    if (!lock.acquire())
        return 0;

    prepareToolkit();

    int code = 0;
    {
        VornApp app(argc, argv);
        code = app.exec();
    }
    return code;
}
