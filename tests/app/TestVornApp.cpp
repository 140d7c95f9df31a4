// Start-up in process: the application object as the entry function builds it, on a
// virtual pen with the receiver plugged in before start-up.

#include <functional>
#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLoggingCategory>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>
#include <QWindow>

#include "actions/ParsCustomButton.h"
#include "actions/TimerManaged.h"
#include "actions/WinHook.h"
#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornAppPrivate.h"
#include "app/VornMainFrm.h"
#include "device/CommandEngine.h"
#include "device/CommandFrames.h"
#include "device/DeviceDataResolverEngine.h"
#include "device/VornUSBThread.h"
#include "effects/BlankScreenFrm.h"
#include "effects/DigitallaserExtendFrm.h"
#include "effects/DrawCalloutLineFrm.h"
#include "effects/MagnifyingGlassExtendFrm.h"
#include "effects/SpotlightExtendFrm.h"
#include "tests/support/VirtualPen.h"
#include "tour/FunctionNavigationFrm.h"

namespace {

// The calls that reached the stand-ins of later work, in order (they trace themselves
// through the "vorn.notyetbuilt" category).
class Traces
{
public:
    static void install()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("vorn.notyetbuilt.debug=true"));
        previous = qInstallMessageHandler(&Traces::handle);
    }
    static QStringList take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        QStringList out;
        out.swap(lines);
        return out;
    }
    static QStringList peek()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (context.category && qstrcmp(context.category, "vorn.notyetbuilt") == 0) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.append(text);
            return;
        }
        previous(type, context, text);
    }
    static inline std::mutex mutex;
    static inline QStringList lines;
    static inline QtMessageHandler previous = nullptr;
};

QString hostOnlineLine()
{
    return QString::fromLatin1(CommandFrames::hostOnline().toHex(' ').toUpper());
}

QString executableDir()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// What the process looked like the moment the VornApp constructor returned.
struct ConstructionSnapshot
{
    QStringList traces;
    QStringList frames;
};

class Probe : public QObject
{
    Q_OBJECT

public:
    int hits = 0;

public slots:
    void slotHit() { ++hits; }
};

using Emitter = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(Emitter)

class TestVornApp : public QObject
{
    Q_OBJECT

public:
    explicit TestVornApp(ConstructionSnapshot snapshot)
        : atConstruction(std::move(snapshot))
    {
    }

private slots:
    void initTestCase();
    void init();

    void toolkitPreparedAsTheEntryFunctionDoes();
    void applicationFontFromResource();
    void onReadyRanOnceInsideTheConstructor();
    void accessorsAreStable_data();
    void accessorsAreStable();
    void overlaysCreatedHiddenAndSized_data();
    void overlaysCreatedHiddenAndSized();
    void tourWindowGetsTheScreenSize();
    void shownStateFollowsHiddenState_data();
    void shownStateFollowsHiddenState();
    void signalsReachTheirReceivers_data();
    void signalsReachTheirReceivers();
    void penReportsReachWindowBeforeDispatcher();
    void acknowledgementReachesCommandEngine();
    void deviceChangeRescans();
    void twinStaysHiddenOnOneScreen_data();
    void twinStaysHiddenOnOneScreen();
    void invokeWhenReady_data();
    void invokeWhenReady();

private:
    ConstructionSnapshot atConstruction;
};

void TestVornApp::initTestCase()
{
    // The test runner installs its own message handler: trace through it from now on.
    Traces::install();
}

void TestVornApp::init()
{
    QCoreApplication::processEvents();
    Traces::take();
}

