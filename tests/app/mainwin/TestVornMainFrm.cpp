// The main window in process: the real application object on a virtual pen with its
// receiver plugged in, a system tray and a sound server. Ends with the tray's quit, which
// ends the window's life.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <csignal>
#include <memory>

#include "actions/TimerManaged.h"
#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "app/VornMainFrmPrivate.h"
#include "app/VornMainTitleFrm.h"
#include "device/CommandEngine.h"
#include "device/CommandFrames.h"
#include "hooks/WinHook.h"
#include "pairing/MatchingFrm.h"
#include "settings/ReadConfig.h"
#include "support/SystemUtilities.h"
#include "tests/testlib/AppTestMain.h"
#include "tests/testlib/SettingsFileText.h"
#include "tests/testlib/VirtualPen.h"
#include "ui/BatteryFrm.h"
#include "ui/HomeInterfaceFrm.h"

namespace {

VornMainFrmPrivate* record() { return mainFrm()->record(); }

// The window's alarm, loaded if it was not yet (platform/SoundEffectLoader makes a QSoundEffect).
QSoundEffect* alarmSound() { return qobject_cast<QSoundEffect*>(record()->alarm()); }

QLabel* titleLabel() { return record()->titleFrm->findChild<QLabel*>(QStringLiteral("TitleTextLabel")); }

QTextEdit* pairingKeyList() { return record()->matchingFrm->findChild<QTextEdit*>(QStringLiteral("MatchingTextEdit")); }

QImage iconImage(const QIcon& icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage resourceIcon(const char* path) { return iconImage(QIcon(QString::fromLatin1(path))); }

QString confPath() { return QDir::homePath() + QStringLiteral("/.config/VornApp/VornApp.conf"); }

// The store's file as text, group by group; read directly rather than through QSettings,
// whose per-process cache would hide whether the file was written.
SettingsGroups readConf() { return readSettingsGroups(confPath()); }

const QStringList kSavedGroups { "RUNNING",       "ANTI_LOST",  "MARK_KEY",         "ERAS_KEY",
                                 "DIGITAL_LASER", "SPOT_LIGHT", "MAGNIFYING_GLASS", "MOUSE_SPEED" };

const QString kHostOffline = QStringLiteral("BA A4 B0 00 00 FF 00");

// The frames written since the test began, once the command queue has carried a
// key-mapping command queued after everything else: whatever was queued before it has
// gone out by then.
QStringList framesUntilQueueDrained()
{
    record()->owner->slotCustomizationFrmConfirmClicked();
    QStringList frames;
    const auto drained = [&] {
        frames = VirtualPen::frames();
        return !frames.isEmpty() && frames.last().startsWith(QLatin1String("BA A4 B9"));
    };
    if (!QTest::qWaitFor(drained, 10000))
        return { QStringLiteral("queue not drained") };
    frames.removeLast();
    return frames;
}

void showWindow()
{
    mainFrm()->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainFrm()));
}

} // namespace

class TestVornMainFrm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void builtAsTheWindowItIs();
    void onReadyPreparedSoundStyleAndTray();
    void looksLikeItself();
    void penOnLine_data();
    void penOnLine();
    void penOffLine_data();
    void penOffLine();
    void penComingAndGoingKeepsTheSameIcons();
    void alarmPlaysOnceAndAgainAfterItEnded();
    void firstAlarmSoundsOnceLoaded();
    void mouseSpeedSlider_data();
    void mouseSpeedSlider();
    void keyMappingConfirmed();
    void trayActivation_data();
    void trayActivation();
    void trayMenuHideAndRestore_data();
    void trayMenuHideAndRestore();
    void trayMenuOutlivesALateDeactivation();
    void closeIsRefused_data();
    void closeIsRefused();
    void deactivation_data();
    void deactivation();
    void batteryLevel_data();
    void batteryLevel();
    void titleText_data();
    void titleText();
    void titleBarDrag_data();
    void titleBarDrag();
    void titleBarDragWithRealMouse();
    void pairingPageLines_data();
    void pairingPageLines();
    void matchingConfirmed_data();
    void matchingConfirmed();
    void timerMinutesReachTheHomePage();
    void updaterNotFoundKeepsRunning_data();
    void updaterNotFoundKeepsRunning();

    // Last: the window's life ends here.
    void trayQuitRunsTheExitProcedure();
};

void TestVornMainFrm::initTestCase()
{
    QVERIFY(mainFrm());
    QVERIFY(pairingKeyList());
    // Nothing of the alarm is loaded before it is first needed.
    QVERIFY(!record()->antiLossSound);
    // The sound server of this test's own: the alarm must load.
    QTRY_COMPARE_WITH_TIMEOUT(alarmSound()->status(), QSoundEffect::Ready, 20000);
}

