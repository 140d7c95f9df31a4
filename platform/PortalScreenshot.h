#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QVariantMap>

struct PortalScreenshotPrivate;

// A picture of the whole desktop from the desktop portal (org.freedesktop.portal.Screenshot),
// the one way a Wayland client sees other programs' windows. Nothing here blocks: take()
// returns at once and sigFinished follows once per take(), within the time limit whatever
// the portal does (or does not do). A refusal is kept for the rest of the run, so the user is
// asked at most once per run; where the portal keeps permissions itself (its permission store,
// newer portals), the grant outlives the run.
class PortalScreenshot : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        Taken,    // the picture
        NoPortal, // no service offers the interface on the session bus
        Refused,  // the user or the portal's policy said no
        Failed,   // the portal answered with an error or an unknown response
        BadFile,  // the answer named no readable picture
        TimedOut, // no answer within the time limit
    };
    Q_ENUM(Outcome)

    static constexpr int kDefaultTimeoutMs = 5000;
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.Screenshot";

    explicit PortalScreenshot(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                              int timeoutMs = kDefaultTimeoutMs, QObject* parent = nullptr);
    ~PortalScreenshot() override;

    // Asks for a picture, unless an answer is already awaited: that one then serves.
    void take();
    // The awaited answer is dropped (no sigFinished for it) and the portal's request closed.
    void cancel();
    bool isTaking() const;

    // Whether the portal offers screenshots, asked without taking one: sigProbed follows.
    void probe();

    // What an outcome means, for the log.
    static QString describe(Outcome outcome);

signals:
    // image is null unless outcome is Taken.
    void sigFinished(PortalScreenshot::Outcome outcome, const QImage& image);
    void sigProbed(bool available);

private slots:
    // The portal's org.freedesktop.portal.Request.Response: by name, as the bus delivers it.
    void slotResponse(uint response, const QVariantMap& results);

private:
    friend struct PortalScreenshotPrivate;
    PortalScreenshotPrivate* d;
};
