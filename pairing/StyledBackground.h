#pragma once

class QWidget;

// Paints the widget's style-sheet background. A plain QWidget subclass draws none of its
// own, so the pairing pages, the main window and its title bar call this from their paint
// handlers before the default handler.
void paintStyledBackground(QWidget* widget);
