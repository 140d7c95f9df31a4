#pragma once

#include <QLoggingCategory>

// Messages written on routine use (every time the main window loses the focus, every
// click on the tour) and the toolkit's word on the style sheet's deliberately empty
// "url(:)". They go to the category "vorn.routine", whose debug output is off unless
// switched on (QT_LOGGING_RULES="vorn.routine.debug=true"): a normal start and normal
// use print none of them.
Q_DECLARE_LOGGING_CATEGORY(lcRoutine)

// Turns the toolkit's "Could not create pixmap from :" warning into a routine debug
// message; every other message goes on to the handler installed before.
void quietStyleSheetWarning();
