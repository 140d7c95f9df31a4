#include "support/RoutineLog.h"

Q_LOGGING_CATEGORY(lcRoutine, "vorn.routine", QtInfoMsg)

namespace {

QtMessageHandler previousHandler = nullptr;

void routeMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // "background-image: url(:)" clears a picture a wider rule sets; loading nothing is
    // what it means, so the toolkit's warning about it is no fault.
    if (type == QtWarningMsg && text == QLatin1String("Could not create pixmap from :")) {
        if (!lcRoutine().isDebugEnabled())
            return;
        // Passed on as the category's own message: writing it from inside a handler would
        // reach the toolkit's default output alone.
        const QMessageLogContext routine(context.file, context.line, context.function, lcRoutine().categoryName());
        previousHandler(QtDebugMsg, routine, text);
        return;
    }
    previousHandler(type, context, text);
}

} // namespace

void quietStyleSheetWarning()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previousHandler = qInstallMessageHandler(routeMessage); // the toolkit's own when none was set
}
