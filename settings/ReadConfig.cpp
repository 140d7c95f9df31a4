#include "settings/ReadConfig.h"

#include "settings/ReadConfigPrivate.h"
#include "settings/SettingsStore.h"
#include "support/SystemUtilities.h"

#include <QCoreApplication>

#include <limits>

ReadConfig* ReadConfig::instance()
{
    // A function-local static is constructed exactly once even when several threads
    // ask at the same time, and destroyed at exit.
    static ReadConfig config;
    return &config;
}

ReadConfig::ReadConfig()
    : d(new ReadConfigPrivate)
{
    // Whoever asks first, the object belongs to the GUI thread where it is used.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    load();
}

ReadConfig::~ReadConfig() { delete d; }

void ReadConfig::load()
{
    readSettings(*d);
    writeApplicationPath(applicationDirPathNative());
    d->penModel = 1;
    d->penConnected = false;
    d->lightType = DigitalLaser;
    d->digitalLaser.colorName.clear();
}

bool& ReadConfig::autoRun() { return d->autoRun; }
bool& ReadConfig::antiLost() { return d->antiLost; }
KeyConfig& ReadConfig::markKey() { return d->markKey; }
KeyConfig& ReadConfig::eraseKey() { return d->eraseKey; }
LaserConfig& ReadConfig::digitalLaser() { return d->digitalLaser; }
LightConfig& ReadConfig::spotLight() { return d->spotLight; }
LightConfig& ReadConfig::magnifyingGlass() { return d->magnifyingGlass; }
int& ReadConfig::mouseSpeed() { return d->mouseSpeed; }
ScreenChoice& ReadConfig::presentationScreen() { return d->presentationScreen; }
int ReadConfig::tutorialCount() const { return d->tutorialCount; }
QString ReadConfig::language() const { return d->language; }

int ReadConfig::penModel() const { return d->penModel; }
void ReadConfig::setPenModel(int model) { d->penModel = model; }
bool ReadConfig::penConnected() const { return d->penConnected; }
void ReadConfig::setPenConnected(bool connected) { d->penConnected = connected; }
int ReadConfig::lightType() const { return d->lightType; }
void ReadConfig::setLightType(int type) { d->lightType = type; }

void ReadConfig::saveRunning() { writeSettingsGroup(*d, SettingsGroup::Running); }
void ReadConfig::saveAntiLost() { writeSettingsGroup(*d, SettingsGroup::AntiLost); }
void ReadConfig::saveMarkKey() { writeSettingsGroup(*d, SettingsGroup::MarkKey); }
void ReadConfig::saveEraseKey() { writeSettingsGroup(*d, SettingsGroup::EraseKey); }
void ReadConfig::saveDigitalLaser() { writeSettingsGroup(*d, SettingsGroup::DigitalLaser); }
void ReadConfig::saveSpotLight() { writeSettingsGroup(*d, SettingsGroup::SpotLight); }
void ReadConfig::saveMagnifyingGlass() { writeSettingsGroup(*d, SettingsGroup::MagnifyingGlass); }
void ReadConfig::saveMouseSpeed() { writeSettingsGroup(*d, SettingsGroup::MouseSpeed); }
void ReadConfig::savePresentationScreen() { writeSettingsGroup(*d, SettingsGroup::PresentationScreen); }

void ReadConfig::saveAll()
{
    saveRunning();
    saveAntiLost();
    saveMarkKey();
    saveEraseKey();
    saveDigitalLaser();
    saveSpotLight();
    saveMagnifyingGlass();
    saveMouseSpeed();
    savePresentationScreen();
}

void ReadConfig::saveTutorials()
{
    // The count comes from a file anyone can edit: stop at the largest value instead of
    // overflowing.
    if (d->tutorialCount < std::numeric_limits<int>::max())
        ++d->tutorialCount;
    writeSettingsGroup(*d, SettingsGroup::Tutorials);
}