void TestVornMainFrm::init()
{
    VornMainFrmPrivate* r = record();
    mainFrm()->hide();
    alarmSound()->stop();
    QTRY_VERIFY(!alarmSound()->isPlaying());
    r->matchingFrm->setCurrentPage(MatchingFrm::SelectPage);
    r->mainStack->setCurrentIndex(0);
    r->homeInterfaceFrm->setCurrentPage(0);
    r->homeInterfaceFrm->setTimerChecked(false);
    r->homeInterfaceFrm->setTimerReadOnly(false);
    r->homeInterfaceFrm->setTimerMinutes(45);
    pairingKeyList()->clear();
    ReadConfig* config = ReadConfig::instance();
    config->setPenModel(1);
    config->setPenConnected(false);
    config->antiLost() = true;
    config->mouseSpeed() = 8;
    config->markKey() = KeyConfig();
    config->eraseKey() = KeyConfig();
    QVERIFY(VirtualPen::command(QStringLiteral("ack on")));
    // Commands a test left on their way to the pen go no further once this returns.
    commandEngine()->slotWriteDataToDevice(CommandFrames::clearQueueMarker());
    QCoreApplication::processEvents();
    VirtualPen::clearFrames();
}

void TestVornMainFrm::builtAsTheWindowItIs()
{
    VornMainFrm* window = mainFrm();
    VornMainFrmPrivate* r = record();
    QCOMPARE(r->owner, window);
    QVERIFY(window->isWindow());
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QVERIFY(window->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(window->objectName(), QStringLiteral("VornMainFrm"));
    QCOMPARE(window->windowTitle(), QStringLiteral("沃恩数码翻页笔"));
    QCOMPARE(window->minimumSize(), QSize(620, 450));
    QCOMPARE(window->maximumSize(), QSize(620, 450));
    QVERIFY(!window->isUpgrading());

    // The title bar above the two-page stack, nothing between them; under the stack the
    // notices of what cannot work on the desktop, none on this X11 desktop.
    auto* layout = qobject_cast<QVBoxLayout*>(window->layout());
    QVERIFY(layout);
    QCOMPARE(layout->contentsMargins(), QMargins());
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->count(), 3);
    QCOMPARE(layout->itemAt(0)->widget(), static_cast<QWidget*>(r->titleFrm));
    QCOMPARE(layout->itemAt(1)->widget(), static_cast<QWidget*>(r->mainStack));
    QCOMPARE(layout->itemAt(2)->widget(), static_cast<QWidget*>(r->noticeLabel));
    QVERIFY(r->noticeLabel->isHidden());
    QCOMPARE(r->mainStack->count(), 2);
    QCOMPARE(r->mainStack->widget(0), static_cast<QWidget*>(r->matchingFrm));
    QCOMPARE(r->mainStack->widget(1), static_cast<QWidget*>(r->homeInterfaceFrm));
    QCOMPARE(alarmSound()->parent(), nullptr);

    VornMainTitleFrm* title = r->titleFrm;
    QCOMPARE(title->objectName(), QStringLiteral("VornMainTitleFrm"));
    QCOMPARE(title->minimumHeight(), 97);
    QCOMPARE(title->maximumHeight(), 97);
    QCOMPARE(titleLabel()->text(), QStringLiteral("接收器配对"));
    QVERIFY(title->findChild<QLabel*>(QStringLiteral("TitlePngLabel")));

    // The tray: its icon, and the menu in its order.
    QVERIFY(r->trayIcon);
    QCOMPARE(r->trayIcon->parent(), window);
    QCOMPARE(r->trayMenu->parent(), window);
    QCOMPARE(r->trayIcon->contextMenu(), r->trayMenu);
    QStringList entries;
    for (QAction* action : r->trayMenu->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    QCOMPARE(entries, (QStringList { "隐藏(&S)", "|", "还原(&R)", "|", "退出(&Q)", "|" }));
    QCOMPARE(r->hideAction->text(), QStringLiteral("隐藏(&S)"));
    QCOMPARE(r->restoreAction->text(), QStringLiteral("还原(&R)"));
    QCOMPARE(r->quitAction->text(), QStringLiteral("退出(&Q)"));

    // Off line until the pen says otherwise; the two icons differ.
    QCOMPARE(iconImage(window->windowIcon()), resourceIcon(":/Images/Trayoff.png"));
    QCOMPARE(iconImage(r->trayIcon->icon()), resourceIcon(":/Images/Trayoff.png"));
    QVERIFY(resourceIcon(":/Images/Trayoff.png") != resourceIcon(":/Images/Trayon.png"));
}

void TestVornMainFrm::onReadyPreparedSoundStyleAndTray()
{
    VornMainFrmPrivate* r = record();
    QCOMPARE(alarmSound()->source(), QUrl(QStringLiteral("qrc:/防丢语音.wav")));
    QCOMPARE(alarmSound()->volume(), 1.0);
    const QString style = readTextFile(QStringLiteral(":/CSS/AppStyle.css"));
    QVERIFY(style.contains(QLatin1String("#VornMainTitleFrm")));
    QCOMPARE(mainFrm()->styleSheet(), style);
    QVERIFY(r->trayIcon->isVisible());
    QVERIFY(QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(mainFrm()->isHidden());
}

void TestVornMainFrm::looksLikeItself()
{
    showWindow();
    const QImage shot = mainFrm()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shot.size(), QSize(620, 450));
    // The title bar's colour, the rounded (transparent) top corners, square bottom ones.
    QCOMPARE(QColor(shot.pixel(300, 5)), QColor(0x18, 0x18, 0x28));
    QCOMPARE(QColor(shot.pixel(20, 90)), QColor(0x18, 0x18, 0x28));
    QCOMPARE(qAlpha(shot.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(shot.pixel(619, 0)), 0);
    QCOMPARE(qAlpha(shot.pixel(0, 449)), 255);
    QCOMPARE(qAlpha(shot.pixel(619, 449)), 255);
    // The white 32px title at the left, the logo at the right.
    QCOMPARE(titleLabel()->font().pixelSize(), 32);
    QCOMPARE(titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    QLabel* logo = record()->titleFrm->findChild<QLabel*>(QStringLiteral("TitlePngLabel"));
    const QRect logoArea(logo->mapTo(mainFrm(), QPoint()), logo->size());
    QVERIFY(logoArea.left() > 400);
    int logoPixels = 0;
    for (int y = logoArea.top(); y <= logoArea.bottom(); ++y)
        for (int x = logoArea.left(); x <= logoArea.right(); ++x)
            logoPixels += QColor(shot.pixel(x, y)) != QColor(0x18, 0x18, 0x28);
    QVERIFY2(logoPixels > 200, qPrintable(QString::number(logoPixels)));
}

void TestVornMainFrm::penOnLine_data()
{
    QTest::addColumn<int>("pairingPage");
    QTest::addColumn<int>("homePage");
    QTest::addColumn<int>("stackPage");
    QTest::addColumn<QString>("title");
    QTest::newRow("choosing the link: home page") << 0 << 0 << 1 << QStringLiteral("数码翻页笔 73420");
    QTest::newRow("from a key dialog: settings page") << 1 << 2 << 1 << QStringLiteral("数码翻页笔 73420");
    QTest::newRow("Bluetooth instructions: home page") << 3 << 0 << 1 << QStringLiteral("数码翻页笔 73420");
    QTest::newRow("code matching: stays") << 2 << 0 << 0 << QStringLiteral("接收器配对");
}

void TestVornMainFrm::penOnLine()
{
    QFETCH(int, pairingPage);
    QFETCH(int, homePage);
    QFETCH(int, stackPage);
    QFETCH(QString, title);
    VornMainFrmPrivate* r = record();
    r->matchingFrm->setCurrentPage(pairingPage);
    r->homeInterfaceFrm->setCurrentPage(homePage);

    mainFrm()->slotPenPower(true, 2);

    QCOMPARE(ReadConfig::instance()->penModel(), 2);
    QCOMPARE(ReadConfig::instance()->penConnected(), true);
    QCOMPARE(r->mainStack->currentIndex(), stackPage);
    QCOMPARE(r->matchingFrm->currentPage(), pairingPage);
    QCOMPARE(r->homeInterfaceFrm->currentPage(), 0);
    QCOMPARE(titleLabel()->text(), title);
    QCOMPARE(iconImage(mainFrm()->windowIcon()), resourceIcon(":/Images/Trayon.png"));
    QCOMPARE(iconImage(r->trayIcon->icon()), resourceIcon(":/Images/Trayon.png"));
    // The pen's configuration, whatever page is shown: the speed, and once the pen has
    // acknowledged it, the key mapping.
    QVERIFY(VirtualPen::waitForFrames(2));
    QCOMPARE(VirtualPen::frames(), (QStringList { "BA A4 B8 00 00 08 00", "BA A4 B9 01 01 01 01" }));
    QVERIFY(!alarmSound()->isPlaying());
}

void TestVornMainFrm::penOffLine_data()
{
    QTest::addColumn<int>("pairingPageBefore");
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("antiLost");
    QTest::addColumn<int>("pairingPageAfter");
    QTest::addColumn<bool>("alarm");
    QTest::newRow("pen left, model 4: alarm") << 0 << 4 << true << 0 << true;
    QTest::newRow("pen left, model 1: alarm") << 1 << 1 << true << 0 << true;
    QTest::newRow("Bluetooth page: back to the choice") << 3 << 2 << true << 0 << true;
    QTest::newRow("code matching: page kept") << 2 << 2 << true << 2 << true;
    QTest::newRow("link lost (model 0): no alarm") << 0 << 0 << true << 0 << false;
    QTest::newRow("alarm switched off") << 0 << 4 << false << 0 << false;
}

void TestVornMainFrm::penOffLine()
{
    QFETCH(int, pairingPageBefore);
    QFETCH(int, model);
    QFETCH(bool, antiLost);
    QFETCH(int, pairingPageAfter);
    QFETCH(bool, alarm);
    VornMainFrmPrivate* r = record();
    mainFrm()->slotPenPower(true, 3);
    r->matchingFrm->setCurrentPage(pairingPageBefore);
    ReadConfig::instance()->antiLost() = antiLost;
    QSignalSpy playing(alarmSound(), &QSoundEffect::playingChanged);

    mainFrm()->slotPenPower(false, model);

    QCOMPARE(ReadConfig::instance()->penModel(), model);
    QCOMPARE(ReadConfig::instance()->penConnected(), false);
    QCOMPARE(r->mainStack->currentIndex(), 0);
    QCOMPARE(r->matchingFrm->currentPage(), pairingPageAfter);
    QCOMPARE(titleLabel()->text(), QStringLiteral("接收器配对"));
    QCOMPARE(iconImage(mainFrm()->windowIcon()), resourceIcon(":/Images/Trayoff.png"));
    QCOMPARE(iconImage(r->trayIcon->icon()), resourceIcon(":/Images/Trayoff.png"));
    QCOMPARE(alarmSound()->isPlaying(), alarm);
    QCOMPARE(playing.size(), alarm ? 1 : 0);
}

// An icon made anew for every change would be cached anew wherever it is shown: the
// pixmap cache would grow with each time the pen comes and goes.
void TestVornMainFrm::penComingAndGoingKeepsTheSameIcons()
{
    VornMainFrmPrivate* r = record();
    ReadConfig::instance()->antiLost() = false;
    QHash<bool, qint64> windowIcons;
    QHash<bool, qint64> trayIcons;
    for (int round = 0; round < 3; ++round) {
        for (bool on : { true, false }) {
            mainFrm()->slotPenPower(on, 0);
            if (round == 0) {
                windowIcons.insert(on, mainFrm()->windowIcon().cacheKey());
                trayIcons.insert(on, r->trayIcon->icon().cacheKey());
                continue;
            }
            QCOMPARE(mainFrm()->windowIcon().cacheKey(), windowIcons.value(on));
            QCOMPARE(r->trayIcon->icon().cacheKey(), trayIcons.value(on));
        }
    }
    QVERIFY(windowIcons.value(true) != windowIcons.value(false));
}

void TestVornMainFrm::alarmPlaysOnceAndAgainAfterItEnded()
{
    QSoundEffect* sound = alarmSound();
    QSignalSpy playing(sound, &QSoundEffect::playingChanged);
    mainFrm()->slotPenPower(false, 4);
    QVERIFY(sound->isPlaying());
    // A second report while it sounds changes nothing; it ends by itself, once.
    mainFrm()->slotPenPower(false, 4);
    mainFrm()->slotPenPower(false, 0);
    QVERIFY(sound->isPlaying());
    QCOMPARE(playing.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!sound->isPlaying(), 20000);
    QCOMPARE(playing.size(), 2);
    QCOMPARE(sound->status(), QSoundEffect::Ready);

    // The link lost after that raises nothing; the next pen that leaves does.
    mainFrm()->slotPenPower(false, 0);
    QVERIFY(!sound->isPlaying());
    mainFrm()->slotPenPower(false, 3);
    QVERIFY(sound->isPlaying());
    QCOMPARE(playing.size(), 3);
}

void TestVornMainFrm::firstAlarmSoundsOnceLoaded()
{
    // The first alarm is asked to play while it still loads: it plays once loaded, to its
    // end (the sound server's stream drains, which ends the playing).
    VornMainFrmPrivate fresh;
    const std::unique_ptr<QSoundEffect> sound(qobject_cast<QSoundEffect*>(fresh.alarm()));
    QVERIFY(sound);
    QCOMPARE(fresh.alarm(), sound.get());
    QVERIFY(!fresh.alarmPlaying());
    QSignalSpy playing(sound.get(), &QSoundEffect::playingChanged);
    sound->play();
    QVERIFY(fresh.alarmPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(sound->status(), QSoundEffect::Ready, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!sound->isPlaying(), 20000);
    QCOMPARE(playing.size(), 2);
    QCOMPARE(sound->status(), QSoundEffect::Ready);
}

void TestVornMainFrm::mouseSpeedSlider_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("stored");
    QTest::newRow("59 then 55: one speed 5") << QList<int> { 59, 55 } << QStringList { "BA A4 B8 00 00 05 00" } << 5;
    QTest::newRow("89 is the stored 8") << QList<int> { 89 } << QStringList() << 8;
    QTest::newRow("100: speed 10") << QList<int> { 100 } << QStringList { "BA A4 B8 00 00 0A 00" } << 10;
    QTest::newRow("back and forth") << QList<int> { 10, 20, 19, 10 }
                                    << QStringList { "BA A4 B8 00 00 01 00", "BA A4 B8 00 00 02 00",
                                                     "BA A4 B8 00 00 01 00" }
                                    << 1;
    QTest::newRow("below the slider's range: 0") << QList<int> { 9 } << QStringList { "BA A4 B8 00 00 00 00" } << 0;
}

void TestVornMainFrm::mouseSpeedSlider()
{
    QFETCH(QList<int>, values);
    QFETCH(QStringList, sent);
    QFETCH(int, stored);
    QFile::remove(confPath());
    // Through the home page's signal, as the slider reports.
    for (int value : values)
        emit record()->homeInterfaceFrm->sigMouseValueChanged(value);
    QCOMPARE(ReadConfig::instance()->mouseSpeed(), stored);
    QCOMPARE(framesUntilQueueDrained(), sent);
    // Not written to disk here.
    QCOMPARE(readConf().value(QStringLiteral("MOUSE_SPEED")).value(QStringLiteral("Speed")), QString());
}

void TestVornMainFrm::keyMappingConfirmed()
{
    ReadConfig* config = ReadConfig::instance();
    config->markKey().singleClick = 0;
    config->markKey().longPress = 5;
    config->eraseKey().singleClick = 2;
    config->eraseKey().longPress = 6;
    emit record()->homeInterfaceFrm->sigCustomizationFrmConfirmClicked();
    QVERIFY(VirtualPen::waitForFrames(1));
    QCOMPARE(VirtualPen::frames(), QStringList { "BA A4 B9 01 20 04 00" });
}

void TestVornMainFrm::trayActivation_data()
{
    QTest::addColumn<bool>("visibleBefore");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("visibleAfter");
    QTest::newRow("click shows") << false << int(QSystemTrayIcon::Trigger) << true;
    QTest::newRow("click hides") << true << int(QSystemTrayIcon::Trigger) << false;
    QTest::newRow("double click: nothing (hidden)") << false << int(QSystemTrayIcon::DoubleClick) << false;
    QTest::newRow("double click: nothing (shown)") << true << int(QSystemTrayIcon::DoubleClick) << true;
    QTest::newRow("context menu: nothing") << false << int(QSystemTrayIcon::Context) << false;
    QTest::newRow("middle click: nothing") << true << int(QSystemTrayIcon::MiddleClick) << true;
    QTest::newRow("unknown: nothing") << false << int(QSystemTrayIcon::Unknown) << false;
}

void TestVornMainFrm::trayActivation()
{
    QFETCH(bool, visibleBefore);
    QFETCH(int, reason);
    QFETCH(bool, visibleAfter);
    if (visibleBefore)
        showWindow();
    emit record()->trayIcon->activated(QSystemTrayIcon::ActivationReason(reason));
    QCOMPARE(mainFrm()->isVisible(), visibleAfter);
    if (visibleAfter && !visibleBefore)
        QVERIFY(QTest::qWaitForWindowActive(mainFrm()));
}

void TestVornMainFrm::trayMenuHideAndRestore_data()
{
    QTest::addColumn<bool>("visibleBefore");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("visibleAfter");
    QTest::newRow("hide") << true << 0 << false;
    QTest::newRow("hide, already hidden") << false << 0 << false;
    QTest::newRow("restore") << false << 1 << true;
    QTest::newRow("restore, already shown") << true << 1 << true;
}

void TestVornMainFrm::trayMenuHideAndRestore()
{
    QFETCH(bool, visibleBefore);
    QFETCH(int, action);
    QFETCH(bool, visibleAfter);
    if (visibleBefore)
        showWindow();
    (action == 0 ? record()->hideAction : record()->restoreAction)->trigger();
    QCOMPARE(mainFrm()->isVisible(), visibleAfter);
}

void TestVornMainFrm::trayMenuOutlivesALateDeactivation()
{
    // The window that had the focus is hidden at once on the hook's report that it lost
    // it; the toolkit takes the loss in later (some 100 ms, more under load) and closes
    // open menus then: a right click on the tray icon in between lost its menu. The
    // toolkit's late step is made here by hand, after the right click.
    showWindow();
    mainFrm()->activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), mainFrm()->windowHandle());
    mainFrm()->hide();
    QMenu* menu = record()->trayMenu;
    // What the tray icon does on a right click.
    menu->popup(QPoint(1700, 30));
    emit record()->trayIcon->activated(QSystemTrayIcon::Context);
    QVERIFY(menu->isVisible());
    QWindowSystemInterface::handleWindowActivated(nullptr);
    QWindowSystemInterface::flushWindowSystemEvents();
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), QPoint(1700, 30));
    menu->hide();
}

