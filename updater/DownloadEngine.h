#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

struct DownloadEnginePrivate;

// Fetches one address into a new file of a folder. The name is made at the start (never
// through a link, never over anything there); the bytes go to a temporary file beside
// it, renamed onto it only when complete: a 2xx answer with as many bytes as it
// announced. A failed or cancelled download leaves nothing behind. Redirects are followed only to addresses the updater
// accepts. The file is only written, never made executable or opened.
class DownloadEngine : public QObject
{
    Q_OBJECT

public:
    explicit DownloadEngine(QObject* parent = nullptr);
    ~DownloadEngine() override;

    // Begins the download into folder (made when missing), under the address's safe
    // file name. false, with sigFailed emitted, when it cannot begin.
    bool start(const QUrl& url, const QString& folder);
    // Stops a running download; sigCancelled follows.
    void cancel();
    bool isRunning() const;
    // Where the file goes (and is, after sigFinished).
    QString filePath() const;

signals:
    // total is -1 while the size is unknown.
    void sigProgress(qint64 received, qint64 total);
    void sigFinished(QString filePath);
    void sigFailed(QString reason);
    void sigCancelled();

private:
    DownloadEnginePrivate* d;
};
