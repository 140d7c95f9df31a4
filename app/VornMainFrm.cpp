#include "app/VornMainFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

#include "actions/TimerManaged.h"
#include "app/Registry.h"
#include "app/VornMainFrmPrivate.h"
#include "app/VornMainTitleFrm.h"
#include "device/CommandEngine.h"
#include "device/CommandFrames.h"
#include "device/VornUSBThread.h"
#include "hooks/WinHook.h"
#include "pairing/MatchingFrm.h"
#include "pairing/StyledBackground.h"
#include "platform/DesktopNotices.h"
#include "platform/SoundEffectLoader.h"
#include "platform/TerminationSignals.h"
#include "resources/VornResources.h"
#include "settings/ReadConfig.h"
#include "support/RoutineLog.h"
#include "support/SystemUtilities.h"
#include "ui/HomeInterfaceFrm.h"
#include "updater/UpdaterAddress.h"

namespace {

constexpr int kPairingPage = 0;
constexpr int kHomePage = 1;
constexpr int kExitDelayMs = 200;
constexpr int kWindowWidth = 620;
constexpr int kWindowHeight = 450; // without notices

const char* const kTrayOnIcon = ":/Images/Trayon.png";
const char* const kTrayOffIcon = ":/Images/Trayoff.png";

// The updater lives next to the program: never looked up in the working directory or
// on the search path.
QString updaterProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VornDownLoadUpDate"));
}

} // namespace

void VornMainFrmPrivate::sendKeyMapping()
{
    ReadConfig* config = ReadConfig::instance();
    const KeyConfig& mark = config->markKey();
    const KeyConfig& erase = config->eraseKey();
    commandEngine()->slotWriteDataToDevice(
        CommandFrames::keyMapping(mark.singleClick, mark.longPress, erase.singleClick, erase.longPress));
}

void VornMainFrmPrivate::sendMouseSpeed(int speed)
{
    commandEngine()->slotWriteDataToDevice(CommandFrames::mouseSpeed(speed));
}

void VornMainFrmPrivate::showDesktopNotices()
{
    QStringList texts;
    for (DesktopNotices::Notice notice : DesktopNotices::instance()->notices())
        texts << DesktopNotices::text(notice);
    noticeLabel->setText(texts.join(QLatin1Char('\n')));
    noticeLabel->setVisible(!texts.isEmpty());
    noticeLabel->ensurePolished();
    const int extra = texts.isEmpty() ? 0 : noticeLabel->heightForWidth(kWindowWidth);
    owner->setFixedSize(kWindowWidth, kWindowHeight + extra);
}

QObject* VornMainFrmPrivate::alarm()
{
    if (!antiLossSound) {
        antiLossSound = newSoundEffect();
        if (antiLossSound) {
            // A file URL of a ":/" path does not load: the sound needs the qrc scheme.
            antiLossSound->setProperty("source", QUrl(QStringLiteral("qrc:/防丢语音.wav")));
            antiLossSound->setProperty("volume", 1.0);
        }
    }
    return antiLossSound;
}

bool VornMainFrmPrivate::alarmPlaying() const { return antiLossSound && antiLossSound->property("playing").toBool(); }

