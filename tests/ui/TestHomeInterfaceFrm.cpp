// The home page in the running application (the real tour window, dispatcher, timers and
// main window), on a virtual pen: the stack and the battery indicator, captured keys
// reaching only a key page on screen, the timer box, start with login and anti-loss, the
// manual and the tour, loading the keys at start-up, the update check's flag, and
// pictures of the main window with the settings page and with each key page.

#include "actions/TimerManaged.h"
#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "app/VornMainFrmPrivate.h"
#include "i18n/UiLanguage.h"
#include "platform/AutostartEntry.h"
#include "settings/ReadConfig.h"
#include "support/UpdateCheckLibrary.h"
#include "tests/testlib/AppTestMain.h"
#include "tests/testlib/VirtualPen.h"
#include "tests/ui/KeyPageFixture.h"
#include "tests/ui/SettingsPageFixture.h"
#include "tour/FunctionNavigationFrm.h"
#include "tour/FunctionNavigationFrmPrivate.h"
#include "ui/BatteryFrm.h"
#include "ui/EraseKeyFrm.h"
#include "ui/HomeConfigFrm.h"
#include "ui/HomeConfigRightFrm.h"
#include "ui/HomeInterfaceFrm.h"
#include "ui/StandardKeyFrm.h"
#include "ui/UpdateCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace settingspage;

namespace {

const QSize kHomePageSize(620, 450 - 97);

ReadConfig* store() { return ReadConfig::instance(); }

// Takes the desktop's "open" for file URLs: what would have opened.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void openUrl(const QUrl& url) { urls << url; }
};

KeyConfig keyOf(const QStringList& fields) // click, long press, click keys, long-press keys
{
    KeyConfig key;
    key.singleClick = fields.value(0).toInt();
    key.longPress = fields.value(1).toInt();
    key.singleInput = fields.value(2);
    key.longInput = fields.value(3);
    return key;
}

void closeTourByItsCross()
{
    FunctionNavigationFrm* tour = functionNavigationFrm();
    QTest::mouseClick(tour, Qt::LeftButton, Qt::NoModifier, QPoint(tour->width() - 34, 34));
}

} // namespace

class TestHomeInterfaceFrm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // First: the tour opened at start-up is closed here.
    void tourAtStartUntilClosedOnce();
    void keyBoxOpensKeyPage_data();
    void keyBoxOpensKeyPage();
    void batteryLevel_data();
    void batteryLevel();
    void keyTextReachesOnlyAKeyPage();
    void timerBox_data();
    void timerBox();
    void startWithLoginAndAntiLoss_data();
    void startWithLoginAndAntiLoss();
    void helpBox_data();
    void helpBox();
    void loadConfig_data();
    void loadConfig();
    void upgradingWhileTheCheckRuns();
    void signalsPassedOn();
    void screenshots_data();
    void screenshots();

private:
    HomeInterfaceFrm* home = nullptr;
    QStackedWidget* window = nullptr;
    RightParts right;
    OpenedUrls opened;
    QTemporaryDir noUpdateLibrary;
};

void TestHomeInterfaceFrm::initTestCase()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "openUrl");
    setUpdateLibraryDirectory(noUpdateLibrary.path());
}

void TestHomeInterfaceFrm::init()
{
    store()->markKey() = KeyConfig();
    store()->eraseKey() = KeyConfig();
    store()->setPenModel(2); // a pen with a timer
    store()->autoRun() = false;
    store()->antiLost() = false;
    opened.urls.clear();
    home = new HomeInterfaceFrm;
    window = showInHomeStack(home, kHomePageSize);
    home->reloadSettings();
    right = rightParts(home->findChild<HomeConfigRightFrm*>());
    QVERIFY(right.keyBox && right.helpBox && right.timerBox && right.autoRunBox && right.upgrade);
}

void TestHomeInterfaceFrm::cleanup()
{
    delete window;
    window = nullptr;
    functionNavigationFrm()->hide();
}

