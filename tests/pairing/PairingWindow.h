// The pairing screens as the user meets them: inside the real main window of the
// application object that the test's main() creates on a virtual pen with its receiver
// plugged in.
#pragma once

#include <QString>

class MatchingFrm;
class QPushButton;
class QTextEdit;
class QWidget;

namespace PairingWindow {

MatchingFrm* matchingFrm();
QWidget* page(int index);
// The button with that text on the page shown; null when there is none.
QPushButton* buttonOnCurrentPage(const QString& text);
QTextEdit* keyTextEdit();

// The main window shown on its pairing page with the container on page, exposed.
bool showOnPage(int page);

// True once the application has the receiver open.
bool waitForReceiverOpen();

} // namespace PairingWindow