void TestVornMainFrm::closeIsRefused_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("close()") << 0;
    QTest::newRow("window system's close (window manager)") << 1;
    QTest::newRow("close event") << 2;
    QTest::newRow("Alt+F4") << 3;
}

void TestVornMainFrm::closeIsRefused()
{
    QFETCH(int, how);
    showWindow();
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    switch (how) {
    case 0: QVERIFY(!mainFrm()->close()); break;
    case 1: QVERIFY(!mainFrm()->windowHandle()->close()); break;
    case 2: {
        QCloseEvent event;
        QCoreApplication::sendEvent(mainFrm(), &event);
        QVERIFY(!event.isAccepted());
        break;
    }
    case 3: QTest::keyClick(mainFrm(), Qt::Key_F4, Qt::AltModifier); break;
    }
    QCoreApplication::processEvents();
    QVERIFY(mainFrm()->isVisible());
    QCOMPARE(lastClosed.size(), 0);
    QVERIFY(record()->trayIcon);
}

void TestVornMainFrm::deactivation_data()
{
    QTest::addColumn<int>("pairingPage");
    QTest::addColumn<bool>("timerChecked");
    QTest::addColumn<bool>("penConnected");
    QTest::addColumn<bool>("hides");
    QTest::addColumn<bool>("timerStarts");
    QTest::newRow("choosing the link: hides, saves") << 0 << false << false << true << false;
    QTest::newRow("code matching: hides, saves") << 2 << false << true << true << false;
    QTest::newRow("Bluetooth instructions: stays") << 3 << true << true << false << false;
    QTest::newRow("timer checked, pen on line: starts it") << 0 << true << true << true << true;
    QTest::newRow("timer checked, pen off line: no timer") << 0 << true << false << true << false;
    QTest::newRow("timer unchecked, pen on line: no timer") << 1 << false << true << true << false;
}

