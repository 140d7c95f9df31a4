#pragma once

class QWidget;

// Paints the widget's style-sheet background. A plain QWidget subclass draws none of its
// own, so the pages call this from their paint handlers before the default handler.
void paintStyledBackground(QWidget* widget);
