#include "bench/AppReceiversStandIn.h"

#include "device/DeviceDataResolverEngine.h"

class AppReceiversStandInPrivate
{
public:
    long long calls = 0; // main thread only
};

AppReceiversStandIn::AppReceiversStandIn(QObject* parent)
    : QObject(parent)
    , d(new AppReceiversStandInPrivate)
{ }

AppReceiversStandIn::~AppReceiversStandIn() { delete d; }

void AppReceiversStandIn::connectTo(DeviceDataResolverEngine* decoder)
{
    using E = DeviceDataResolverEngine;
    using S = AppReceiversStandIn;
    connect(decoder, &E::sigPenPower, this, &S::slotPenPower); // main window
    connect(decoder, &E::sigBatteryLevel, this, &S::slotValue);
    connect(decoder, &E::sigPenPower, this, &S::slotPenPower); // dispatcher
    connect(decoder, &E::sigDotKeyHoldDown, this, &S::slotEvent);
    connect(decoder, &E::sigClickOfLight, this, &S::slotEvent);
    connect(decoder, &E::sigDoubleClickOfLight, this, &S::slotEvent);
    connect(decoder, &E::sigLightKeyRelease, this, &S::slotEvent);
    connect(decoder, &E::sigBlankScreen, this, &S::slotEvent);
    connect(decoder, &E::sigApertureAdjustment, this, &S::slotValue);
    connect(decoder, &E::sigKeyBoardCode_33_34, this, &S::slotValue);
    connect(decoder, &E::sigCustomButton, this, &S::slotPair);
    connect(decoder, &E::sigCancelTimeout, this, &S::slotValue);   // command engine
    connect(decoder, &E::sigMatchingTheReply, this, &S::slotPair); // main window
}

long long AppReceiversStandIn::calls() const { return d->calls; }

void AppReceiversStandIn::slotPenPower(bool, int) { ++d->calls; }

void AppReceiversStandIn::slotEvent() { ++d->calls; }

void AppReceiversStandIn::slotValue(int) { ++d->calls; }

void AppReceiversStandIn::slotPair(int, int) { ++d->calls; }
