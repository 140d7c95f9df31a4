// The hook wrapper against stand-in libraries: how each message the libraries report
// becomes signals, what each missing library or export does, and where the libraries
// are loaded from (never the working directory or the library search path).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <dlfcn.h>
#include <mutex>

#include "HookSignalLog.h"
#include "hooks/HookRecords.h"
#include "hooks/WinHook.h"
#include "tests/testlib/MessageRecorder.h"
#include "tests/testlib/RecordingInjector.h"

namespace {

constexpr int VkLeftShift = 160;
constexpr int VkRightShift = 161;
constexpr int VkLeftCtrl = 162;
constexpr int VkRightCtrl = 163;

QString stubDir(const QString& variant) { return QStringLiteral(VORN_HOOK_STUBS "/") + variant; }

// One stand-in library as loaded by WinHook (null handle: not loaded).
struct Stub
{
    void* handle = nullptr;

    Stub(const QString& variant, const char* file)
    {
        const QByteArray path = QFile::encodeName(stubDir(variant) + '/' + QLatin1String(file));
        handle = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    }
    ~Stub()
    {
        if (handle)
            dlclose(handle); // only the reference taken above
    }
    QString calls() const
    {
        auto f = reinterpret_cast<const char* (*)()>(dlsym(handle, "stubCalls"));
        return QString::fromLatin1(f());
    }
    void clear() const { reinterpret_cast<void (*)()>(dlsym(handle, "stubClear"))(); }
    void* callback() const { return reinterpret_cast<void* (*)()>(dlsym(handle, "stubCallback"))(); }
};

// What tells the two libraries apart in the table below.
struct LibraryNames
{
    const char* hook;
    const char* file;
    const char* loadError;
    const char* setError;
    const char* hookError;
    const char* unhookError;
};

const LibraryNames kLibraries[] = {
    { "keyboard", "libKeyBoardHook.so", "load error KeyBoard!", "load KeyBoardCallBack error!",
      "load HookKeyBoard error!", "load UnHookKeyBoardFunc error!" },
    { "device", "libHookDevice.so", "load error HookDevice!", "load DeviceCallBack error!",
      "load HookDeviceFunc error!", "load UnHookDeviceFunc error!" },
};

} // namespace

class TestWinHook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void livesOnAnIdleThreadOfItsOwn();
    void keyBoardMessages_data();
    void keyBoardMessages();
    void deviceMessages_data();
    void deviceMessages();
    void callbacksWithoutRecordDoNothing();
    void missingLibraryOrExport_data();
    void missingLibraryOrExport();
    void librariesOnlyFromTheApplicationDirectory_data();
    void librariesOnlyFromTheApplicationDirectory();

private:
    bool switchHook(const QString& hook, bool on);

    RecordingInjector keyboard; // keys held now, unlike when the record's key went down
    HookSignalLog* log = nullptr;
    KeyBoardHookProc keyBoardCallback = nullptr;
    DeviceHookProc deviceCallback = nullptr;
    QTemporaryDir emptyDir;
};

void TestWinHook::initTestCase()
{
    MessageRecorder::install();
    log = new HookSignalLog(WinHook::instance());
    QVERIFY(emptyDir.isValid());

    // The callbacks WinHook hands to complete libraries, called below as a library would.
    WinHook::setLibraryDirectory(stubDir(QStringLiteral("full")));
    QVERIFY(switchHook(QStringLiteral("keyboard"), true));
    QVERIFY(switchHook(QStringLiteral("device"), true));
    keyBoardCallback =
        reinterpret_cast<KeyBoardHookProc>(Stub(QStringLiteral("full"), "libKeyBoardHook.so").callback());
    deviceCallback = reinterpret_cast<DeviceHookProc>(Stub(QStringLiteral("full"), "libHookDevice.so").callback());
    QVERIFY(keyBoardCallback);
    QVERIFY(deviceCallback);
}

void TestWinHook::init()
{
    MessageRecorder::take();
    log->entries.clear();
    keyboard.clear();
}

void TestWinHook::cleanup()
{
    WinHook::setLibraryDirectory(stubDir(QStringLiteral("full")));
    for (int vk : { VkLeftShift, VkRightShift, VkLeftCtrl, VkRightCtrl })
        keyboard.pressPhysicalKey(vk, false);
}

bool TestWinHook::switchHook(const QString& hook, bool on)
{
    WinHook* hooks = WinHook::instance();
    return hook == QLatin1String("keyboard") ? hooks->hookKeyBoard(on) : hooks->hookDevice(on);
}

void TestWinHook::livesOnAnIdleThreadOfItsOwn()
{
    QThread* home = WinHook::instance()->thread();
    QVERIFY(home != QThread::currentThread());
    QVERIFY(home->isRunning());
}