void TestVornMainFrm::deactivation()
{
    QFETCH(int, pairingPage);
    QFETCH(bool, timerChecked);
    QFETCH(bool, penConnected);
    QFETCH(bool, hides);
    QFETCH(bool, timerStarts);
    VornMainFrmPrivate* r = record();
    r->matchingFrm->setCurrentPage(pairingPage);
    r->homeInterfaceFrm->setTimerChecked(timerChecked);
    r->homeInterfaceFrm->setTimerMinutes(30);
    ReadConfig::instance()->setPenConnected(penConnected);
    // A change made in memory that only a save puts on disk.
    ReadConfig::instance()->mouseSpeed() = 3;
    QFile::remove(confPath());
    showWindow();
    QSignalSpy runTimer(TimerManaged::instance(), &TimerManaged::sigRuntimer);

    // Through the hook wrapper's signal, as the desktop reports it.
    emit WinHook::instance()->sigWindowDeactivate();

    QCOMPARE(mainFrm()->isVisible(), !hides);
    QCOMPARE(r->homeInterfaceFrm->isTimerReadOnly(), timerStarts);
    QCOMPARE(runTimer.size(), timerStarts ? 1 : 0);
    if (timerStarts)
        QCOMPARE(runTimer.first(), (QList<QVariant> { true, 30 }));
    const auto conf = readConf();
    if (!hides) {
        QVERIFY(conf.isEmpty());
        return;
    }
    for (const QString& group : kSavedGroups)
        QVERIFY2(conf.contains(group), qPrintable(group));
    QCOMPARE(conf.value(QStringLiteral("MOUSE_SPEED")).value(QStringLiteral("Speed")), QStringLiteral("3"));
}

