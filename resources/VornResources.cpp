#include "resources/VornResources.h"

#include "resources/CjkFontResource.h"

#include <QtGlobal>

void vornInitResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(vornapp);
        Q_INIT_RESOURCE(tutorials);
        registerCjkFontResources();
        return true;
    }();
    Q_UNUSED(registered);
}