void TestWinHook::keyBoardMessages_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<quint32>("vkCode"); // the record's first field
    QTest::addColumn<quint32>("flags");  // the modifiers held as the key went down
    QTest::addColumn<QStringList>("expected");

    const quint32 ctrlShift = HookKeyCtrlHeld | HookKeyShiftHeld;
    QTest::newRow("Ctrl+Shift+3") << 0x100 << 51u << ctrlShift << QStringList { "ctrlShift 51", "key 51" };
    QTest::newRow("Ctrl+Shift+1") << 0x100 << 49u << ctrlShift << QStringList { "ctrlShift 49", "key 49" };
    QTest::newRow("Ctrl+Shift+4") << 0x100 << 52u << ctrlShift << QStringList { "ctrlShift 52", "key 52" };
    QTest::newRow("Ctrl+Shift+5: no hotkey") << 0x100 << 53u << ctrlShift << QStringList { "key 53" };
    QTest::newRow("Ctrl+Shift+0: no hotkey") << 0x100 << 48u << ctrlShift << QStringList { "key 48" };
    QTest::newRow("Ctrl+Shift+keypad 3: no hotkey") << 0x100 << 99u << ctrlShift << QStringList { "key 99" };
    QTest::newRow("Ctrl+3 without Shift") << 0x100 << 51u << quint32(HookKeyCtrlHeld) << QStringList { "key 51" };
    QTest::newRow("Shift+3 without Ctrl") << 0x100 << 51u << quint32(HookKeyShiftHeld) << QStringList { "key 51" };
    QTest::newRow("3 alone") << 0x100 << 51u << 0u << QStringList { "key 51" };
    QTest::newRow("Page Up") << 0x100 << 33u << 0u << QStringList { "pageKey 33", "key 33" };
    QTest::newRow("Alt+Page Down (system key down)") << 0x104 << 34u << 0u << QStringList { "pageKey 34", "key 34" };
    QTest::newRow("Ctrl+Shift+Page Down") << 0x100 << 34u << ctrlShift << QStringList { "pageKey 34", "key 34" };
    QTest::newRow("system key down of a letter") << 0x104 << 65u << 0u << QStringList { "key 65" };
    QTest::newRow("key up") << 0x101 << 51u << ctrlShift << QStringList();
    QTest::newRow("system key up") << 0x105 << 34u << 0u << QStringList();
    QTest::newRow("another message") << 0x200 << 65u << 0u << QStringList();
    // Only the record's first byte names the key.
    QTest::newRow("code above a byte") << 0x100 << 0x133u << ctrlShift << QStringList { "ctrlShift 51", "key 51" };
}

void TestWinHook::keyBoardMessages()
{
    QFETCH(int, message);
    QFETCH(quint32, vkCode);
    QFETCH(quint32, flags);
    QFETCH(QStringList, expected);
    HookKeyRecord record {};
    record.vkCode = vkCode;
    record.flags = flags;
    // The keys as they are now count for nothing: the record tells how they were.
    const bool chordLetGo = flags != 0;
    for (int vk : { VkLeftCtrl, VkLeftShift })
        keyboard.pressPhysicalKey(vk, !chordLetGo);
    keyBoardCallback(message, &record);
    QCOMPARE(log->entries, expected);
    QVERIFY(keyboard.events().isEmpty()); // the hook never injects
}

void TestWinHook::deviceMessages_data()
{
    QTest::addColumn<quint32>("message");
    QTest::addColumn<int>("wParam");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("device nodes changed") << 0x219u << 7 << QStringList { "devNodes" };
    QTest::newRow("device arrival (wParam 0x8000)") << 0x219u << 0x8000 << QStringList();
    QTest::newRow("device change wParam 0") << 0x219u << 0 << QStringList();
    QTest::newRow("window loses activation") << 0x86u << 0 << QStringList { "deactivate" };
    QTest::newRow("window gains activation") << 0x86u << 1 << QStringList();
    QTest::newRow("another message with wParam 7") << 0x100u << 7 << QStringList();
}

void TestWinHook::deviceMessages()
{
    QFETCH(quint32, message);
    QFETCH(int, wParam);
    QFETCH(QStringList, expected);
    HookMessageRecord record {};
    record.lParam = 0x1234;
    record.wParam = wParam;
    record.message = message;
    record.window = 0x400001;
    deviceCallback(0, &record);
    QCOMPARE(log->entries, expected);
}

