#include "updater/DownloadProgressFrm.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "updater/DownloadEngine.h"

struct DownloadProgressFrmPrivate
{
    DownloadProgressFrm* owner = nullptr;
    DownloadEngine* engine = nullptr;
    QLabel* textLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* button = nullptr;
    QUrl url;
    QString folder;
    bool done = false;

    void end(int outcome);
};

void DownloadProgressFrmPrivate::end(int outcome)
{
    if (done)
        return;
    done = true;
    emit owner->sigDone(outcome);
}

DownloadProgressFrm::DownloadProgressFrm(const QUrl& url, const QString& folder, QWidget* parent)
    : QWidget(parent)
    , d(new DownloadProgressFrmPrivate)
{
    d->owner = this;
    d->url = url;
    d->folder = folder;
    d->engine = new DownloadEngine(this);
    d->textLabel = new QLabel(DownloadProgressFrm::tr("正在下载新版本……"));
    d->textLabel->setTextFormat(Qt::PlainText);
    d->textLabel->setWordWrap(true);
    d->progressBar = new QProgressBar;
    d->progressBar->setRange(0, 0); // busy until the size is known
    d->button = new QPushButton(DownloadProgressFrm::tr("取消"));
    d->button->setObjectName(QStringLiteral("DownloadCancelButton"));

    setWindowTitle(DownloadProgressFrm::tr("软件更新"));
    setMinimumWidth(420);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(d->button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(d->textLabel);
    layout->addWidget(d->progressBar);
    layout->addLayout(buttonRow);

    connect(d->engine, &DownloadEngine::sigProgress, this, &DownloadProgressFrm::slotProgress);
    connect(d->engine, &DownloadEngine::sigFinished, this, &DownloadProgressFrm::slotFinished);
    connect(d->engine, &DownloadEngine::sigFailed, this, &DownloadProgressFrm::slotFailed);
    connect(d->engine, &DownloadEngine::sigCancelled, this, &DownloadProgressFrm::slotCancelled);
    connect(d->button, &QPushButton::clicked, this, &DownloadProgressFrm::slotButtonClicked);
}

DownloadProgressFrm::~DownloadProgressFrm() { delete d; }

DownloadEngine* DownloadProgressFrm::engine() const { return d->engine; }

void DownloadProgressFrm::start()
{
    show();
    d->engine->start(d->url, d->folder);
}

void DownloadProgressFrm::slotProgress(qint64 received, qint64 total)
{
    if (total <= 0)
        return;
    // Per mille, so that sizes beyond the bar's int range still move it.
    d->progressBar->setRange(0, 1000);
    d->progressBar->setValue(static_cast<int>(qBound<qint64>(0, received * 1000 / total, 1000)));
}

void DownloadProgressFrm::slotFinished(const QString& filePath)
{
    d->progressBar->setRange(0, 1000);
    d->progressBar->setValue(1000);
    d->textLabel->setText(DownloadProgressFrm::tr("下载完成：%1").arg(QFileInfo(filePath).fileName()));
    std::fprintf(stderr, "VornDownLoadUpDate: saved %s\n", qPrintable(filePath));
    // The folder, not the file: opening the file could run it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
    d->end(Downloaded);
}

void DownloadProgressFrm::slotFailed(const QString& reason)
{
    std::fprintf(stderr, "VornDownLoadUpDate: %s\n", qPrintable(reason));
    d->progressBar->setRange(0, 1000);
    d->progressBar->setValue(0);
    d->textLabel->setText(DownloadProgressFrm::tr("下载失败，请检查网络后重试。"));
    d->button->setText(DownloadProgressFrm::tr("关闭"));
}

void DownloadProgressFrm::slotCancelled() { d->end(NotDownloaded); }

void DownloadProgressFrm::slotButtonClicked()
{
    if (d->engine->isRunning())
        d->engine->cancel(); // sigCancelled ends the window
    else
        d->end(NotDownloaded);
}

void DownloadProgressFrm::closeEvent(QCloseEvent* event)
{
    if (d->engine->isRunning())
        d->engine->cancel();
    else
        d->end(NotDownloaded);
    event->accept();
}