void TestHomeInterfaceFrm::tourAtStartUntilClosedOnce()
{
    // A first start: the main window's loadConfig opened the tour.
    FunctionNavigationFrm* tour = functionNavigationFrm();
    QCOMPARE(store()->tutorialCount(), 0);
    QVERIFY(tour->record()->running);
    QVERIFY(QTest::qWaitForWindowExposed(tour));
    closeTourByItsCross();
    QCOMPARE(store()->tutorialCount(), 1);
    QVERIFY(!tour->record()->running);

    HomeInterfaceFrm again;
    again.loadConfig();
    QVERIFY(!tour->record()->running);
}

void TestHomeInterfaceFrm::keyBoxOpensKeyPage_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("page");
    QTest::newRow("标注键") << 0 << 1;
    QTest::newRow("擦除键") << 1 << 2;
}

void TestHomeInterfaceFrm::keyBoxOpensKeyPage()
{
    QFETCH(int, entry);
    QFETCH(int, page);
    auto* battery = home->findChild<BatteryFrm*>();
    QVERIFY(battery);
    QCOMPARE(battery->size(), QSize(54, 38));
    QVERIFY(battery->isVisible());
    QSignalSpy pages(home, &HomeInterfaceFrm::sigStackCurrentChanged);
    QSignalSpy confirmed(home, &HomeInterfaceFrm::sigCustomizationFrmConfirmClicked);

    pickEntry(right.keyBox, entry);
    QCOMPARE(home->currentPage(), page);
    QVERIFY(battery->isHidden());
    QWidget* keyPage = page == 1 ? static_cast<QWidget*>(home->findChild<StandardKeyFrm*>())
                                 : static_cast<QWidget*>(home->findChild<EraseKeyFrm*>());
    QVERIFY(keyPage->isVisible());

    QTest::mouseClick(keypages::confirmButton(keyPage), Qt::LeftButton);
    QCOMPARE(home->currentPage(), 0);
    QVERIFY(battery->isVisible());
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(0).at(0).toInt(), page);
    QCOMPARE(pages.at(1).at(0).toInt(), 0);
    QCOMPARE(confirmed.size(), 1);
}

void TestHomeInterfaceFrm::batteryLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("picture");
    QTest::newRow("9 shows charging (6)") << 9 << ":/Images/chongdian.png";
    QTest::newRow("6 charging") << 6 << ":/Images/chongdian.png";
    QTest::newRow("3") << 3 << ":/Images/Battery3.png";
    QTest::newRow("0") << 0 << ":/Images/Battery0.png";
    QTest::newRow("below 0") << -1 << ":/Images/Battery0.png";
}

void TestHomeInterfaceFrm::batteryLevel()
{
    QFETCH(int, level);
    QFETCH(QString, picture);
    home->setBatteryLevel(level);
    const QString sheet = home->findChild<BatteryFrm*>()->styleSheet();
    QVERIFY2(sheet.contains(QStringLiteral("image: url(\"%1\")").arg(picture)), qPrintable(sheet));
}

void TestHomeInterfaceFrm::keyTextReachesOnlyAKeyPage()
{
    auto* mark = home->findChild<StandardKeyFrm*>();
    auto* erase = home->findChild<EraseKeyFrm*>();
    home->setCurrentPage(1);
    keypages::click(keypages::button(mark, QStringLiteral("1:自定义")));
    home->setCurrentPage(2);
    keypages::click(keypages::button(erase, QStringLiteral("2:自定义")));

    home->setCurrentPage(0);
    home->setKeyText(QStringLiteral("A"));
    QCOMPARE(keypages::customTexts(mark), QStringList({ "输入按键", "自定义" }));
    QCOMPARE(keypages::customTexts(erase), QStringList({ "自定义", "输入按键" }));

    home->setCurrentPage(2);
    home->setKeyText(QStringLiteral("B"));
    home->setCurrentPage(1);
    home->setKeyText(QStringLiteral("C"));
    QCOMPARE(keypages::customTexts(mark), QStringList({ "C", "自定义" }));
    QCOMPARE(keypages::customTexts(erase), QStringList({ "自定义", "B" }));
}

