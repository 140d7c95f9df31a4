#include "pairing/OwnWindowKeys.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/DesktopSession.h"

namespace {

// The page shown or hidden, apart from the keys: the page's own key events come to the
// application's filter already.
class Visibility : public QObject
{
public:
    Visibility(QObject* parent, std::function<void()> changed)
        : QObject(parent)
        , onChange(std::move(changed))
    { }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            onChange();
        return false;
    }

private:
    const std::function<void()> onChange;
};

} // namespace

OwnWindowKeys::OwnWindowKeys(QWidget* watchedPage, Handler keyHandler)
    : QObject(watchedPage)
    , page(watchedPage)
    , handler(std::move(keyHandler))
    , on(DesktopSession::current() == DesktopSession::Kind::Wayland)
{
    page->installEventFilter(new Visibility(this, [this] { follow(); }));
}

void OwnWindowKeys::setOn(bool watching)
{
    on = watching;
    follow();
}

void OwnWindowKeys::follow()
{
    if (on && page->isVisible())
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool OwnWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != page->window() || !page->isVisible())
        return false;
    return handler(widget, event);
}
