#pragma once

#include <QLoggingCategory>

// Steps whose behaviour comes with later work call notYetBuilt() so that a run can be
// traced through the wiring. The messages go to the category "vorn.notyetbuilt", whose
// debug output is off unless switched on (QT_LOGGING_RULES="vorn.notyetbuilt.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcNotYetBuilt)

void notYetBuilt(const char* step);