void TestHomeInterfaceFrm::timerBox_data()
{
    QTest::addColumn<QString>("steps"); // c click the box, r read-only, t<text> type, 0 the countdown's end
    QTest::addColumn<QString>("stops"); // the stops sent to the timer manager: minutes
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("field");

    QTest::newRow("checking makes the field editable") << "c"
                                                       << "" << true << false << "45";
    QTest::newRow("checking again after a running timer") << "c r c c"
                                                          << "45" << true << false << "45";
    QTest::newRow("unchecking stops with 45, not 30") << "c t30 c"
                                                      << "45" << false << false << "45";
    QTest::newRow("the countdown's end stops it") << "c t30 r 0"
                                                  << "45" << false << true << "45";
}

void TestHomeInterfaceFrm::timerBox()
{
    QFETCH(QString, steps);
    QFETCH(QString, stops);
    QFETCH(bool, checked);
    QFETCH(bool, readOnly);
    QFETCH(QString, field);

    QSignalSpy timer(TimerManaged::instance(), &TimerManaged::sigRuntimer);
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("c")) {
            clickBox(right.timerBox);
        } else if (step == QLatin1String("r")) {
            home->setTimerReadOnly(true); // as the main window does when it starts the timer
        } else if (step == QLatin1String("0")) {
            home->setTimerMinutes(0);
        } else {
            right.field->clear();
            QTest::keyClicks(right.field, step.mid(1));
        }
    }
    QStringList sent;
    for (const QList<QVariant>& call : qAsConst(timer)) {
        QCOMPARE(call.at(0).toBool(), false);
        sent << call.at(1).toString();
    }
    QCOMPARE(sent.join(QLatin1Char(' ')), stops);
    QCOMPARE(home->isTimerChecked(), checked);
    QCOMPARE(home->isTimerReadOnly(), readOnly);
    QCOMPARE(right.field->text(), field);
    QCOMPARE(right.field->isEnabled(), checked);
}

void TestHomeInterfaceFrm::startWithLoginAndAntiLoss_data()
{
    QTest::addColumn<bool>("autoRunBox"); // which box is clicked
    QTest::addColumn<bool>("before");
    QTest::newRow("start with login on") << true << false;
    QTest::newRow("start with login off") << true << true;
    QTest::newRow("anti-loss on") << false << false;
    QTest::newRow("anti-loss off") << false << true;
}

void TestHomeInterfaceFrm::startWithLoginAndAntiLoss()
{
    QFETCH(bool, autoRunBox);
    QFETCH(bool, before);
    const QString entry = autostartEntryPath(QStringLiteral("VornApp"));
    QVERIFY(removeAutostartEntry(QStringLiteral("VornApp")));
    store()->autoRun() = autoRunBox && before;
    store()->antiLost() = !autoRunBox && before;
    home->reloadSettings();
    QCOMPARE(QFile::exists(entry), autoRunBox && before);

    clickBox(autoRunBox ? right.autoRunBox : right.antiLostBox);
    QCOMPARE(store()->autoRun(), autoRunBox && !before);
    QCOMPARE(store()->antiLost(), !autoRunBox && !before);
    QCOMPARE(QFile::exists(entry), autoRunBox && !before);
}

void TestHomeInterfaceFrm::helpBox_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("manual"); // under the application directory; empty: none
    QTest::addColumn<bool>("tour");
    QTest::addColumn<bool>("english"); // the interface's language

    QTest::newRow("73410 manual") << 1 << 1 << "plugins/Help/73410说明书.pdf" << false << false;
    QTest::newRow("73420 manual") << 1 << 2 << "plugins/Help/73420说明书.pdf" << false << false;
    QTest::newRow("73410P manual") << 1 << 3 << "plugins/Help/73410P说明书.pdf" << false << false;
    QTest::newRow("73420W manual") << 1 << 4 << "plugins/Help/73420W说明书.pdf" << false << false;
    QTest::newRow("73410 manual, English") << 1 << 1 << "plugins/Help/73410-manual.pdf" << false << true;
    QTest::newRow("73420 manual, English") << 1 << 2 << "plugins/Help/73420-manual.pdf" << false << true;
    QTest::newRow("73410P manual, English") << 1 << 3 << "plugins/Help/73410P-manual.pdf" << false << true;
    QTest::newRow("73420W manual, English") << 1 << 4 << "plugins/Help/73420W-manual.pdf" << false << true;
    QTest::newRow("no pen: no manual") << 1 << 0 << "" << false << false;
    QTest::newRow("unknown model, English: no manual") << 1 << 5 << "" << false << true;
    QTest::newRow("导览视频 starts the tour") << 0 << 1 << "" << true << false;
    QTest::newRow("导览视频 without a pen too") << 0 << 0 << "" << true << false;
}

