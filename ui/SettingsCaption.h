#pragma once

#include <QString>

class QLabel;

// A caption of the settings page's rows: the style sheet's "FLabel" (16 px, bold, black).
QLabel* settingsCaption(const QString& text);
