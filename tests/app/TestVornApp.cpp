// Start-up in process: the application object as the entry function builds it, on a
// virtual pen with the receiver plugged in before start-up.

#include <atomic>
#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>
#include <QWindow>

#include "actions/ParsCustomButton.h"
#include "actions/TimerManaged.h"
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
#include "effects/OverlayShown.h"
#include "effects/SpotlightExtendFrm.h"
#include "hooks/WinHook.h"
#include "tests/testlib/AppTestMain.h"
#include "tests/testlib/TourSeen.h"
#include "tests/testlib/VirtualPen.h"
#include "tour/FunctionNavigationFrm.h"

namespace {

// Queued calls delivered in the main thread to the watched objects, by name, in order of
// delivery: how signals emitted on the device link's threads reach their receivers,
// whatever the receivers then do.
class QueuedCalls : public QObject
{
public:
    explicit QueuedCalls(QMap<QObject*, QString> watched)
        : names(std::move(watched))
    {
        qApp->installEventFilter(this);
    }
    ~QueuedCalls() override { qApp->removeEventFilter(this); }

    QStringList receivers;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall && names.contains(target))
            receivers.append(names.value(target));
        return false;
    }

private:
    QMap<QObject*, QString> names;
};

QString hostOnlineLine() { return QString::fromLatin1(CommandFrames::hostOnline().toHex(' ').toUpper()); }

QString executableDir()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// What the process looked like the moment the VornApp constructor returned.
struct ConstructionSnapshot
{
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

// Whether one start-up connection exists exactly (sender, signal, receiver, slot); the
// probe disconnects it and connects it again.
using ConnectionProbe = std::function<bool()>;

template <typename Sender, typename Signal, typename Receiver, typename Slot>
ConnectionProbe probe(Sender* sender, Signal signal, Receiver* receiver, Slot slot)
{
    return [=] {
        if (!QObject::disconnect(sender, signal, receiver, slot))
            return false;
        QObject::connect(sender, signal, receiver, slot);
        return true;
    };
}

QByteArray report(const char* hex) { return QByteArray::fromHex(hex); }

} // namespace

Q_DECLARE_METATYPE(ConnectionProbe)

class TestVornApp : public QObject
{
    Q_OBJECT

public:
    explicit TestVornApp(ConstructionSnapshot snapshot)
        : atConstruction(std::move(snapshot))
    { }

private slots:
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
    void reportsReachTheirReceivers_data();
    void reportsReachTheirReceivers();
    void acknowledgementReachesCommandEngine();
    void deviceChangeRescans();
    void twinStaysHiddenOnOneScreen_data();
    void twinStaysHiddenOnOneScreen();
    void invokeWhenReady_data();
    void invokeWhenReady();
    // Last: probing reconnects, which puts a signal's receivers in a new order.
    void connectionsAreExact_data();
    void connectionsAreExact();

private:
    ConstructionSnapshot atConstruction;
};

void TestVornApp::init() { QCoreApplication::processEvents(); }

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
    // Registering the bundled font once more gives its family: the one start-up made the
    // application's font.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/FZLTHJW.TTF"));
    QVERIFY(id >= 0);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QVERIFY(!families.isEmpty());
    QCOMPARE(QApplication::font().family(), families.first());
    QCOMPARE(QApplication::font().italic(), false);
}

void TestVornApp::onReadyRanOnceInsideTheConstructor()
{
    // onReady opens the pen, which answers every open with the host-online frame: once,
    // before the constructor returned, and the event loop adds no second run.
    QCOMPARE(atConstruction.frames, QStringList { hostOnlineLine() });
    QCoreApplication::processEvents();
    QCOMPARE(VirtualPen::frames().count(hostOnlineLine()), 1);
}

void TestVornApp::accessorsAreStable_data()
{
    QTest::addColumn<int>("row");
    const char* names[] = { "mainFrm",
                            "functionNavigationFrm",
                            "magnifyingGlassFrm",
                            "magnifyingGlassExtendFrm",
                            "spotLightFrm",
                            "spotlightExtendFrm",
                            "digitallaserFrm",
                            "digitallaserExtendFrm",
                            "drawCalloutLineFrm",
                            "blankScreenFrm",
                            "commandEngine",
                            "deviceDataResolverEngine",
                            "usbThread" };
    for (int i = 0; i < int(std::size(names)); ++i)
        QTest::newRow(names[i]) << i;
}