void TestWinHook::callbacksWithoutRecordDoNothing()
{
    keyboard.pressPhysicalKey(VkLeftCtrl, true);
    keyboard.pressPhysicalKey(VkLeftShift, true);
    keyBoardCallback(0x100, nullptr);
    deviceCallback(0, nullptr);
    QVERIFY(log->entries.isEmpty());
}

void TestWinHook::missingLibraryOrExport_data()
{
    QTest::addColumn<QString>("hook");
    QTest::addColumn<QString>("variant"); // empty: a directory without the library
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("debug");
    QTest::addColumn<QString>("calls"); // what the library saw

    for (const LibraryNames& lib : kLibraries) {
        const QString hook = QLatin1String(lib.hook);
        auto row = [&](const char* what, const char* variant, bool on, bool result, const char* message,
                       const char* calls) {
            QTest::addRow("%s: %s, switching %s", lib.hook, what, on ? "on" : "off")
                << hook << QString::fromLatin1(variant) << on << result
                << (message ? QStringList { QLatin1String(message) } : QStringList()) << QString::fromLatin1(calls);
        };
        row("no library", "", true, false, lib.loadError, "");
        row("no library", "", false, false, lib.loadError, "");
        row("no callback export", "no-set", true, false, lib.setError, "");
        row("no callback export", "no-set", false, true, nullptr, "unhook");
        row("no hook export", "no-hook", true, false, lib.hookError, "callback");
        row("no unhook export", "no-unhook", true, true, nullptr, "callback hook");
        row("no unhook export", "no-unhook", false, false, lib.unhookError, "");
        row("complete library", "full", true, true, nullptr, "callback hook");
        row("complete library", "full", false, true, nullptr, "unhook");
    }
}

void TestWinHook::missingLibraryOrExport()
{
    QFETCH(QString, hook);
    QFETCH(QString, variant);
    QFETCH(bool, on);
    QFETCH(bool, result);
    QFETCH(QStringList, debug);
    QFETCH(QString, calls);
    const char* file = hook == QLatin1String("keyboard") ? "libKeyBoardHook.so" : "libHookDevice.so";
    WinHook::setLibraryDirectory(variant.isEmpty() ? emptyDir.path() : stubDir(variant));
    {
        const Stub before(variant, file);
        if (before.handle)
            before.clear();
    }

    QCOMPARE(switchHook(hook, on), result);
    QCOMPARE(MessageRecorder::take(), debug);
    const Stub after(variant, file);
    if (variant.isEmpty())
        QVERIFY(!after.handle);
    else
        QCOMPARE(after.calls(), calls);
    // The same call again finds the library loaded and answers the same.
    QCOMPARE(switchHook(hook, on), result);
    QCOMPARE(MessageRecorder::take(), debug);
}

void TestWinHook::librariesOnlyFromTheApplicationDirectory_data()
{
    QTest::addColumn<QStringList>("probeArguments");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<bool>("trapSprung");
    const QStringList neither { "load error KeyBoard!", "load error HookDevice!", "keyboard off", "device off" };
    // The probe's own directory has no hook libraries; the traps lie in its working
    // directory and in a directory on its library path.
    QTest::newRow("none beside the program: none loaded") << QStringList() << neither << false;
    QTest::newRow("a relative directory: the program's") << QStringList { "--dir", "." } << neither << false;
    QTest::newRow("the chosen directory's, not the traps") << QStringList { "--dir", stubDir(QStringLiteral("full")) }
                                                           << QStringList { "keyboard on", "device on" } << false;
    // The traps do go off when loaded: the rows above would notice a load.
    QTest::newRow("a trap loaded on purpose") << QStringList { "--dir", stubDir(QStringLiteral("trap")) }
                                              << QStringList { "keyboard on", "device on" } << true;
}

void TestWinHook::librariesOnlyFromTheApplicationDirectory()
{
    QFETCH(QStringList, probeArguments);
    QFETCH(QStringList, output);
    QFETCH(bool, trapSprung);
    QTemporaryDir workDir;
    QVERIFY(workDir.isValid());
    for (const char* file : { "libKeyBoardHook.so", "libHookDevice.so" })
        QVERIFY(QFile::copy(stubDir(QStringLiteral("trap")) + '/' + QLatin1String(file),
                            workDir.filePath(QLatin1String(file))));
    const QString marker = workDir.filePath(QStringLiteral("sprung"));

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), stubDir(QStringLiteral("trap")));
    env.insert(QStringLiteral("VORN_TRAP_MARKER"), marker);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    probe.setWorkingDirectory(workDir.path());
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(VORN_HOOK_LOAD_PROBE), probeArguments);
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, output);
    QCOMPARE(QFile::exists(marker), trapSprung);
}

QTEST_GUILESS_MAIN(TestWinHook)
#include "TestWinHook.moc"
