// VornDownLoadUpDate <address>: downloads the new version the update service named into
// the user's download folder and shows it there. Started by the application, which quits
// right after (only for an address isAcceptedUpdaterArgument takes, so that a refusal
// here never leaves the user with nothing). Exit codes: 0 saved, 1 not saved (failed or
// cancelled), 2 refused command line.
#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

#include <cstdio>

#include "i18n/UiLanguage.h"
#include "updater/DownloadProgressFrm.h"
#include "updater/UpdaterAddress.h"

namespace {

constexpr int kRefusedCommandLine = 2;

} // namespace

int main(int argc, char** argv)
{
    // Checked before the toolkit sees the command line: the address must not be read as
    // one of the toolkit's own options (-stylesheet, -platform...).
    if (argc != 2) {
        std::fprintf(stderr, "usage: VornDownLoadUpDate <https address>\n");
        return kRefusedCommandLine;
    }
    const QString address = QString::fromLocal8Bit(argv[1]);
    if (!isAcceptedUpdaterArgument(address)) {
        std::fprintf(stderr, "VornDownLoadUpDate: refused address (https only): %s\n", argv[1]);
        return kRefusedCommandLine;
    }

    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    QApplication::setApplicationName(QStringLiteral("VornDownLoadUpDate"));
    QApplication::setQuitOnLastWindowClosed(false); // the window's outcome ends the program
    // The application's language when it started us, else the desktop's.
    applyUiLanguage(
        chooseUiLanguage(qEnvironmentVariable(kUiLanguageVariable), QString(), QLocale::system().uiLanguages()));

    DownloadProgressFrm window(QUrl(address, QUrl::StrictMode),
                               QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    QObject::connect(&window, &DownloadProgressFrm::sigDone, &app,
                     [](int outcome) { QCoreApplication::exit(outcome); });
    window.start();
    return app.exec();
}
