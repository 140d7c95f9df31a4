// The key pages end to end, in the running application on the virtual pen: a long press
// chosen on the mark key's page reaches the pen in the key-mapping frame once confirmed,
// and a key combination pressed on the X server reaches the erase key's page through the
// keyboard hook, is stored by its codes and sent to the pen.

#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "app/VornMainFrmPrivate.h"
#include "hooks/WinHook.h"
#include "settings/ReadConfig.h"
#include "tests/testlib/AppTestMain.h"
#include "tests/testlib/VirtualPen.h"
#include "tests/ui/KeyPageFixture.h"
#include "tests/ui/SettingsPageFixture.h"
#include "ui/EraseKeyFrm.h"
#include "ui/HomeConfigRightFrm.h"
#include "ui/HomeInterfaceFrm.h"
#include "ui/StandardKeyFrm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

HomeInterfaceFrm* home() { return mainFrm()->record()->homeInterfaceFrm; }

QComboBox* keyBox() { return settingspage::rightParts(home()->findChild<HomeConfigRightFrm*>()).keyBox; }

// Frames written since the last clear, waiting until one equal to expected arrives.
bool penReceives(const QString& expected)
{
    return QTest::qWaitFor([&] { return VirtualPen::frames().contains(expected); }, 10000);
}

// Keys going down and up on the X server, as a keyboard sends them: "+Control_L" down,
// "-Control_L" up.
bool pressOnServer(const QStringList& events)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool ok = true;
    for (const QString& event : events) {
        const KeySym sym = XStringToKeysym(event.mid(1).toLatin1().constData());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (!code) {
            ok = false;
            break;
        }
        XTestFakeKeyEvent(display, code, event.startsWith(QLatin1Char('+')), CurrentTime);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return ok;
}

// Only the keyboard hook: the device hook would hide the window whenever a test's popup
// takes the activation.
QTemporaryDir& keyboardHookOnly()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

class TestKeyMappingOnPen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void markLongPressReachesPen();
    void capturedKeysReachPen_data();
    void capturedKeysReachPen();
};

void TestKeyMappingOnPen::initTestCase()
{
    QVERIFY(VirtualPen::command(QStringLiteral("online 1")));
    QTRY_COMPARE(mainFrm()->record()->mainStack->currentIndex(), 1);
    // Coming on line sends the speed, then the mapping, once the speed is acknowledged.
    QVERIFY(penReceives(QStringLiteral("BA A4 B9 01 01 01 01")));
    mainFrm()->slotActivatedSysTrayIcon(QSystemTrayIcon::Trigger);
    QVERIFY(QTest::qWaitForWindowExposed(mainFrm()));
    QVERIFY(keyBox());
}

void TestKeyMappingOnPen::markLongPressReachesPen()
{
    VirtualPen::clearFrames();
    settingspage::pickEntry(keyBox(), 0);
    QCOMPARE(home()->currentPage(), 1);
    auto* mark = home()->findChild<StandardKeyFrm*>();
    keypages::click(keypages::button(mark, QStringLiteral("2:快速上翻页")));
    QTest::mouseClick(keypages::confirmButton(mark), Qt::LeftButton);

    QCOMPARE(home()->currentPage(), 0);
    QCOMPARE(ReadConfig::instance()->markKey().longPress, 3);
    // Each action as its bit: mark click 0, mark long press 3, erase click 0, erase long 0.
    QVERIFY(penReceives(QStringLiteral("BA A4 B9 01 08 01 01")));
}

void TestKeyMappingOnPen::capturedKeysReachPen_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");

    QTest::newRow("Ctrl, A, Ctrl again") << QStringList { "+Control_L", "+a",         "-a",
                                                          "-Control_L", "+Control_L", "-Control_L" }
                                         << "Ctrl+A"
                                         << "162,65";
    QTest::newRow("Ctrl and the numeric keypad's +")
        << QStringList { "+Control_R", "+KP_Add", "-KP_Add", "-Control_R" } << "Ctrl++"
        << "162,107";
}

void TestKeyMappingOnPen::capturedKeysReachPen()
{
    QFETCH(QStringList, events);
    QFETCH(QString, shown);
    QFETCH(QString, stored);

    VirtualPen::clearFrames();
    settingspage::pickEntry(keyBox(), 1);
    QCOMPARE(home()->currentPage(), 2);
    auto* erase = home()->findChild<EraseKeyFrm*>();
    // A "自定义" that holds keys stays disabled: another action first, then capture anew.
    keypages::click(keypages::button(erase, QStringLiteral("1:擦除(默认)")));
    QRadioButton* custom = keypages::button(erase, QStringLiteral("1:自定义"));
    keypages::click(custom);
    QCOMPARE(custom->text(), QStringLiteral("输入按键"));

    QVERIFY(pressOnServer(events));
    QTRY_COMPARE(custom->text(), shown);
    QTest::mouseClick(keypages::confirmButton(erase), Qt::LeftButton);

    const KeyConfig& key = ReadConfig::instance()->eraseKey();
    QCOMPARE(key.singleClick, 4);
    QCOMPARE(key.singleInput, stored);
    // The erase key's click is its custom action (bit 4); the mark key keeps fast page up.
    QVERIFY(penReceives(QStringLiteral("BA A4 B9 01 08 10 01")));
}

int main(int argc, char** argv)
{
    return runWithApplication(
        argc, argv, [] { return static_cast<QObject*>(new TestKeyMappingOnPen); },
        [] {
            addApplicationPluginPath();
            // Not a first start: no tour over the window.
            QSettings().setValue(QStringLiteral("TUTORIALS/Count"), 1);
            const QString hook = QStringLiteral("libKeyBoardHook.so");
            if (!keyboardHookOnly().isValid()
                || !QFile::link(QDir(qEnvironmentVariable("VORN_BIN_DIR")).filePath(hook),
                                keyboardHookOnly().filePath(hook)))
                qFatal("no directory for the keyboard hook");
            WinHook::setLibraryDirectory(keyboardHookOnly().path());
        });
}

#include "TestKeyMappingOnPen.moc"
