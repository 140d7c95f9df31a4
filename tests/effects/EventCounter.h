#pragma once

#include <QEvent>
#include <QObject>

// Counts the events of one type that reach an object, including those propagated to it
// from its children, before the object handles them.
class EventCounter : public QObject
{
public:
    EventCounter(QObject* target, QEvent::Type watched)
        : type(watched)
    {
        target->installEventFilter(this);
    }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type)
            ++count;
        return false;
    }

private:
    QEvent::Type type;
};
