// The pairing screens in the real main window on a virtual pen: the buttons' page
// transitions, the two pairing frames as the pen receives them, and which key names and
// pairing replies reach the code-matching page's box.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include "actions/ParsCustomButton.h"
#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "device/DeviceDataResolverEngine.h"
#include "pairing/MatchingFrm.h"
#include "tests/pairing/PairingWindow.h"
#include "tests/testlib/AppTestMain.h"
#include "tests/testlib/TestPaths.h"
#include "tests/testlib/VirtualPen.h"

using namespace PairingWindow;

namespace {

const QString kMatch92 = QStringLiteral("BA A4 92 00 00 00 00");
const QString kMatch91 = QStringLiteral("BA A4 91 00 00 00 00");

// A Bluetooth settings tool that notes its arguments, one a line.
const char kFakeTool[] = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$VORN_LAUNCH_LOG.part\"\n"
                         "/bin/mv \"$VORN_LAUNCH_LOG.part\" \"$VORN_LAUNCH_LOG\"\n";

QString toolDir() { return homeDir() + QStringLiteral("/tools"); }

QString launchLog() { return homeDir() + QStringLiteral("/launched"); }

// One pairing reply as the pen reports it: byte 4 the key, byte 5 the state.
QByteArray pairingReply(int key, int state)
{
    QByteArray report = QByteArray::fromHex("baa4c200000000");
    report[4] = char(key);
    report[5] = char(state);
    return report;
}

} // namespace

class TestMatchingFrm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void pageTransitions_data();
    void pageTransitions();
    void matchCodeSendsBothFrames_data();
    void matchCodeSendsBothFrames();
    void bluetoothPageWithOrWithoutSettingsTool_data();
    void bluetoothPageWithOrWithoutSettingsTool();
    void linesOnlyOnCodeMatchingPage_data();
    void linesOnlyOnCodeMatchingPage();

private:
    // Every pairing reply decoded so far has reached the main window's slot once this
    // counts it: the count is queued to the main thread after the window's own call.
    int repliesSeen = 0;
};

void TestMatchingFrm::initTestCase()
{
    QVERIFY(mainFrm());
    QVERIFY(keyTextEdit());
    QVERIFY(waitForReceiverOpen());
    connect(
        deviceDataResolverEngine(), &DeviceDataResolverEngine::sigMatchingTheReply, this, [this] { ++repliesSeen; },
        Qt::QueuedConnection);
    QVERIFY(QDir().mkpath(toolDir()));
    qputenv("VORN_LAUNCH_LOG", launchLog().toUtf8());
}

void TestMatchingFrm::init()
{
    // No tool by default: a test never starts the machine's own settings program.
    QDir(toolDir()).removeRecursively();
    QVERIFY(QDir().mkpath(toolDir()));
    QFile::remove(launchLog());
    qputenv("PATH", toolDir().toUtf8());

    QVERIFY(showOnPage(MatchingFrm::SelectPage));
    keyTextEdit()->clear();
    VirtualPen::clearFrames();
}

void TestMatchingFrm::pageTransitions_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("confirmed");
    QTest::addColumn<bool>("boxCleared"); // text typed into the box before the click

    const QStringList none;
    const QStringList matching { kMatch92, kMatch91 };
    QTest::newRow("蓝牙连接: Bluetooth page") << 0 << "蓝牙连接" << 3 << none << 0 << false;
    QTest::newRow("USB连接: receiver prompt") << 0 << "USB连接" << 1 << none << 0 << false;
    QTest::newRow("重新配对: code matching") << 1 << "重新配对" << 2 << none << 0 << false;
    QTest::newRow("对码: stays, frames, cleared") << 2 << "对码" << 2 << matching << 0 << true;
    QTest::newRow("清屏: stays, cleared") << 2 << "清屏" << 2 << none << 0 << true;
    QTest::newRow("完成: selection, confirmed once, cleared") << 2 << "完成" << 0 << none << 1 << true;
    QTest::newRow("上一页: selection") << 3 << "上一页" << 0 << none << 0 << false;
}

void TestMatchingFrm::pageTransitions()
{
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(int, to);
    QFETCH(QStringList, frames);
    QFETCH(int, confirmed);
    QFETCH(bool, boxCleared);
    QVERIFY(showOnPage(from));
    // Typed text stays until a clearing button: the box is the user's to edit.
    keyTextEdit()->setFocus();
    QTest::keyClicks(keyTextEdit(), QStringLiteral("typed"));
    QCOMPARE(keyTextEdit()->toPlainText(), QStringLiteral("typed"));
    QSignalSpy confirm(matchingFrm(), &MatchingFrm::sigConfirmClicked);

    QPushButton* target = buttonOnCurrentPage(button);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);

    QCOMPARE(matchingFrm()->currentPage(), to);
    QCOMPARE(confirm.count(), confirmed);
    // The transport writes before writeData returns: nothing more is on its way.
    QCOMPARE(VirtualPen::frames(), frames);
    QCOMPARE(keyTextEdit()->toPlainText(), boxCleared ? QString() : QStringLiteral("typed"));
}

