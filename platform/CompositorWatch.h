#pragma once

#include <QObject>

struct CompositorWatchPrivate;

// Whether a compositing manager blends translucent windows into the desktop. On X11 that
// is whoever owns the screen's _NET_WM_CM_S<n> selection, followed as one starts and
// stops (XFixes selection-owner events on a connection of its own, read in the thread
// that owns the watch). Other window systems always composite, a Wayland session's
// XWayland included.
class CompositorWatch : public QObject
{
    Q_OBJECT

public:
    // The application's watch, made on first use in the GUI thread and owned by the
    // application object. The first answer is logged, and every change after it.
    static CompositorWatch* instance();
    ~CompositorWatch() override;

    bool isRunning() const;

signals:
    void sigCompositorChanged(bool running);

private:
    explicit CompositorWatch(QObject* parent);
    friend struct CompositorWatchPrivate;
    CompositorWatchPrivate* d;
};
