#include "app/InstanceStart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <cstring>

#include "app/Startup.h"
#include "platform/InstanceChannel.h"

namespace {

// The running copy may be starting itself (both started at login, say).
constexpr int kAnswerTimeoutMs = 10000;

bool startedAtLogin(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-autorun") == 0)
            return true;
    return false;
}

} // namespace

int answerSecondStart(int argc, char** argv, const QString& lockFolder)
{
    if (startedAtLogin(argc, argv))
        return 0;
    QCoreApplication app(argc, argv);
    if (!InstanceChannel::askToShow(InstanceChannel::socketPath(lockFolder), kAnswerTimeoutMs))
        qWarning("another copy runs, but did not answer the request to show its window");
    return 0;
}

int refuseToStart(int argc, char** argv, const QString& reason)
{
    const QString text = QStringLiteral("沃恩数码翻页笔无法启动：%1。\n请确认该文件夹属于您本人且只有您可以访问，然后重新启动。")
                             .arg(reason);
    qCritical("%s", qPrintable(text));
    prepareToolkit();
    QApplication app(argc, argv);
    QMessageBox::critical(nullptr, QStringLiteral("沃恩数码翻页笔"), text);
    return 1;
}
