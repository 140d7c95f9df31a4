#pragma once

class QColor;
class QRect;
class QWidget;

// A desktop of one colour under the overlays, so that screenshots have a known
// background: a frameless window over geometry, shown and owned by the caller. Null when
// it does not reach the screen.
QWidget* showPlainDesktop(const QRect& geometry, const QColor& colour);
