#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// How a second start reaches the running copy: a local socket in the lock's private
// folder, owner-only, that takes one request per connection ("show": bring the main
// window to the user) and answers "ok" once it has passed it on.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    explicit InstanceChannel(QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The socket's path in the private folder.
    static QString socketPath(const QString& folder);

    // Listens at path. Only the lock's holder listens, so a socket file found there is
    // one a killed copy left behind: it is replaced.
    bool listen(const QString& path);

    // From a second start: asks the copy listening at path to show its window. The
    // running copy may still be starting: it is given until timeoutMs to answer.
    static bool askToShow(const QString& path, int timeoutMs);

signals:
    void sigShowRequested();

private:
    void slotNewConnection();

    QLocalServer* server = nullptr;
};
