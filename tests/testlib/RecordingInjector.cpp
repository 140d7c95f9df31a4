#include "RecordingInjector.h"

#include "platform/VirtualKeyTable.h"

QString RecordingInjector::Event::text() const
{
    const QString what = kind == Kind::Key ? QString::number(code) : QString::fromLatin1(code == 0 ? "left" : "right");
    return what + QLatin1String(down ? " down" : " up");
}

namespace {

// Held keys are kept by key, as the desktop does: Ctrl (17) and left Ctrl (162) are one
// key, and a code without a key is never down.
void setHeld(QSet<unsigned long>& held, int virtualKey, bool down)
{
    const unsigned long keysym = VirtualKeyTable::keysymFor(virtualKey);
    if (keysym == 0)
        return;
    if (down)
        held.insert(keysym);
    else
        held.remove(keysym);
}

} // namespace

RecordingInjector::RecordingInjector(bool install)
{
    if (install) {
        m_previous = &InputInjector::instance();
        InputInjector::setInstance(this);
        m_installed = true;
    }
}

RecordingInjector::~RecordingInjector()
{
    if (m_installed && &InputInjector::instance() == this)
        InputInjector::setInstance(m_previous);
}

void RecordingInjector::keyEvent(int virtualKey, bool down)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        setHeld(m_injectedDown, virtualKey, down);
    }
    record(Event::key(virtualKey, down));
}

void RecordingInjector::mouseButton(MouseButton button, bool down) { record(Event::button(button, down)); }

bool RecordingInjector::isKeyDown(int virtualKey)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const QSet<unsigned long>* held : { &m_injectedDown, &m_physicalDown })
        for (unsigned long keysym : *held)
            if (VirtualKeyTable::isHeldBy(virtualKey, keysym))
                return true;
    return false;
}

void RecordingInjector::pressPhysicalKey(int virtualKey, bool down)
{
    std::lock_guard<std::mutex> guard(m_lock);
    setHeld(m_physicalDown, virtualKey, down);
}

QVector<RecordingInjector::Event> RecordingInjector::events() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_events;
}

QStringList RecordingInjector::texts() const
{
    QStringList texts;
    for (const Event& event : events())
        texts << event.text();
    return texts;
}

void RecordingInjector::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
}

void RecordingInjector::setObserver(std::function<void(const Event&)> observer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_observer = std::move(observer);
}

void RecordingInjector::record(const Event& event)
{
    std::function<void(const Event&)> observer;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.append(event);
        observer = m_observer;
    }
    if (observer)
        observer(event);
}