void TestVornMainFrm::batteryLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("picture");
    QTest::newRow("0") << 0 << QStringLiteral(":/Images/Battery0.png");
    QTest::newRow("1") << 1 << QStringLiteral(":/Images/Battery1.png");
    QTest::newRow("2") << 2 << QStringLiteral(":/Images/Battery2.png");
    QTest::newRow("3") << 3 << QStringLiteral(":/Images/Battery3.png");
    QTest::newRow("4") << 4 << QStringLiteral(":/Images/Battery4.png");
    QTest::newRow("5") << 5 << QStringLiteral(":/Images/Battery5.png");
    QTest::newRow("6 charging") << 6 << QStringLiteral(":/Images/chongdian.png");
    QTest::newRow("7 from the pen: charging") << 7 << QStringLiteral(":/Images/chongdian.png");
    QTest::newRow("255: charging") << 255 << QStringLiteral(":/Images/chongdian.png");
    QTest::newRow("negative: empty") << -1 << QStringLiteral(":/Images/Battery0.png");
}

void TestVornMainFrm::batteryLevel()
{
    QFETCH(int, level);
    QFETCH(QString, picture);
    auto* battery = record()->homeInterfaceFrm->findChild<BatteryFrm*>();
    QVERIFY(battery);
    QCOMPARE(battery->size(), QSize(54, 38));
    battery->setLevel(level == 3 ? 4 : 3); // something else first
    mainFrm()->slotBatteryLevel(level);
    QCOMPARE(
        battery->styleSheet(),
        QStringLiteral("QLabel{    background-image: url(:);    padding-right:18px;image: url(\"%1\");}").arg(picture));
}

