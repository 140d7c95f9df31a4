// Stands in for the main-thread objects that receive the decoder's signals in the
// application (main window, dispatcher, command engine), wired as the start-up table
// wires them: automatic connections, so every decoded report is a queued call in the
// main thread. The slots only count.
#pragma once

#include <QObject>

class DeviceDataResolverEngine;
class AppReceiversStandInPrivate;

class AppReceiversStandIn : public QObject
{
    Q_OBJECT

public:
    explicit AppReceiversStandIn(QObject* parent = nullptr);
    ~AppReceiversStandIn() override;

    // The start-up table's decoder rows (2 to 13 and 25), in their order.
    void connectTo(DeviceDataResolverEngine* decoder);
    // Slot calls so far, one per receiving connection.
    long long calls() const;

public slots:
    void slotPenPower(bool on, int model);
    void slotEvent();
    void slotValue(int value);
    void slotPair(int key, int state);

private:
    AppReceiversStandInPrivate* d;
};