VornMainFrm::VornMainFrm(QWidget* parent)
    : QWidget(parent)
    , d(new VornMainFrmPrivate)
{
    d->owner = this;
    vornInitResources();

    d->exiting = false;

    d->mainStack = new QStackedWidget(this);
    d->titleFrm = new VornMainTitleFrm(this);
    d->matchingFrm = new MatchingFrm(this);
    d->homeInterfaceFrm = new HomeInterfaceFrm(this);
    d->mainStack->addWidget(d->matchingFrm);
    d->mainStack->addWidget(d->homeInterfaceFrm);
    d->mainStack->setCurrentIndex(kPairingPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->titleFrm);
    layout->addWidget(d->mainStack);
    d->noticeLabel = new QLabel(this);
    d->noticeLabel->setObjectName(QStringLiteral("DesktopNoticeLabel"));
    d->noticeLabel->setWordWrap(true);
    d->noticeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    d->noticeLabel->setTextFormat(Qt::PlainText);
    d->noticeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse); // the fixes are commands to copy
    layout->addWidget(d->noticeLabel);

    d->penOnIcon = QIcon(QString::fromLatin1(kTrayOnIcon));
    d->penOffIcon = QIcon(QString::fromLatin1(kTrayOffIcon));
    d->trayIcon = new QSystemTrayIcon(this);
    d->trayIcon->setIcon(d->penOffIcon);
    d->hideAction = new QAction(VornMainFrm::tr("隐藏(&S)"), this);
    d->restoreAction = new QAction(VornMainFrm::tr("还原(&R)"), this);
    d->quitAction = new QAction(VornMainFrm::tr("退出(&Q)"), this);
    d->trayMenu = new QMenu(this);
    d->trayMenu->addAction(d->hideAction);
    d->trayMenu->addSeparator();
    d->trayMenu->addAction(d->restoreAction);
    d->trayMenu->addSeparator();
    d->trayMenu->addAction(d->quitAction);
    d->trayMenu->addSeparator();
    d->trayIcon->setContextMenu(d->trayMenu);

    setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("VornMainFrm"));
    setWindowTitle(VornMainFrm::tr("沃恩数码翻页笔"));
    d->showDesktopNotices();
    setWindowIcon(d->penOffIcon);

    // Connected by member rather than by signature text: the same connections, checked
    // when compiled.
    connect(d->restoreAction, &QAction::triggered, this, &VornMainFrm::bringBack);
    connect(d->hideAction, &QAction::triggered, this, &QWidget::hide);
    connect(d->quitAction, &QAction::triggered, this, &VornMainFrm::slotExitAppAction);
    connect(d->trayIcon, &QSystemTrayIcon::activated, this, &VornMainFrm::slotActivatedSysTrayIcon);
    connect(d->mainStack, &QStackedWidget::currentChanged, this, &VornMainFrm::slotCurrentChanged);
    connect(d->homeInterfaceFrm, &HomeInterfaceFrm::sigStackCurrentChanged, this,
            &VornMainFrm::slotHomeStackCurrentChanged);
    connect(d->homeInterfaceFrm, &HomeInterfaceFrm::sigCustomizationFrmConfirmClicked, this,
            &VornMainFrm::slotCustomizationFrmConfirmClicked);
    connect(d->homeInterfaceFrm, &HomeInterfaceFrm::sigMouseValueChanged, this, &VornMainFrm::slotMouseValueChanged);
    connect(d->homeInterfaceFrm, &HomeInterfaceFrm::sigRunUpDateApp, this, &VornMainFrm::slotRunUpDateApp);
    connect(d->matchingFrm, &MatchingFrm::sigConfirmClicked, this, &VornMainFrm::slotMatchingConfirmClicked);
    connect(DesktopNotices::instance(), &DesktopNotices::sigNoticesChanged, this, [this] { d->showDesktopNotices(); });

    // Ending the session (SIGHUP, SIGTERM) or Ctrl+C would otherwise kill the program and
    // lose every setting changed since the window last hid.
    d->terminationSignals = new TerminationSignals(this);
    connect(d->terminationSignals, &TerminationSignals::sigTerminationRequested, this,
            &VornMainFrm::slotTerminationRequested);
}

VornMainFrm::~VornMainFrm()
{
    delete d->antiLossSound;
    delete d;
}

bool VornMainFrm::isUpgrading() { return d->homeInterfaceFrm->isUpgrading(); }

void VornMainFrm::onReady()
{
    setStyleSheet(readTextFile(QStringLiteral(":/CSS/AppStyle.css")));

    if (d->trayIcon)
        d->trayIcon->show();
    // Nothing on the desktop would ever show the window: it opens at once. The tray icon
    // stays registered; the toolkit embeds it when a tray host appears later.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qInfo("no system tray on this desktop: the main window opens at start-up and minimises instead of hiding");
        show();
    }

    bool on = true;
    WinHook::instance()->hookKeyBoard(on);
    on = true;
    WinHook::instance()->hookDevice(on);
    WinHook::instance()->setDpiAwareness();

    // The device is opened here for the first time: every connection exists by now, so
    // no report can be lost.
    usbThread()->refreshDevice();

    // Also opens the tour until it has been closed once.
    d->homeInterfaceFrm->loadConfig();
}

