#pragma once

#include "settings/ConfigTypes.h"

#include <QObject>

struct ReadConfigPrivate;

// The one settings record of the process. Callers read and change the values in place
// through the references; nothing reaches the persistent store until a save runs. The
// store is read once, when instance() first constructs the object.
class ReadConfig : public QObject
{
    Q_OBJECT

public:
    // The first call, from any thread, constructs and loads; it lives until process exit.
    static ReadConfig* instance();

    bool& autoRun();
    bool& antiLost();
    KeyConfig& markKey();
    KeyConfig& eraseKey();
    LaserConfig& digitalLaser();
    LightConfig& spotLight();
    LightConfig& magnifyingGlass();
    int& mouseSpeed();
    // The user's choice of presentation screen; effects/PresentationScreen.h decides what
    // it means for the screens there are.
    ScreenChoice& presentationScreen();
    int tutorialCount() const;
    // The user's own choice of interface language ("LANGUAGE"/"Language", e.g. "en" or
    // "zh_CN"), empty when there is none. Only a user writes it: no save touches it.
    QString language() const;

    // Run-time values, never persisted.
    int penModel() const;
    void setPenModel(int model);
    bool penConnected() const;
    void setPenConnected(bool connected);
    int lightType() const;
    void setLightType(int type);

    void saveRunning();
    void saveAntiLost();
    void saveMarkKey();
    void saveEraseKey();
    void saveDigitalLaser();
    void saveSpotLight();
    void saveMagnifyingGlass();
    void saveMouseSpeed();
    void savePresentationScreen();
    // The nine saves above, in that order; not the tour count.
    void saveAll();
    // Counts one more closed tour and stores the new count.
    void saveTutorials();

private:
    ReadConfig();
    ~ReadConfig() override;
    Q_DISABLE_COPY(ReadConfig)

    void load();

    ReadConfigPrivate* d = nullptr;
};