void TestVornMainFrm::titleText_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("stackPage");
    QTest::addColumn<int>("homePage");
    QTest::addColumn<QString>("title");
    QTest::newRow("73410") << 1 << 1 << 0 << QStringLiteral("数码翻页笔 73410");
    QTest::newRow("73420") << 2 << 1 << 0 << QStringLiteral("数码翻页笔 73420");
    QTest::newRow("73410P") << 3 << 1 << 0 << QStringLiteral("数码翻页笔 73410P");
    QTest::newRow("73420W") << 4 << 1 << 0 << QStringLiteral("数码翻页笔 73420W");
    QTest::newRow("model 0 on the home page") << 0 << 1 << 0 << QStringLiteral("接收器配对");
    QTest::newRow("unknown model") << 9 << 1 << 0 << QStringLiteral("接收器配对");
    QTest::newRow("negative model") << -1 << 1 << 0 << QStringLiteral("接收器配对");
    QTest::newRow("pairing page") << 2 << 0 << 0 << QStringLiteral("接收器配对");
    QTest::newRow("mark-key dialog") << 2 << 1 << 1 << QStringLiteral("标注键自定义");
    QTest::newRow("erase-key dialog") << 4 << 1 << 2 << QStringLiteral("擦除键自定义");
}

void TestVornMainFrm::titleText()
{
    QFETCH(int, model);
    QFETCH(int, stackPage);
    QFETCH(int, homePage);
    QFETCH(QString, title);
    VornMainFrmPrivate* r = record();
    ReadConfig::instance()->setPenModel(model);
    // Each page change reaches the title through the stacks' signals.
    r->mainStack->setCurrentIndex(1 - stackPage);
    r->mainStack->setCurrentIndex(stackPage);
    if (homePage != 0) {
        r->homeInterfaceFrm->setCurrentPage(homePage);
        // And back from the dialog: the model's name again.
        QCOMPARE(titleLabel()->text(), title);
        r->homeInterfaceFrm->setCurrentPage(0);
        QCOMPARE(titleLabel()->text(), VornMainTitleFrm::modelTitleText(model));
        return;
    }
    QCOMPARE(titleLabel()->text(), title);
}