void TestVornApp::accessorsAreStable()
{
    QFETCH(int, row);
    const VornAppPrivate* r = static_cast<VornApp*>(qApp)->record();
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
    QCOMPARE(int(overlay->windowFlags()), 0x240C1B); // with X11BypassWindowManagerHint, WindowDoesNotAcceptFocus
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
    bool (*const queries[])() = { isMagnifyingGlassShown, isDigitallaserShown, isSpotLightShown, isDrawCalloutLineShown,
                                  isBlankScreenShown };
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

void TestVornApp::reportsReachTheirReceivers_data()
{
    QTest::addColumn<QByteArray>("penReport");
    QTest::addColumn<QStringList>("reached");
    const QString main = QStringLiteral("main window"), dispatcher = QStringLiteral("dispatcher");
    // Two receivers of one signal: the main window is connected first and called first.
    QTest::newRow("2,4 pen on line") << report("BAA4B002001100") << QStringList { main, dispatcher };
    QTest::newRow("2,4 pen off line") << report("BAA4B00002FF00") << QStringList { main, dispatcher };
    QTest::newRow("3 battery") << report("BAA4B100000400") << QStringList { main };
    QTest::newRow("5 laser held") << report("BAA4F100000100") << QStringList { dispatcher };
    QTest::newRow("6 laser click") << report("BAA4F500000000") << QStringList { dispatcher };
    QTest::newRow("7 laser double click") << report("BAA4F300000100") << QStringList { dispatcher };
    QTest::newRow("8 laser released") << report("BAA4F100000000") << QStringList { dispatcher };
    QTest::newRow("9 blank screen") << report("BAA4B700000000") << QStringList { dispatcher };
    QTest::newRow("10 aperture") << report("BAA4F400000100") << QStringList { dispatcher };
    QTest::newRow("11 page up") << report("BAA4F700000000") << QStringList { dispatcher };
    QTest::newRow("11 page down") << report("BAA4F800000000") << QStringList { dispatcher };
    QTest::newRow("12 mark key") << report("BAA4F200000101") << QStringList { dispatcher };
    QTest::newRow("25 pairing reply") << report("BAA4C200010100") << QStringList { main };
    // Decoded, but start-up gives them no receiver.
    QTest::newRow("vibration reply") << report("BAA4B200000100") << QStringList();
    QTest::newRow("fullscreen") << report("BAA4B300000100") << QStringList();
}

void TestVornApp::reportsReachTheirReceivers()
{
    QFETCH(QByteArray, penReport);
    QFETCH(QStringList, reached);
    QueuedCalls calls({ { deviceDataResolverEngine(), QStringLiteral("decoder") },
                        { mainFrm(), QStringLiteral("main window") },
                        { ParsCustomButton::instance(), QStringLiteral("dispatcher") } });

    // Through the real transport (row 1) and decoder. Reports are decoded in order, so
    // once the battery report behind it has reached the main window, everything the
    // first one caused has arrived too. (The decoder also sees the pen's answers to
    // commands the main window may send.)
    QVERIFY(VirtualPen::send(penReport));
    QVERIFY(VirtualPen::send(report("BAA4B100000500")));
    const auto decoded = [&] {
        QStringList out = calls.receivers;
        out.removeAll(QStringLiteral("decoder"));
        return out;
    };
    QTRY_VERIFY2(decoded().size() > reached.size(), qPrintable(calls.receivers.join(QStringLiteral(", "))));
    // Row 1 is direct: the reading thread hands each report to the decoder itself, never
    // through a queued call in the main thread.
    QCOMPARE(calls.receivers.count(QStringLiteral("decoder")), 0);
    QCOMPARE(decoded(), reached + QStringList { QStringLiteral("main window") });
}

void TestVornApp::acknowledgementReachesCommandEngine()
{
    // The pen acknowledges the mouse-speed command; only the acknowledgement, decoded
    // and handed to the command engine, lets the queued key-mapping command go out
    // (without it the engine would repeat mouse speed for seconds first).
    QVERIFY(VirtualPen::command(QStringLiteral("ack on")));
    commandEngine()->slotWriteDataToDevice(CommandFrames::clearQueueMarker());
    VirtualPen::clearFrames();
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
    // Unplugging the open receiver closes the transport, which then publishes its
    // link-lost frame; the device-change signal makes it scan and open the receiver again.
    {
        // Counted on the reading thread, where row 1 hands it to the decoder (shared, so
        // that a call under way as the counter is disconnected still finds it).
        const auto linkLost = std::make_shared<std::atomic<int>>(0);
        const QMetaObject::Connection counting = QObject::connect(
            usbThread(), &VornUSBThread::sigReceiveUSBData, usbThread(),
            [linkLost](const QByteArray& frame) {
                if (frame == CommandFrames::linkLost())
                    ++*linkLost;
            },
            Qt::DirectConnection);
        QVERIFY(VirtualPen::command(QStringLiteral("unplug receiver")));
        QTRY_COMPARE(linkLost->load(), 1);
        QObject::disconnect(counting);
    }
    // The device hook may announce the new node itself before the signal below: either way
    // the receiver is opened once and greeted once.
    VirtualPen::clearFrames();
    QVERIFY(VirtualPen::command(QStringLiteral("plug receiver")));
    emit WinHook::instance()->sigDbt_DevNodes();
    QTRY_COMPARE(VirtualPen::frames(), QStringList { hostOnlineLine() });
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
    VornAppPrivate* record = app->record();
    Probe probe;
    const int opened = VirtualPen::frames().count(hostOnlineLine());

    record->isReady = ready;
    app->invokeWhenReady(&probe, member.constData(), Qt::ConnectionType(type));
    record->isReady = true;
    QCOMPARE(probe.hits, callsAtOnce);
    QCoreApplication::processEvents();
    QCOMPARE(probe.hits, callsAfterEvents);
    QVERIFY(QMetaObject::invokeMethod(app, "ready", Qt::DirectConnection));
    QCoreApplication::processEvents();
    QCOMPARE(probe.hits, callsAfterReadySignal);
    // The main window's onReady is not connected to ready(): it ran once, at construction.
    QCOMPARE(VirtualPen::frames().count(hostOnlineLine()), opened);
}

void TestVornApp::connectionsAreExact_data()
{
    QTest::addColumn<ConnectionProbe>("exists");
    using Decoder = DeviceDataResolverEngine;
    Decoder* decoder = deviceDataResolverEngine();
    VornMainFrm* main = mainFrm();
    ParsCustomButton* dispatcher = ParsCustomButton::instance();
    WinHook* hooks = WinHook::instance();
    const auto row = [](const char* name, ConnectionProbe p) { QTest::newRow(name) << p; };

    row("1", probe(usbThread(), &VornUSBThread::sigReceiveUSBData, decoder, &Decoder::slotRecievedData));
    row("2", probe(decoder, &Decoder::sigPenPower, main, &VornMainFrm::slotPenPower));
    row("3", probe(decoder, &Decoder::sigBatteryLevel, main, &VornMainFrm::slotBatteryLevel));
    row("4", probe(decoder, &Decoder::sigPenPower, dispatcher, &ParsCustomButton::slotPenPower));
    row("5", probe(decoder, &Decoder::sigDotKeyHoldDown, dispatcher, &ParsCustomButton::slotDotKeyHoldDown));
    row("6", probe(decoder, &Decoder::sigClickOfLight, dispatcher, &ParsCustomButton::slotClickOfLight));
    row("7", probe(decoder, &Decoder::sigDoubleClickOfLight, dispatcher, &ParsCustomButton::slotDoubleClickOfLight));
    row("8", probe(decoder, &Decoder::sigLightKeyRelease, dispatcher, &ParsCustomButton::slotLightKeyRelease));
    row("9", probe(decoder, &Decoder::sigBlankScreen, dispatcher, &ParsCustomButton::slotBlankScreen));
    row("10", probe(decoder, &Decoder::sigApertureAdjustment, dispatcher, &ParsCustomButton::slotApertureAdjustment));
    row("11", probe(decoder, &Decoder::sigKeyBoardCode_33_34, dispatcher, &ParsCustomButton::slotKeyBoardCode_33_34));
    row("12", probe(decoder, &Decoder::sigCustomButton, dispatcher, &ParsCustomButton::slotCustomButton));
    row("13", probe(decoder, &Decoder::sigCancelTimeout, commandEngine(), &CommandEngine::cancelTimeout));
    row("14", probe(hooks, &WinHook::sigCtrl_Shift_Key, dispatcher, &ParsCustomButton::slotCtrl_Shift_Key));
    row("15", probe(hooks, &WinHook::sigKeyBoardCode, dispatcher, &ParsCustomButton::slotSysKeyBoardCode));
    row("15b", probe(hooks, &WinHook::sigKeyBoardCode, drawCalloutLineFrm(), &DrawCalloutLineFrm::slotSysKeyBoardCode));
    row("16", probe(hooks, &WinHook::sigDbt_DevNodes, usbThread(), &VornUSBThread::slotDbt_DevNodes));
    row("17", probe(hooks, &WinHook::sigWindowDeactivate, main, &VornMainFrm::slotWindowDeactivate));
    row("18",
        probe(spotLightFrm(), &SpotLightFrm::sigRunImageTool, spotlightExtendFrm(),
              &SpotlightExtendFrm::slotRunImageTool));
    row("19",
        probe(spotlightExtendFrm(), &SpotlightExtendFrm::sigRunImageTool, spotLightFrm(),
              &SpotLightFrm::slotRunImageTool));
    row("20",
        probe(magnifyingGlassFrm(), &MagnifyingGlassFrm::sigRunImageTool, magnifyingGlassExtendFrm(),
              &MagnifyingGlassExtendFrm::slotRunImageTool));
    row("21",
        probe(magnifyingGlassExtendFrm(), &MagnifyingGlassExtendFrm::sigRunImageTool, magnifyingGlassFrm(),
              &MagnifyingGlassFrm::slotRunImageTool));
    row("22",
        probe(digitallaserFrm(), &DigitallaserFrm::sigRunImageTool, digitallaserExtendFrm(),
              &DigitallaserExtendFrm::slotRunImageTool));
    row("23",
        probe(digitallaserExtendFrm(), &DigitallaserExtendFrm::sigRunImageTool, digitallaserFrm(),
              &DigitallaserFrm::slotRunImageTool));
    row("24",
        probe(dispatcher, &ParsCustomButton::sigSysKeyBoardCodeText, main, &VornMainFrm::slotSysKeyBoardCodeText));
    row("25", probe(decoder, &Decoder::sigMatchingTheReply, main, &VornMainFrm::slotMatchingTheReply));
    row("26", probe(TimerManaged::instance(), &TimerManaged::sigTimeoutMinute, main, &VornMainFrm::slotTimeoutMinute));
    // A slot that start-up does not use for that signal is not connected to it.
    row("no: double click to single-click slot", [=] {
        return !probe(decoder, &Decoder::sigDoubleClickOfLight, dispatcher, &ParsCustomButton::slotClickOfLight)();
    });
}

void TestVornApp::connectionsAreExact()
{
    QFETCH(ConnectionProbe, exists);
    QVERIFY(exists());
}

int main(int argc, char** argv)
{
    return runWithApplication(
        argc, argv,
        // Made once the application is built: the frames written while it was built.
        [] { return static_cast<QObject*>(new TestVornApp(ConstructionSnapshot { VirtualPen::frames() })); },
        [] {
            // Both the working directory (the test's home) and the program's directory hold a
            // "plugins" folder: only the second may reach the plug-in path.
            QDir().mkpath(QStringLiteral("plugins"));
            QDir().mkpath(executableDir() + QStringLiteral("/plugins"));
            addApplicationPluginPath();
            markTourSeen();
        });
}

#include "TestVornApp.moc"
