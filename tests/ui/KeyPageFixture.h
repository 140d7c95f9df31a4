#pragma once
// What the key page tests share: the two pages' buttons found as a user sees them (by
// list and text), clicks on a radio button's indicator, and a page's state as one line.

#include <QString>
#include <QStringList>

class QPushButton;
class QRadioButton;
class QWidget;

namespace keypages {

// "1:TAB" is the single-click button "TAB", "2:自定义" the long-press "自定义".
QRadioButton* button(QWidget* page, const QString& reference);
QPushButton* confirmButton(QWidget* page);

// A left click on the button's indicator, as a user clicks (a disabled button ignores it).
void click(QRadioButton* button);

// "1:超链接(默认) 2:PPT标注" : the checked button of each list.
QString checked(QWidget* page);
// The disabled buttons, as references, in list order.
QStringList disabled(QWidget* page);
// The two "自定义" buttons' texts, single click first.
QStringList customTexts(QWidget* page);

// "+a" a key going down, "-a" going up, into the window with the focus as the toolkit's X11
// and Wayland platforms hand it over: its keysym under the layout and modifiers of the
// moment, and the XKB keycode (the evdev code plus 8). The names are X keysyms' (Prior and
// Next the page keys).
void typeOnWindow(QWidget* window, const QStringList& events);

// What the lock of the other key disables on each page, as disabled() gives it.
QStringList eraseKeyLocked();
QStringList markKeyLocked();

} // namespace keypages
