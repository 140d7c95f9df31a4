#pragma once

#include <QObject>
#include <QString>

class QWidget;
struct UpdateCheckPrivate;

// The update check behind the settings page's "升级": asks the update service whether a
// newer version exists and, when one does, whether the user wants it. Runs on the GUI
// thread, the request itself on a thread of its own while events go on; its dialogs are
// modal children of the widget given at construction. An address the updater would
// refuse is not passed on: the user is told instead.
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    explicit UpdateCheck(QWidget* dialogParent);
    ~UpdateCheck() override;

    // The whole check: the request, then the update prompt or the notice that the
    // version is the newest. Returns when the dialog is closed. A call while a check runs
    // does nothing.
    void run();
    // True from the start of run() to its end, whatever the outcome.
    bool isRunning() const;

signals:
    // The user chose to update; carries the download address for the updater.
    void sigRunUpDateApp(QString url);

private:
    UpdateCheckPrivate* d;
};