void VornMainFrm::slotPenPower(bool on, int model)
{
    ReadConfig* config = ReadConfig::instance();
    config->setPenModel(model);
    config->setPenConnected(on);

    const QIcon& icon = on ? d->penOnIcon : d->penOffIcon;
    setWindowIcon(icon);
    if (d->trayIcon)
        d->trayIcon->setIcon(icon);

    // The code-matching page stays up while the user pairs: the pen coming and going is
    // what pairing looks like.
    const bool codeMatching = d->matchingFrm->currentPage() == MatchingFrm::CodeMatchingPage;
    if (on) {
        if (!codeMatching)
            d->mainStack->setCurrentIndex(kHomePage);
        d->homeInterfaceFrm->setCurrentPage(0);
        // Both go through the command queue: the mapping waits for the pen to
        // acknowledge the speed.
        d->sendMouseSpeed(config->mouseSpeed());
        d->sendKeyMapping();
        return;
    }

    if (!codeMatching)
        d->matchingFrm->setCurrentPage(MatchingFrm::SelectPage);
    d->mainStack->setCurrentIndex(kPairingPage);
    // A pen that left the receiver reports its model; a lost link (receiver unplugged)
    // reports 0 and is no reason to raise the alarm.
    if (!d->alarmPlaying() && config->antiLost() && model != 0) {
        if (QObject* alarm = d->alarm())
            QMetaObject::invokeMethod(alarm, "play");
    }
}

void VornMainFrm::slotBatteryLevel(int level) { d->homeInterfaceFrm->setBatteryLevel(level); }

void VornMainFrm::slotWindowDeactivate()
{
    qCDebug(lcRoutine) << "pairing page" << d->matchingFrm->currentPage();
    // The update dialogs and the Bluetooth instructions send the user to other windows.
    if (d->homeInterfaceFrm->isUpgrading() || d->matchingFrm->currentPage() == MatchingFrm::BluetoothPage)
        return;
    stepAside();
    ReadConfig* config = ReadConfig::instance();
    if (d->homeInterfaceFrm->isTimerChecked() && config->penConnected()) {
        d->homeInterfaceFrm->setTimerReadOnly(true);
        emit TimerManaged::instance()->sigRuntimer(true, d->homeInterfaceFrm->timerMinutes());
    }
    config->saveAll();
}

void VornMainFrm::slotSysKeyBoardCodeText(const QString& text)
{
    d->homeInterfaceFrm->setKeyText(text);
    d->matchingFrm->appendKeyText(text);
}

void VornMainFrm::slotMatchingTheReply(int key, int state) { d->matchingFrm->showPairingReply(key, state); }

void VornMainFrm::slotTimeoutMinute(int minutes) { d->homeInterfaceFrm->setTimerMinutes(minutes); }

void VornMainFrm::slotCustomizationFrmConfirmClicked() { d->sendKeyMapping(); }

void VornMainFrm::slotMatchingConfirmClicked()
{
    if (ReadConfig::instance()->penConnected())
        d->mainStack->setCurrentIndex(kHomePage);
}

void VornMainFrm::slotMouseValueChanged(int value)
{
    // The slider runs 10 to 100; the pen knows levels 1 to 10. Saved with the others.
    const int speed = value / 10;
    int& stored = ReadConfig::instance()->mouseSpeed();
    if (speed == stored)
        return;
    stored = speed;
    d->sendMouseSpeed(speed);
}

void VornMainFrm::slotRunUpDateApp(const QString& url)
{
    // The updater would refuse it and leave nothing on the screen: stay (the update check
    // has told the user).
    if (!isAcceptedUpdaterArgument(url)) {
        qWarning("update address refused: %s", qPrintable(url));
        return;
    }
    // Started directly, never through a shell: the address is the updater's only argument.
    if (QProcess::startDetached(updaterProgram(), { url }))
        slotExitAppAction();
}

