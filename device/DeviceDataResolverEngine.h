#pragma once

#include <QByteArray>
#include <QThread>

class WaitClock;
class DeviceDataResolverEnginePrivate;

// Decodes the pen's input reports into typed events. Reports are queued by
// slotRecievedData (from any thread; the application calls it on the transport's reading
// thread) and decoded in arrival order on the engine's own thread, which emits at most one
// signal per report.
class DeviceDataResolverEngine : public QThread
{
    Q_OBJECT

public:
    explicit DeviceDataResolverEngine(QObject* parent = nullptr, WaitClock* clock = nullptr);
    ~DeviceDataResolverEngine() override;

public slots:
    void slotRecievedData(const QByteArray& Data);

signals:
    void sigPenPower(bool on, int model);
    void sigApertureAdjustment(int direction);
    void sigCustomButton(int key, int state);
    void sigClickOfLight();
    void sigDoubleClickOfLight();
    void sigDotKeyHoldDown();
    void sigLightKeyRelease();
    void sigMatchingTheReply(int key, int state);
    void sigVibrationReply();
    void sigBatteryLevel(int level);
    void sigFullscreen(int value);
    void sigBlankScreen();
    void sigCancelTimeout(int code);
    void sigKeyBoardCode_33_34(int virtualKey);

protected:
    void run() override;

private:
    friend class DeviceDataResolverEnginePrivate;
    DeviceDataResolverEnginePrivate* d;
};
