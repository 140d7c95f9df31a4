#include "app/InstanceStart.h"
#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "platform/InstanceChannel.h"
#include "platform/SingleInstanceLock.h"
#include "settings/SettingsFileGuard.h"

int main(int argc, char** argv)
{
    addApplicationPluginPath();

    // One copy per user, decided before any window exists.
    SingleInstanceLock lock;
    switch (lock.acquire()) {
    case SingleInstanceLock::Result::HeldByAnother: return answerSecondStart(argc, argv, lock.folder());
    case SingleInstanceLock::Result::Unusable: return refuseToStart(argc, argv, lock);
    case SingleInstanceLock::Result::Acquired: break;
    }

    prepareToolkit();
    // This copy alone saves settings from now on: a save a killed copy left locked would
    // hold the start.
    dropAbandonedSaveLock();

    int code = 0;
    {
        VornApp app(argc, argv);
        // From now on a second start shows this copy's window instead of leaving silently.
        InstanceChannel channel;
        QObject::connect(&channel, &InstanceChannel::sigShowRequested, mainFrm(), &VornMainFrm::slotShowRequested);
        channel.listen(InstanceChannel::socketPath(lock.folder()));
        code = app.exec();
    }
    return code;
}
