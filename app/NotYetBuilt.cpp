#include "app/NotYetBuilt.h"

Q_LOGGING_CATEGORY(lcNotYetBuilt, "vorn.notyetbuilt", QtWarningMsg)

void notYetBuilt(const char* step)
{
    qCDebug(lcNotYetBuilt, "%s", step);
}
