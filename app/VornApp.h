#pragma once

#include <QApplication>

struct VornAppPrivate;

class VornApp : public QApplication
{
    Q_OBJECT

public:
    VornApp(int& argc, char** argv);
    ~VornApp() override;

    // The registry record (app/Registry.h); tests and diagnostics read it.
    VornAppPrivate* record() const { return d; }

    // Runs member (a signature such as "onReady()") on target now when start-up is
    // ready, otherwise once ready() is emitted.
    void invokeWhenReady(QObject* target, const char* member, Qt::ConnectionType type);

signals:
    void ready(QPrivateSignal);

private:
    VornAppPrivate* d = nullptr;
};