void TestMatchingFrm::matchCodeSendsBothFrames_data()
{
    QTest::addColumn<int>("presses");
    QTest::newRow("once") << 1;
    QTest::newRow("twice: both frames again") << 2;
}

void TestMatchingFrm::matchCodeSendsBothFrames()
{
    QFETCH(int, presses);
    QVERIFY(showOnPage(MatchingFrm::CodeMatchingPage));
    QPushButton* matchCode = buttonOnCurrentPage(QStringLiteral("对码"));
    QVERIFY(matchCode);
    QStringList expected;
    for (int press = 0; press < presses; ++press) {
        QVERIFY(VirtualPen::send(pairingReply(1, 1)));
        QTRY_COMPARE(keyTextEdit()->toPlainText(), QStringLiteral("PgUp"));
        QTest::mouseClick(matchCode, Qt::LeftButton);
        expected << kMatch92 << kMatch91;
        QCOMPARE(VirtualPen::frames(), expected);
        QCOMPARE(keyTextEdit()->toPlainText(), QString());
    }
    // Both went to the receiver, the device the application has open.
    for (const VirtualPen::Frame& frame : VirtualPen::framesWithDevices())
        QCOMPARE(frame.device, QStringLiteral("receiver"));
}

void TestMatchingFrm::bluetoothPageWithOrWithoutSettingsTool_data()
{
    QTest::addColumn<bool>("toolExists");
    QTest::newRow("settings tool present: started") << true;
    QTest::newRow("no settings tool: page shown all the same") << false;
}

void TestMatchingFrm::bluetoothPageWithOrWithoutSettingsTool()
{
    QFETCH(bool, toolExists);
    if (toolExists) {
        QFile tool(toolDir() + QStringLiteral("/gnome-control-center"));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write(kFakeTool);
        tool.close();
        QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QTest::mouseClick(buttonOnCurrentPage(QStringLiteral("蓝牙连接")), Qt::LeftButton);

    QCOMPARE(matchingFrm()->currentPage(), int(MatchingFrm::BluetoothPage));
    QVERIFY(mainFrm()->isVisible());
    if (toolExists) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(launchLog()), 20000);
        QFile log(launchLog());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("bluetooth\n"));
    }
    QCOMPARE(VirtualPen::frames(), QStringList());
}

void TestMatchingFrm::linesOnlyOnCodeMatchingPage_data()
{
    // Events in arrival order: "key <virtual-key code>" from the keyboard hook's path,
    // "reply <key> <state>" from the pen.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QString>("shown");

    const QStringList mixed { "key 162", "reply 1 1", "key 65", "reply 0 1", "reply 0 0", "reply 1 0" };
    QTest::newRow("code matching: names and pressed keys in order") << 2 << mixed << "Ctrl\nPgUp\nA\nPgDn";
    QTest::newRow("code matching: released keys write nothing") << 2 << QStringList { "reply 1 0", "reply 0 0" } << "";
    QTest::newRow("code matching: any key byte but 0 is page up, any state but 0 pressed")
        << 2 << QStringList { "reply 255 128", "reply 0 255" } << "PgUp\nPgDn";
    QTest::newRow("selection page: dropped") << 0 << mixed << "";
    QTest::newRow("receiver prompt: dropped") << 1 << mixed << "";
    QTest::newRow("Bluetooth page: dropped") << 3 << mixed << "";
}

void TestMatchingFrm::linesOnlyOnCodeMatchingPage()
{
    QFETCH(int, page);
    QFETCH(QStringList, events);
    QFETCH(QString, shown);
    QVERIFY(showOnPage(page));
    const int repliesBefore = repliesSeen;
    int replies = 0;
    for (const QString& event : events) {
        const QStringList word = event.split(QLatin1Char(' '));
        if (word[0] == QLatin1String("key")) {
            ParsCustomButton::instance()->slotSysKeyBoardCode(word[1].toInt());
        } else {
            QVERIFY(VirtualPen::send(pairingReply(word[1].toInt(), word[2].toInt())));
            ++replies;
            // Key names come straight from the dispatcher: keep the two in arrival order.
            QTRY_COMPARE(repliesSeen, repliesBefore + replies);
        }
    }
    QCOMPARE(keyTextEdit()->toPlainText(), shown);
}

int main(int argc, char** argv)
{
    return runWithApplication(
        argc, argv, [] { return static_cast<QObject*>(new TestMatchingFrm); }, addApplicationPluginPath);
}

#include "TestMatchingFrm.moc"
