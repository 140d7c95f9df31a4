#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class DownloadEngine;
struct DownloadProgressFrmPrivate;

// The updater's window: what is being downloaded, a progress bar and a button that
// cancels the download (and, after a failure, closes the window). A finished download
// is shown in its folder by the desktop's file manager; the file itself is never opened.
class DownloadProgressFrm : public QWidget
{
    Q_OBJECT

public:
    // The updater's exit codes.
    enum Outcome { Downloaded = 0, NotDownloaded = 1 };

    DownloadProgressFrm(const QUrl& url, const QString& folder, QWidget* parent = nullptr);
    ~DownloadProgressFrm() override;

    // Shows the window and begins the download.
    void start();
    DownloadEngine* engine() const;

signals:
    // The window is done: the file was saved (and its folder shown), or not.
    void sigDone(int outcome);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void slotProgress(qint64 received, qint64 total);
    void slotFinished(const QString& filePath);
    void slotFailed(const QString& reason);
    void slotCancelled();
    void slotButtonClicked();

private:
    DownloadProgressFrmPrivate* d;
};
