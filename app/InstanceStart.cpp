#include "app/InstanceStart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>

#include <cstring>

#include "app/Startup.h"
#include "i18n/UiLanguage.h"
#include "platform/InstanceChannel.h"
#include "platform/SingleInstanceLock.h"
#include "settings/ReadConfig.h"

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

int refuseToStart(int argc, char** argv, const SingleInstanceLock& lock)
{
    prepareToolkit();
    QApplication app(argc, argv);
    applyUiLanguage(chooseUiLanguage(languageFlagValue(app.arguments()), ReadConfig::instance()->language(),
                                     QLocale::system().uiLanguages()));
    // Asked for only now: told in the language just chosen.
    const QString text = QCoreApplication::translate("InstanceStart",
                                                     "沃恩数码翻页笔无法启动：%1。\n"
                                                     "请确认该文件夹属于您本人且只有您可以访问，然后重新启动。")
                             .arg(lock.error());
    qCritical("%s", qPrintable(text));
    QMessageBox::critical(nullptr, QCoreApplication::translate("VornMainFrm", "沃恩数码翻页笔"), text);
    return 1;
}