void TestVornMainFrm::titleBarDrag_data()
{
    // Events in the title bar: press at (x, y), moves to screen points, release.
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QList<QPointF>>("moves");
    QTest::addColumn<bool>("releaseFirst");
    QTest::addColumn<QPoint>("expectedMove"); // from the window's start, the last move
    QTest::newRow("drag") << QPointF(100, 40) << QList<QPointF> { { 350, 300 }, { 420, 310 } } << false
                          << QPoint(420 - 100, 310 - 40);
    QTest::newRow("half pixels round") << QPointF(10.6, 20.4) << QList<QPointF> { { 500.5, 300.4 } } << false
                                       << QPoint(501 - 11, 300 - 20);
    QTest::newRow("after release: stays") << QPointF(100, 40) << QList<QPointF> { { 350, 300 } } << true << QPoint();
}

void TestVornMainFrm::titleBarDrag()
{
    QFETCH(QPointF, press);
    QFETCH(QList<QPointF>, moves);
    QFETCH(bool, releaseFirst);
    QFETCH(QPoint, expectedMove);
    showWindow();
    mainFrm()->move(200, 150);
    const QPoint start = mainFrm()->pos();
    VornMainTitleFrm* title = record()->titleFrm;
    const auto send = [&](QEvent::Type type, QPointF local, QPointF screen, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, title->mapTo(mainFrm(), QPoint()) + local, screen, Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(title, &event);
    };

    // A move before any press does nothing.
    send(QEvent::MouseMove, { 5, 5 }, { 900, 900 }, Qt::NoButton);
    QCOMPARE(mainFrm()->pos(), start);

    send(QEvent::MouseButtonPress, press, title->mapToGlobal(QPoint()) + press, Qt::LeftButton);
    if (releaseFirst)
        send(QEvent::MouseButtonRelease, press, title->mapToGlobal(QPoint()) + press, Qt::NoButton);
    for (const QPointF& screen : moves)
        send(QEvent::MouseMove, title->mapFromGlobal(screen.toPoint()), screen, Qt::LeftButton);
    if (!releaseFirst)
        send(QEvent::MouseButtonRelease, {}, moves.last(), Qt::NoButton);
    QCOMPARE(mainFrm()->pos(), releaseFirst ? start : expectedMove);

    // Released: further moves leave it where it is.
    const QPoint after = mainFrm()->pos();
    send(QEvent::MouseMove, { 5, 5 }, { 30, 30 }, Qt::NoButton);
    QCOMPARE(mainFrm()->pos(), after);
}

void TestVornMainFrm::titleBarDragWithRealMouse()
{
    showWindow();
    mainFrm()->move(300, 200);
    QTRY_COMPARE(mainFrm()->windowHandle()->position(), QPoint(300, 200));
    // Through the window system's event path; the title bar is the window's top.
    QWindow* window = mainFrm()->windowHandle();
    QCOMPARE(record()->titleFrm->mapTo(mainFrm(), QPoint()), QPoint());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    QTest::mouseMove(window, QPoint(180, 90));
    // The window came along: the pointer is where it was pressed in the title bar.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 40));
    QCOMPARE(mainFrm()->pos(), QPoint(380, 250));
    // The window server agrees.
    QTRY_COMPARE(mainFrm()->windowHandle()->position(), QPoint(380, 250));
}

void TestVornMainFrm::pairingPageLines_data()
{
    // Key names from the keyboard hook and pairing replies from the pen, by page.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("keyNames");
    QTest::addColumn<QList<QPoint>>("replies"); // (key, state)
    QTest::addColumn<QString>("shown");
    QTest::newRow("code matching: names") << 2 << QStringList { "Ctrl", "A" } << QList<QPoint>() << "Ctrl\nA";
    QTest::newRow("code matching: page up and down pressed")
        << 2 << QStringList() << QList<QPoint> { { 1, 1 }, { 0, 1 }, { 7, 2 } } << "PgUp\nPgDn\nPgUp";
    QTest::newRow("code matching: released keys write nothing")
        << 2 << QStringList() << QList<QPoint> { { 1, 0 }, { 0, 0 } } << "";
    QTest::newRow("choosing the link: dropped") << 0 << QStringList { "Ctrl" } << QList<QPoint> { { 1, 1 } } << "";
    QTest::newRow("Bluetooth page: dropped") << 3 << QStringList { "F5" } << QList<QPoint> { { 0, 1 } } << "";
}