void TestHomeInterfaceFrm::helpBox()
{
    QFETCH(int, entry);
    QFETCH(int, model);
    QFETCH(QString, manual);
    QFETCH(bool, tour);
    QFETCH(bool, english);
    store()->setPenModel(model);

    QVERIFY(applyUiLanguage(english ? UiLanguage::English : UiLanguage::Chinese));
    pickEntry(right.helpBox, entry);
    QVERIFY(applyUiLanguage(UiLanguage::Chinese));
    if (manual.isEmpty()) {
        QVERIFY(opened.urls.isEmpty());
    } else {
        QCOMPARE(opened.urls.size(), 1);
        QCOMPARE(opened.urls.first(),
                 QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QLatin1Char('/') + manual));
    }
    FunctionNavigationFrm* navigation = functionNavigationFrm();
    QCOMPARE(navigation->record()->running, tour);
    if (tour) {
        QVERIFY(QTest::qWaitForWindowExposed(navigation));
        closeTourByItsCross();
        QVERIFY(!navigation->record()->running);
    }
}

void TestHomeInterfaceFrm::loadConfig_data()
{
    QTest::addColumn<QStringList>("markKey");
    QTest::addColumn<QStringList>("eraseKey");
    QTest::addColumn<int>("markClickAfter");
    QTest::addColumn<QString>("markChecked");
    QTest::addColumn<QString>("eraseChecked");
    QTest::addColumn<QStringList>("markDisabled");
    QTest::addColumn<QStringList>("eraseDisabled");

    const QStringList eraseLocked = keypages::eraseKeyLocked();
    const QStringList markLocked = keypages::markKeyLocked();

    QTest::newRow("mark PPT标注 with TAB: click to 超链接, erase locked")
        << QStringList { "2", "4" } << QStringList { "1", "0" } << 0 << "1:超链接(默认) 2:PPT标注"
        << "1:擦除(默认) 2:窗口切换(默认)" << QStringList {} << eraseLocked;
    QTest::newRow("mark 全屏标注 with a custom click")
        << QStringList { "5", "0", "162,65" } << QStringList { "3", "3" } << 0 << "1:超链接(默认) 2:全屏标注(默认)"
        << "1:擦除(默认) 2:快速下翻页" << QStringList {} << eraseLocked;
    QTest::newRow("erase 全屏标注: mark click to 擦除, mark locked")
        << QStringList { "0", "2" } << QStringList { "3", "1" } << 4 << "1:擦除 2:关闭窗口"
        << "1:音量- 2:全屏标注" << markLocked << QStringList {};
    QTest::newRow("no marking: as stored")
        << QStringList { "2", "3" } << QStringList { "1", "0" } << 2 << "1:TAB 2:快速上翻页"
        << "1:鼠标右键 2:窗口切换(默认)" << QStringList {} << QStringList {};
    QTest::newRow("custom keys shown by name")
        << QStringList { "5", "5", "162,65", "162,107" } << QStringList { "4", "5", "164,115", "" } << 5
        << "1:Ctrl+A 2:Ctrl++"
        << "1:Atl+F4 2:自定义" << QStringList { "1:Ctrl+A", "2:Ctrl++" } << QStringList { "1:Atl+F4", "2:自定义" };
}