void TestVornApp::toolkitPreparedAsTheEntryFunctionDoes()
{
    QCOMPARE(qgetenv("QT_AUTO_SCREEN_SCALE_FACTOR"), QByteArray("1"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("VornApp"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("VornApp"));

    // Non-ASCII file names reach the file system as UTF-8, as every other program
    // reads them.
    QCOMPARE(QTextCodec::codecForLocale()->name(), QByteArray("UTF-8"));
    const QString manual = QStringLiteral("使用说明书.pdf");
    QCOMPARE(QFile::encodeName(manual), manual.toUtf8());

    // Plug-ins come from the program's own directory, never from the working directory
    // (both hold a "plugins" folder here).
    const QStringList paths = QCoreApplication::libraryPaths();
    const QString own = QDir(executableDir() + QStringLiteral("/plugins")).canonicalPath();
    const QString workingDir = QDir(QDir::currentPath() + QStringLiteral("/plugins")).canonicalPath();
    QVERIFY(!own.isEmpty() && !workingDir.isEmpty() && own != workingDir);
    QVERIFY2(paths.contains(own), qPrintable(paths.join(QLatin1Char(' '))));
    QVERIFY2(!paths.contains(workingDir), qPrintable(paths.join(QLatin1Char(' '))));
}

void TestVornApp::applicationFontFromResource()
{
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/FZLTHJW.TTF"));
    if (id < 0)
        QSKIP("the font resource is not bundled into this build");
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QVERIFY(!families.isEmpty());
    QCOMPARE(QApplication::font().family(), families.first());
    QCOMPARE(QApplication::font().italic(), false);
}

void TestVornApp::onReadyRanOnceInsideTheConstructor()
{
    // onReady traces its unbuilt first and last steps; between them it opened the pen,
    // which answers every open with the host-online frame.
    const QStringList expected {
        QStringLiteral("VornMainFrm::onReady: sound, style sheet, tray icon"),
        QStringLiteral("WinHook::hookKeyBoard"),
        QStringLiteral("WinHook::hookDevice"),
        QStringLiteral("WinHook::setDpiAwareness"),
        QStringLiteral("VornMainFrm::onReady: home page"),
    };
    QCOMPARE(atConstruction.traces, expected);
    QCOMPARE(atConstruction.frames, QStringList { hostOnlineLine() });

    // The event loop adds no second run.
    QCoreApplication::processEvents();
    QCOMPARE(Traces::peek(), QStringList());
    QCOMPARE(VirtualPen::frames().count(hostOnlineLine()), 1);
}

void TestVornApp::accessorsAreStable_data()
{
    QTest::addColumn<int>("row");
    const char* names[] = { "mainFrm", "functionNavigationFrm", "magnifyingGlassFrm", "magnifyingGlassExtendFrm",
                            "spotLightFrm", "spotlightExtendFrm", "digitallaserFrm", "digitallaserExtendFrm",
                            "drawCalloutLineFrm", "blankScreenFrm", "commandEngine", "deviceDataResolverEngine",
                            "usbThread" };
    for (int i = 0; i < int(std::size(names)); ++i)
        QTest::newRow(names[i]) << i;
}

void TestVornApp::accessorsAreStable()
{
    QFETCH(int, row);
    const VornAppPrivate* r = static_cast<VornApp*>(qApp)->registry();
    struct Entry
    {
        std::function<QObject*()> accessor;
        QObject* field;
    };
    const Entry entries[] = {
        { [] { return mainFrm(); }, r->mainFrm },
        { [] { return functionNavigationFrm(); }, r->functionNavigationFrm },
        { [] { return magnifyingGlassFrm(); }, r->magnifyingGlassFrm },
        { [] { return magnifyingGlassExtendFrm(); }, r->magnifyingGlassExtendFrm },
        { [] { return spotLightFrm(); }, r->spotLightFrm },
        { [] { return spotlightExtendFrm(); }, r->spotlightExtendFrm },
        { [] { return digitallaserFrm(); }, r->digitallaserFrm },
        { [] { return digitallaserExtendFrm(); }, r->digitallaserExtendFrm },
        { [] { return drawCalloutLineFrm(); }, r->drawCalloutLineFrm },
        { [] { return blankScreenFrm(); }, r->blankScreenFrm },
        { [] { return commandEngine(); }, r->commandEngine },
        { [] { return deviceDataResolverEngine(); }, r->deviceDataResolverEngine },
        { [] { return usbThread(); }, r->usbThread },
    };
    const Entry& e = entries[row];
    QObject* first = e.accessor();
    QVERIFY(first);
    QCOMPARE(first, e.field);
    QCOMPARE(e.accessor(), first);
    QCOMPARE(first->parent(), nullptr);
    for (const Entry& other : entries)
        if (&other != &e)
            QVERIFY(other.field != first);
    QVERIFY(r->isReady);
    QCOMPARE(r->app, static_cast<VornApp*>(qApp));
}

void TestVornApp::overlaysCreatedHiddenAndSized_data()
{
    QTest::addColumn<LightTypeBase*>("overlay");
    QTest::newRow("magnifier") << static_cast<LightTypeBase*>(magnifyingGlassFrm());
    QTest::newRow("magnifier twin") << static_cast<LightTypeBase*>(magnifyingGlassExtendFrm());
    QTest::newRow("spotlight") << static_cast<LightTypeBase*>(spotLightFrm());
    QTest::newRow("spotlight twin") << static_cast<LightTypeBase*>(spotlightExtendFrm());
    QTest::newRow("laser") << static_cast<LightTypeBase*>(digitallaserFrm());
    QTest::newRow("laser twin") << static_cast<LightTypeBase*>(digitallaserExtendFrm());
    QTest::newRow("annotation") << static_cast<LightTypeBase*>(drawCalloutLineFrm());
    QTest::newRow("blank screen") << static_cast<LightTypeBase*>(blankScreenFrm());
}

void TestVornApp::overlaysCreatedHiddenAndSized()
{
    QFETCH(LightTypeBase*, overlay);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QVERIFY(overlay->isHidden());
    QVERIFY(overlay->isWindow());
    QCOMPARE(int(overlay->windowFlags()), 0x4081B);
    QVERIFY(overlay->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(!overlay->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(overlay->primaryWidth, screen.width());
    QCOMPARE(overlay->primaryHeight, screen.height());
    QCOMPARE(overlay->minimumSize(), screen);
    QCOMPARE(overlay->maximumSize(), screen);
    QVERIFY(mainFrm()->isHidden());
}

void TestVornApp::tourWindowGetsTheScreenSize()
{
    // The display is 1920 x 1080: the intro takes 0.562 x 0.56 of it, rounded.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080));
    QCOMPARE(functionNavigationFrm()->screenSize(), QSize(1920, 1080));
    QCOMPARE(functionNavigationFrm()->introSize(), QSize(1079, 605));
    QVERIFY(functionNavigationFrm()->isHidden());
}

void TestVornApp::shownStateFollowsHiddenState_data()
{
    QTest::addColumn<QWidget*>("overlay");
    QTest::addColumn<int>("query");
    QTest::newRow("magnifier") << static_cast<QWidget*>(magnifyingGlassFrm()) << 0;
    QTest::newRow("laser") << static_cast<QWidget*>(digitallaserFrm()) << 1;
    QTest::newRow("spotlight") << static_cast<QWidget*>(spotLightFrm()) << 2;
    QTest::newRow("annotation") << static_cast<QWidget*>(drawCalloutLineFrm()) << 3;
    QTest::newRow("blank screen") << static_cast<QWidget*>(blankScreenFrm()) << 4;
}

void TestVornApp::shownStateFollowsHiddenState()
{
    QFETCH(QWidget*, overlay);
    QFETCH(int, query);
    bool (*const queries[])() = { isMagnifyingGlassShown, isDigitallaserShown, isSpotLightShown,
                                  isDrawCalloutLineShown, isBlankScreenShown };
    const auto shown = queries[query];
    // Only the queried overlay changes: the other four stay reported hidden.
    const auto othersShown = [&] {
        int n = 0;
        for (auto q : queries)
            n += (q != shown && q());
        return n;
    };

    QVERIFY(!shown());
    overlay->show();
    QVERIFY(shown());
    QCOMPARE(othersShown(), 0);
    overlay->hide();
    QVERIFY(!shown());
    // The hidden flag is what counts, not whether the window is on screen yet.
    overlay->setHidden(false);
    QVERIFY(shown());
    overlay->setHidden(true);
    QVERIFY(!shown());
    QCOMPARE(othersShown(), 0);
}

void TestVornApp::signalsReachTheirReceivers_data()
{
    QTest::addColumn<Emitter>("emitSignal");
    QTest::addColumn<QStringList>("reached");
    DeviceDataResolverEngine* decoder = deviceDataResolverEngine();
    WinHook* hooks = WinHook::instance();
    const auto row = [](const char* name, Emitter e, QStringList r) { QTest::newRow(name) << e << r; };
    const QString main = QStringLiteral("VornMainFrm::");
    const QString dispatcher = QStringLiteral("ParsCustomButton::");

    // Two receivers: the main window is connected first and called first.
    row("2,4 sigPenPower", [=] { emit decoder->sigPenPower(true, 2); },
        { main + "slotPenPower", dispatcher + "slotPenPower" });
    row("3 sigBatteryLevel", [=] { emit decoder->sigBatteryLevel(3); }, { main + "slotBatteryLevel" });
    row("5 sigDotKeyHoldDown", [=] { emit decoder->sigDotKeyHoldDown(); }, { dispatcher + "slotDotKeyHoldDown" });
    row("6 sigClickOfLight", [=] { emit decoder->sigClickOfLight(); }, { dispatcher + "slotClickOfLight" });
    row("7 sigDoubleClickOfLight", [=] { emit decoder->sigDoubleClickOfLight(); },
        { dispatcher + "slotDoubleClickOfLight" });
    row("8 sigLightKeyRelease", [=] { emit decoder->sigLightKeyRelease(); }, { dispatcher + "slotLightKeyRelease" });
    row("9 sigBlankScreen", [=] { emit decoder->sigBlankScreen(); }, { dispatcher + "slotBlankScreen" });
    row("10 sigApertureAdjustment", [=] { emit decoder->sigApertureAdjustment(1); },
        { dispatcher + "slotApertureAdjustment" });
    row("11 sigKeyBoardCode_33_34", [=] { emit decoder->sigKeyBoardCode_33_34(34); },
        { dispatcher + "slotKeyBoardCode_33_34" });
    row("12 sigCustomButton", [=] { emit decoder->sigCustomButton(1, 1); }, { dispatcher + "slotCustomButton" });
    row("14 sigCtrl_Shift_Key", [=] { emit hooks->sigCtrl_Shift_Key(50); }, { dispatcher + "slotCtrl_Shift_Key" });
    row("15 sigKeyBoardCode", [=] { emit hooks->sigKeyBoardCode(65); }, { dispatcher + "slotSysKeyBoardCode" });
    row("17 sigWindowDeactivate", [=] { emit hooks->sigWindowDeactivate(); }, { main + "slotWindowDeactivate" });
    row("24 sigSysKeyBoardCodeText", [] { emit ParsCustomButton::instance()->sigSysKeyBoardCodeText("Ctrl"); },
        { main + "slotSysKeyBoardCodeText" });
    row("25 sigMatchingTheReply", [=] { emit decoder->sigMatchingTheReply(1, 1); },
        { main + "slotMatchingTheReply" });
    row("26 sigTimeoutMinute", [] { emit TimerManaged::instance()->sigTimeoutMinute(5); },
        { main + "slotTimeoutMinute" });
    // Signals that start-up leaves without a receiver.
    row("sigVibrationReply", [=] { emit decoder->sigVibrationReply(); }, {});
    row("sigFullscreen", [=] { emit decoder->sigFullscreen(1); }, {});
    row("hook sigKeyBoardCode_33_34", [=] { emit hooks->sigKeyBoardCode_33_34(33); }, {});
}

void TestVornApp::signalsReachTheirReceivers()
{
    QFETCH(Emitter, emitSignal);
    QFETCH(QStringList, reached);
    emitSignal();
    QCoreApplication::processEvents();
    QCOMPARE(Traces::take(), reached);
}

void TestVornApp::penReportsReachWindowBeforeDispatcher()
{
    // Through the real transport and decoder: queued calls in the main thread, in the
    // order of connection.
    QVERIFY(VirtualPen::command(QStringLiteral("online 2")));
    QTRY_COMPARE(Traces::peek().size(), 2);
    QCOMPARE(Traces::take(), (QStringList { "VornMainFrm::slotPenPower", "ParsCustomButton::slotPenPower" }));

    QVERIFY(VirtualPen::command(QStringLiteral("battery 4")));
    QTRY_COMPARE(Traces::peek(), QStringList { "VornMainFrm::slotBatteryLevel" });
}

void TestVornApp::acknowledgementReachesCommandEngine()
{
    // The pen acknowledges the mouse-speed command; only the acknowledgement, decoded
    // and handed to the command engine, lets the queued key-mapping command go out
    // (without it the engine would repeat mouse speed for seconds first).
    VirtualPen::clearFrames();
    QVERIFY(VirtualPen::command(QStringLiteral("ack on")));
    const QByteArray speed = CommandFrames::mouseSpeed(5);
    const QByteArray mapping = CommandFrames::keyMapping(0, 1, 2, 3);
    commandEngine()->slotWriteDataToDevice(speed);
    commandEngine()->slotWriteDataToDevice(mapping);
    QVERIFY(VirtualPen::waitForFrames(2));
    const QStringList expected { QString::fromLatin1(speed.toHex(' ').toUpper()),
                                 QString::fromLatin1(mapping.toHex(' ').toUpper()) };
    QCOMPARE(VirtualPen::frames().mid(0, 2), expected);
}

void TestVornApp::deviceChangeRescans()
{
    // Unplugging the open receiver closes the transport (its link-lost frame reaches the
    // main window); the device-change signal makes it scan and open the receiver again.
    QVERIFY(VirtualPen::command(QStringLiteral("unplug receiver")));
    QTRY_VERIFY(Traces::peek().contains(QStringLiteral("VornMainFrm::slotPenPower")));
    VirtualPen::clearFrames();
    QVERIFY(VirtualPen::command(QStringLiteral("plug receiver")));
    QCOMPARE(VirtualPen::frames(), QStringList());

    emit WinHook::instance()->sigDbt_DevNodes();
    QCOMPARE(VirtualPen::frames(), QStringList { hostOnlineLine() });
}

void TestVornApp::twinStaysHiddenOnOneScreen_data()
{
    QTest::addColumn<LightTypeBase*>("primary");
    QTest::addColumn<QWidget*>("twin");
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("laser") << static_cast<LightTypeBase*>(digitallaserFrm())
                           << static_cast<QWidget*>(digitallaserExtendFrm()) << QByteArray("sigRunImageTool(bool)");
    QTest::newRow("spotlight") << static_cast<LightTypeBase*>(spotLightFrm())
                               << static_cast<QWidget*>(spotlightExtendFrm()) << QByteArray("sigRunImageTool(bool)");
    QTest::newRow("magnifier") << static_cast<LightTypeBase*>(magnifyingGlassFrm())
                               << static_cast<QWidget*>(magnifyingGlassExtendFrm())
                               << QByteArray("sigRunImageTool(bool,QPixmap)");
}

void TestVornApp::twinStaysHiddenOnOneScreen()
{
    QFETCH(LightTypeBase*, primary);
    QFETCH(QWidget*, twin);
    QFETCH(QByteArray, signal);
    QCOMPARE(QGuiApplication::screens().size(), 1);
    // An earlier test may have shown and hidden this overlay: wait until the server has
    // unmapped it, so that waiting for its exposure below means something.
    QTRY_VERIFY(!primary->windowHandle() || !primary->windowHandle()->isExposed());
    const QMetaObject* meta = primary->metaObject();
    QSignalSpy told(primary, meta->method(meta->indexOfSignal(signal.constData())));
    QVERIFY(told.isValid());

    primary->slotRunImageTool(true);
    QVERIFY(!primary->isHidden());
    QVERIFY(twin->isHidden());
    QVERIFY(QTest::qWaitForWindowExposed(primary));
    // Switching on a shown overlay tells the twin nothing new.
    primary->slotRunImageTool(true);
    primary->slotRunImageTool(false);
    QVERIFY(primary->isHidden());
    QVERIFY(twin->isHidden());
    // Off again on a hidden overlay: harmless, no signal.
    primary->slotRunImageTool(false);
    QCOMPARE(told.size(), 2);
    QCOMPARE(told.at(0).at(0).toBool(), true);
    QCOMPARE(told.at(1).at(0).toBool(), false);
}

void TestVornApp::invokeWhenReady_data()
{
    QTest::addColumn<QByteArray>("member");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("callsAtOnce");
    QTest::addColumn<int>("callsAfterEvents");
    QTest::addColumn<int>("callsAfterReadySignal");
    const int automatic = Qt::AutoConnection, queued = Qt::QueuedConnection;
    QTest::newRow("ready: now") << QByteArray("slotHit()") << true << automatic << 1 << 1 << 1;
    QTest::newRow("ready: signature normalised") << QByteArray(" slotHit ( ) ") << true << automatic << 1 << 1 << 1;
    QTest::newRow("ready: queued") << QByteArray("slotHit()") << true << queued << 0 << 1 << 1;
    QTest::newRow("ready: no such method") << QByteArray("slotMiss()") << true << automatic << 0 << 0 << 0;
    QTest::newRow("not ready: on ready()") << QByteArray("slotHit()") << false << automatic << 0 << 0 << 1;
    QTest::newRow("not ready: no such method") << QByteArray("slotMiss()") << false << automatic << 0 << 0 << 0;
}

void TestVornApp::invokeWhenReady()
{
    QFETCH(QByteArray, member);
    QFETCH(bool, ready);
    QFETCH(int, type);
    QFETCH(int, callsAtOnce);
    QFETCH(int, callsAfterEvents);
    QFETCH(int, callsAfterReadySignal);
    auto* app = static_cast<VornApp*>(qApp);
    VornAppPrivate* record = app->registry();
    Probe probe;

    record->isReady = ready;
    app->invokeWhenReady(&probe, member.constData(), Qt::ConnectionType(type));
    record->isReady = true;
    QCOMPARE(probe.hits, callsAtOnce);
    QCoreApplication::processEvents();
    QCOMPARE(probe.hits, callsAfterEvents);
    QVERIFY(QMetaObject::invokeMethod(app, "ready", Qt::DirectConnection));
    QCoreApplication::processEvents();
    QCOMPARE(probe.hits, callsAfterReadySignal);
    // The main window is not connected to ready(): it ran once, at construction.
    QCOMPARE(Traces::take(), QStringList());
}

int main(int argc, char** argv)
{
    // Both the working directory (the test's home) and the program's directory hold a
    // "plugins" folder: only the second may reach the plug-in path.
    QDir().mkpath(QStringLiteral("plugins"));
    QDir().mkpath(executableDir() + QStringLiteral("/plugins"));
    addApplicationPluginPath();
    prepareToolkit();
    Traces::install();
    if (!VirtualPen::command(QStringLiteral("plug receiver")))
        qFatal("the virtual pen did not plug its receiver");

    VornApp app(argc, argv);
    ConstructionSnapshot snapshot { Traces::take(), VirtualPen::frames() };
    TestVornApp test(std::move(snapshot));
    return QTest::qExec(&test, argc, argv);
}

#include "TestVornApp.moc"