void TestVornMainFrm::pairingPageLines()
{
    QFETCH(int, page);
    QFETCH(QStringList, keyNames);
    QFETCH(QList<QPoint>, replies);
    QFETCH(QString, shown);
    record()->matchingFrm->setCurrentPage(page);
    for (const QString& name : keyNames)
        mainFrm()->slotSysKeyBoardCodeText(name);
    for (const QPoint& reply : replies)
        mainFrm()->slotMatchingTheReply(reply.x(), reply.y());
    QCOMPARE(pairingKeyList()->toPlainText(), shown);
}

void TestVornMainFrm::matchingConfirmed_data()
{
    QTest::addColumn<bool>("penConnected");
    QTest::addColumn<int>("stackPage");
    QTest::newRow("pen on line: home page") << true << 1;
    QTest::newRow("no pen: stays") << false << 0;
}

void TestVornMainFrm::matchingConfirmed()
{
    QFETCH(bool, penConnected);
    QFETCH(int, stackPage);
    ReadConfig::instance()->setPenConnected(penConnected);
    emit record()->matchingFrm->sigConfirmClicked();
    QCOMPARE(record()->mainStack->currentIndex(), stackPage);
}

void TestVornMainFrm::timerMinutesReachTheHomePage()
{
    emit TimerManaged::instance()->sigTimeoutMinute(12);
    QCoreApplication::processEvents();
    QCOMPARE(record()->homeInterfaceFrm->timerMinutes(), 12);
}

void TestVornMainFrm::updaterNotFoundKeepsRunning_data()
{
    // A program of that name in the working directory or on the search path is not the
    // program's own updater.
    QTest::addColumn<QString>("placedIn");
    QTest::newRow("nowhere") << QString();
    QTest::newRow("working directory") << QDir::currentPath();
    QTest::newRow("search path") << QDir::homePath() + QStringLiteral("/path-bin");
}

void TestVornMainFrm::updaterNotFoundKeepsRunning()
{
    QFETCH(QString, placedIn);
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/VornDownLoadUpDate")));
    const QString marker = QDir::homePath() + QStringLiteral("/updater-ran");
    QString placed;
    const QByteArray path = qgetenv("PATH");
    if (!placedIn.isEmpty()) {
        QDir().mkpath(placedIn);
        placed = placedIn + QStringLiteral("/VornDownLoadUpDate");
        QFile script(placed);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch \"" + QFile::encodeName(marker) + "\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(placedIn) + ":" + path);
    }

    emit record()->homeInterfaceFrm->sigRunUpDateApp(QStringLiteral("https://example.invalid/update.zip"));

    qputenv("PATH", path);
    if (!placed.isEmpty())
        QFile::remove(placed);
    // Nothing started, so no exit either: the program keeps running as before.
    QVERIFY(!record()->exiting);
    QVERIFY(!mainFrm()->close());
    QCOMPARE(VirtualPen::frames(), QStringList());
    QVERIFY(record()->trayIcon);
    QVERIFY(!QFile::exists(marker));
}

void TestVornMainFrm::trayQuitRunsTheExitProcedure()
{
    showWindow();
    ReadConfig::instance()->mouseSpeed() = 3; // changed since the window last hid
    QFile::remove(confPath());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    VornMainFrmPrivate* r = record();

    // The menu's entry, as the user picks it.
    r->quitAction->trigger();

    // At once: the pen told the host leaves, everything saved, exiting.
    QCOMPARE(VirtualPen::frames(), QStringList { kHostOffline });
    const auto conf = readConf();
    for (const QString& group : kSavedGroups)
        QVERIFY2(conf.contains(group), qPrintable(group));
    QCOMPARE(conf.value(QStringLiteral("MOUSE_SPEED")).value(QStringLiteral("Speed")), QStringLiteral("3"));
    QVERIFY(r->exiting);
    QVERIFY(mainFrm()->isVisible());
    QVERIFY(r->trayIcon);

    // A termination signal now adds nothing: the procedure runs once.
    raise(SIGTERM);

    // 200 ms later the window closes, and closing the last window ends the event loop
    // (only a running loop does: the test runs one, as the program's main does).
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    giveUp.start(20000);
    QCOMPARE(QApplication::exec(), 0);
    QCOMPARE(lastClosed.size(), 1);
    QVERIFY(!mainFrm()->isVisible());
    QTRY_VERIFY(!r->trayIcon);
    // The signal's byte was waiting before the loop ran.
    QCOMPARE(VirtualPen::frames(), QStringList { kHostOffline });

    // Pen events that arrive after the tray icon has gone are harmless.
    mainFrm()->slotPenPower(true, 2);
    mainFrm()->slotPenPower(false, 2);
}

int main(int argc, char** argv)
{
    return runWithApplication(
        argc, argv, [] { return static_cast<QObject*>(new TestVornMainFrm); }, addApplicationPluginPath);
}

#include "TestVornMainFrm.moc"