void TestHomeInterfaceFrm::loadConfig()
{
    QFETCH(QStringList, markKey);
    QFETCH(QStringList, eraseKey);
    QFETCH(int, markClickAfter);
    QFETCH(QString, markChecked);
    QFETCH(QString, eraseChecked);
    QFETCH(QStringList, markDisabled);
    QFETCH(QStringList, eraseDisabled);

    store()->markKey() = keyOf(markKey);
    store()->eraseKey() = keyOf(eraseKey);
    home->loadConfig();

    // Normalised in memory only; the erase key is left as stored.
    QCOMPARE(store()->markKey().singleClick, markClickAfter);
    QCOMPARE(store()->eraseKey().singleClick, keyOf(eraseKey).singleClick);
    auto* mark = home->findChild<StandardKeyFrm*>();
    auto* erase = home->findChild<EraseKeyFrm*>();
    QCOMPARE(keypages::checked(mark), markChecked);
    QCOMPARE(keypages::checked(erase), eraseChecked);
    QCOMPARE(keypages::disabled(mark), markDisabled);
    QCOMPARE(keypages::disabled(erase), eraseDisabled);
    QVERIFY(!functionNavigationFrm()->record()->running);

    // Confirming unchanged pages gives back what was loaded, keys included.
    home->setCurrentPage(1);
    QTest::mouseClick(keypages::confirmButton(mark), Qt::LeftButton);
    QCOMPARE(store()->markKey().singleInput, keyOf(markKey).singleClick == 5 ? markKey.value(2) : QString());
    QCOMPARE(store()->markKey().longInput, keyOf(markKey).longPress == 5 ? markKey.value(3) : QString());
    QCOMPARE(store()->eraseKey().singleInput, keyOf(eraseKey).singleClick == 4 ? eraseKey.value(2) : QString());
}

void TestHomeInterfaceFrm::upgradingWhileTheCheckRuns()
{
    QVERIFY(!home->isUpgrading());
    bool upgradingInDialog = false;
    QString notice;
    // The request runs while events go on: the dialog comes up some turns later.
    QTimer poll;
    // The dialog exists, hidden, before the request: only the one shown is answered.
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* left = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("OperationTipsLeftButton")) : nullptr;
        if (!left || !left->isVisible())
            return;
        poll.stop();
        upgradingInDialog = home->isUpgrading();
        notice = dialog->findChild<QLabel*>(QStringLiteral("OperationTipsTooltipLabel"))->text();
        QTest::mouseClick(left, Qt::LeftButton);
    });
    poll.start(5);
    QTest::mouseClick(right.upgrade, Qt::LeftButton);
    QVERIFY(upgradingInDialog);
    QCOMPARE(notice, QStringLiteral("当前版本已是最新版本"));
    QVERIFY(!home->isUpgrading());
}

void TestHomeInterfaceFrm::signalsPassedOn()
{
    QSignalSpy speed(home, &HomeInterfaceFrm::sigMouseValueChanged);
    QSignalSpy update(home, &HomeInterfaceFrm::sigRunUpDateApp);
    emit home->findChild<HomeConfigFrm*>()->sigMouseValueChanged(70);
    emit home->findChild<UpdateCheck*>()->sigRunUpDateApp(QStringLiteral("https://example.invalid/VornApp.deb"));
    QCOMPARE(speed.size(), 1);
    QCOMPARE(speed.first().at(0).toInt(), 70);
    QCOMPARE(update.size(), 1);
    QCOMPARE(update.first().at(0).toString(), QStringLiteral("https://example.invalid/VornApp.deb"));
}

void TestHomeInterfaceFrm::screenshots_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::newRow("settings page") << 0 << "battery.png";
    QTest::newRow("mark key") << 1 << "keys-mark.png";
    QTest::newRow("erase key") << 2 << "keys-erase.png";
}

void TestHomeInterfaceFrm::screenshots()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    // The main window with the pen on line: its own home page, under its title.
    // Once only: a pen coming on line again would put the home page back on page 0.
    VornMainFrm* main = mainFrm();
    if (!store()->penConnected())
        QVERIFY(VirtualPen::command(QStringLiteral("online 2")));
    QTRY_COMPARE(main->record()->mainStack->currentIndex(), 1);
    HomeInterfaceFrm* own = main->record()->homeInterfaceFrm;
    main->slotBatteryLevel(4);
    own->setCurrentPage(page);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(own->findChild<BatteryFrm*>()->isVisible(), page == 0);
    QVERIFY(saveScreenshot(main->grab().toImage(), name));
    own->setCurrentPage(0);
    main->hide();
}

int main(int argc, char** argv)
{
    return runWithApplication(
        argc, argv, [] { return static_cast<QObject*>(new TestHomeInterfaceFrm); }, addApplicationPluginPath);
}

#include "TestHomeInterfaceFrm.moc"
