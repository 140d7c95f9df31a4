#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

// The keys typed into a page's own window, for a page that names them itself where no
// keyboard hook sees the desktop's keys (native Wayland, the default there): while the page
// is shown and the watch is on, every key press and shortcut override that comes to a widget
// of the page's window goes to the handler, which says whether it takes the event. The keys
// come to whichever of the window's widgets has the focus, so the application's events are
// watched, and only while the page is shown.
class OwnWindowKeys : public QObject
{
    Q_OBJECT

public:
    // receiver is the widget the event is delivered to: a press not taken goes on to the
    // receiver's parents, and comes to the handler again for each.
    using Handler = std::function<bool(QWidget* receiver, QEvent* event)>;

    OwnWindowKeys(QWidget* page, Handler handler);

    void setOn(bool on);
    bool isOn() const { return on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget* const page;
    const Handler handler;
    bool on;
};