void VornMainFrm::slotCurrentChanged(int index)
{
    d->titleFrm->setTitleText(index != kPairingPage
                                  ? VornMainTitleFrm::modelTitleText(ReadConfig::instance()->penModel())
                                  : VornMainTitleFrm::pairingTitleText());
}

void VornMainFrm::slotHomeStackCurrentChanged(int page)
{
    switch (page) {
    case 1: d->titleFrm->setTitleText(VornMainFrm::tr("标注键自定义")); break;
    case 2: d->titleFrm->setTitleText(VornMainFrm::tr("擦除键自定义")); break;
    default: slotCurrentChanged(kHomePage); break;
    }
}

void VornMainFrmPrivate::keepTrayMenuOpen()
{
    // The window that lost the focus, hidden since (the hook reports the loss at once),
    // is still the toolkit's focus window until it has taken the loss in.
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus || focus->isVisible() || !trayMenu->isVisible())
        return;
    const QPoint at = trayMenu->pos();
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(qApp, &QGuiApplication::focusWindowChanged, trayMenu, [this, at, once] {
        QObject::disconnect(*once);
        if (!trayMenu->isVisible()) {
            qCDebug(lcRoutine) << "tray menu opened again after the toolkit's late deactivation";
            trayMenu->popup(at);
        }
    });
}

void VornMainFrm::slotActivatedSysTrayIcon(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Context) {
        d->keepTrayMenuOpen();
        return;
    }
    if (reason != QSystemTrayIcon::Trigger)
        return;
    // Minimised while there was no tray host: the click brings it back, not away.
    if (isVisible() && !isMinimized()) {
        hide();
        return;
    }
    d->homeInterfaceFrm->reloadSettings();
    bringBack();
}

void VornMainFrm::bringBack()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void VornMainFrm::slotShowRequested()
{
    if (!isVisible() || isMinimized())
        d->homeInterfaceFrm->reloadSettings();
    QScreen* here = QGuiApplication::screenAt(QCursor::pos());
    if (here && !here->geometry().contains(frameGeometry().center())) {
        QRect placed = frameGeometry();
        placed.moveCenter(here->availableGeometry().center());
        move(placed.topLeft());
    }
    bringBack();
}

void VornMainFrm::stepAside()
{
    // Asked each time: a tray host can come and go while the program runs.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void VornMainFrm::slotExitAppAction()
{
    usbThread()->writeData(CommandFrames::hostOffline());
    ReadConfig::instance()->saveAll();
    bool off = false;
    WinHook::instance()->hookKeyBoard(off);
    off = false;
    WinHook::instance()->hookDevice(off);
    d->exiting = true;
    // Closing the last window ends the event loop. An effect, the tour or a dialog still
    // shown would keep the program running with the screen covered: they go first.
    QTimer::singleShot(kExitDelayMs, this, &VornMainFrm::closeAfterExit);
}

void VornMainFrm::closeAfterExit()
{
    if (d->trayIcon)
        d->trayIcon->deleteLater();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window != this && window->isVisible())
            window->hide();
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    close();
}

void VornMainFrm::slotTerminationRequested(int signalNumber)
{
    if (d->exiting)
        return;
    qDebug("signal %d: exiting", signalNumber);
    slotExitAppAction();
}

void VornMainFrm::paintEvent(QPaintEvent* event)
{
    paintStyledBackground(this);
    QWidget::paintEvent(event);
}

void VornMainFrm::changeEvent(QEvent* event)
{
    // The notices' height depends on the style's font and padding.
    if (event->type() == QEvent::StyleChange && d->noticeLabel)
        d->showDesktopNotices();
    QWidget::changeEvent(event);
}

void VornMainFrm::closeEvent(QCloseEvent* event)
{
    // Only the exit procedure closes the window; the window manager and Alt+F4 do not.
    // Without a tray host they minimise it: it stays on the task bar.
    if (d->exiting) {
        event->accept();
        return;
    }
    event->ignore();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        showMinimized();
}
