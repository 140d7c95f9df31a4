// The guided tour in the running application on the virtual pen: the pen's reports go
// through the transport and the decoder to the tour window, as they do for a user. The
// tour's timer runs on the test's own time; the dispatcher, which sees the same events,
// injects into a recording injector.

#include <QLabel>
#include <QMovie>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "app/Registry.h"
#include "device/DeviceDataResolverEngine.h"
#include "settings/ConfigTypes.h"
#include "settings/ReadConfig.h"
#include "tests/actions/DispatcherHarness.h"
#include "tests/actions/ManualTimerSource.h"
#include "tests/testlib/VirtualPen.h"
#include "tour/FunctionNavigationFrm.h"
#include "tour/FunctionNavigationFrmPrivate.h"

namespace {

// The pen's buttons as the tour hears them.
enum class Pen { PageUp, PageDown, LaserRelease, DoubleClick, EraseClick, EraseHeld, MarkClick, Aperture };

QByteArray reportOf(Pen event)
{
    switch (event) {
    case Pen::PageUp: return QByteArray::fromHex("BAA4F700000000");
    case Pen::PageDown: return QByteArray::fromHex("BAA4F800000000");
    case Pen::LaserRelease: return QByteArray::fromHex("BAA4F100000000");
    case Pen::DoubleClick: return QByteArray::fromHex("BAA4F300000100");
    case Pen::EraseClick: return QByteArray::fromHex("BAA4F200000201");
    case Pen::EraseHeld: return QByteArray::fromHex("BAA4F200000202");
    case Pen::MarkClick: return QByteArray::fromHex("BAA4F200000101");
    case Pen::Aperture: return QByteArray::fromHex("BAA4F400000100");
    }
    return QByteArray();
}

// Watches the decoder signal that a report of event raises.
std::unique_ptr<QSignalSpy> spyFor(Pen event)
{
    using Decoder = DeviceDataResolverEngine;
    Decoder* decoder = deviceDataResolverEngine();
    switch (event) {
    case Pen::PageUp:
    case Pen::PageDown: return std::make_unique<QSignalSpy>(decoder, &Decoder::sigKeyBoardCode_33_34);
    case Pen::LaserRelease: return std::make_unique<QSignalSpy>(decoder, &Decoder::sigLightKeyRelease);
    case Pen::DoubleClick: return std::make_unique<QSignalSpy>(decoder, &Decoder::sigDoubleClickOfLight);
    case Pen::EraseClick:
    case Pen::EraseHeld:
    case Pen::MarkClick: return std::make_unique<QSignalSpy>(decoder, &Decoder::sigCustomButton);
    case Pen::Aperture: return std::make_unique<QSignalSpy>(decoder, &Decoder::sigApertureAdjustment);
    }
    return nullptr;
}

// Counts the tour window's paints: every slot of the tour ends with one.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

using Record = FunctionNavigationFrmPrivate;

} // namespace

Q_DECLARE_METATYPE(Pen)

class TestFunctionNavigationFrm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void windowAsCreated();
    void introWindowCentredOnTheScreen();
    void logoModelPageAndBlinking();
    void transitions_data();
    void transitions();
    void pageDownGoesFullScreenAndThePenSlidesUp();
    void walkedWithoutPaints();
    void penOffLineShowsTheReceiverPage();
    void penBackOnLineReplaysTheWholeLogo();
    void startingWhileRunningDoesNothing();
    void closeCrossHitArea_data();
    void closeCrossHitArea();
    void closingByTheCrossCountsTheTourAsSeen_data();
    void closingByTheCrossCountsTheTourAsSeen();
    void lastPageReplayAndCloseButtons();
    void startingAfterClosingBeginsWithTheLogo();
    void startingWithNoPenShowsTheReceiverPageNotAnOldLogo();
    void aLogoThatCannotBeReadCountsAsPlayed();

private:
    // Sends the report of event and returns once the tour has had it.
    void press(Pen event);
    void advance(qint64 ms) { timers.advance(tour, ms); }
    // The tour shown and running on a pen of model 1, in state at the given window size,
    // the timer as arriving in that state leaves it.
    void enter(int state, bool fullScreen = true);
    // The logo plays to its last frame.
    void endLogo();
    bool timerRunning() const { return d->timer->isActive(); }
    void clickAt(const QPoint& point) { QTest::mouseClick(tour, Qt::LeftButton, Qt::NoModifier, point); }
    QPoint crossCentre() const { return QPoint(tour->width() - 34, 34); }

    FunctionNavigationFrm* tour = nullptr;
    Record* d = nullptr;
    std::unique_ptr<DispatcherHarness> harness;
    ManualTimerSource timers;
    std::unique_ptr<PaintCounter> paintCounter;
};

void TestFunctionNavigationFrm::initTestCase()
{
    harness = std::make_unique<DispatcherHarness>();
    tour = functionNavigationFrm();
    d = tour->record();
    d->useTimer(timers.createTimer());
    paintCounter = std::make_unique<PaintCounter>(tour);
    QVERIFY(VirtualPen::command(QStringLiteral("online 1")));
    QTRY_VERIFY(d->penOn);
}

void TestFunctionNavigationFrm::init()
{
    harness->reset();
    if (d->timer->isActive())
        d->timer->stop();
    d->apertureAdjusted = false;
    // The pen is on line as a 73410 at the start of each test.
    if (!d->penOn || d->model != 1) {
        QVERIFY(VirtualPen::command(QStringLiteral("online 1")));
        QTRY_VERIFY(d->penOn && d->model == 1);
    }
}

void TestFunctionNavigationFrm::press(Pen event)
{
    const std::unique_ptr<QSignalSpy> spy = spyFor(event);
    QVERIFY(VirtualPen::send(reportOf(event)));
    QTRY_COMPARE(spy->count(), 1);
    // The spy was connected last: the tour's queued call is posted by now.
    QCoreApplication::processEvents();
}

void TestFunctionNavigationFrm::enter(int state, bool fullScreen)
{
    if (!d->running)
        tour->startTour();
    if (fullScreen) {
        tour->setFixedSize(tour->screenSize());
        tour->move(0, 0);
    } else {
        d->toIntroWindow();
    }
    d->logoLabel->hide();
    QVERIFY(QTest::qWaitForWindowExposed(tour));
    d->apertureAdjusted = false;
    d->enterPage(state);
    tour->repaint();
}

void TestFunctionNavigationFrm::endLogo()
{
    // A GIF cannot jump to a frame; played a hundred times as fast, it reaches its last
    // frame at once.
    QMovie* movie = d->logoMovie;
    movie->setSpeed(10000);
    QTRY_VERIFY(timerRunning());
    movie->setSpeed(100);
    QCOMPARE(movie->state(), QMovie::NotRunning);
    QCOMPARE(movie->currentFrameNumber(), movie->frameCount() - 1);
}

void TestFunctionNavigationFrm::windowAsCreated()
{
    QCOMPARE(tour->objectName(), QStringLiteral("FunctionNavigationFrm"));
    QCOMPARE(tour->windowTitle(), QStringLiteral("功能导览"));
    QCOMPARE(int(tour->windowFlags()), 0x4081B);
    QVERIFY(tour->isWindow());
    QVERIFY(!tour->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(d->logoMovie->fileName(), QStringLiteral(":/TutorialsImags/VornLogo.gif"));
    QCOMPARE(d->logoMovie->scaledSize(), QSize(1079, 605));
    QCOMPARE(d->logoLabel->size(), QSize(1079, 605));
}

void TestFunctionNavigationFrm::introWindowCentredOnTheScreen()
{
    if (d->running)
        clickAt(crossCentre());
    tour->startTour();
    QVERIFY(QTest::qWaitForWindowExposed(tour));
    QCOMPARE(tour->geometry(), QRect(421, 238, 1079, 605));
    // Where the X server has the window, not only what the toolkit asked for.
    QTRY_COMPARE(tour->windowHandle()->geometry(), QRect(421, 238, 1079, 605));
    QVERIFY(d->logoLabel->isVisible());
}

void TestFunctionNavigationFrm::logoModelPageAndBlinking()
{
    if (d->running)
        clickAt(crossCentre());
    tour->startTour();
    // The first paint on the screen starts the logo.
    QTRY_COMPARE(d->state, int(Record::Logo));
    endLogo();

    // The logo's last frame stays 3 s, the model page 2 s, then the start page blinks
    // every half second.
    advance(2999);
    QCOMPARE(d->state, int(Record::Logo));
    QVERIFY(d->logoLabel->isVisible());
    advance(1);
    QCOMPARE(d->state, int(Record::ModelPage));
    QVERIFY(!d->logoLabel->isVisible());
    advance(1999);
    QCOMPARE(d->state, int(Record::ModelPage));
    advance(1);
    QCOMPARE(d->state, 2);
    advance(499);
    QCOMPARE(d->state, 2);
    advance(1);
    QCOMPARE(d->state, 3);
    advance(500);
    QCOMPARE(d->state, 2);

    // Page keys during the logo or the model page do nothing.
    for (int state : { int(Record::Logo), int(Record::ModelPage) }) {
        d->state = state;
        press(Pen::PageDown);
        QCOMPARE(d->state, state);
    }
}

void TestFunctionNavigationFrm::transitions_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("apertureEvents");
    QTest::addColumn<Pen>("event");
    QTest::addColumn<int>("to");
    // ms from the event to the timer's next tick, the page having run 300 ms; 0: stopped.
    QTest::addColumn<int>("nextTickMs");
    // The current effect afterwards; -1: not the tour's business.
    QTest::addColumn<int>("effect");

    const int none = -1;
    QTest::newRow("start page, page down") << 2 << 0 << Pen::PageDown << 4 << 10 << none;
    QTest::newRow("start page lit, page down") << 3 << 0 << Pen::PageDown << 4 << 10 << none;
    QTest::newRow("start page, page up") << 2 << 0 << Pen::PageUp << 2 << 200 << none;
    QTest::newRow("next page, page down") << 6 << 0 << Pen::PageDown << 8 << 500 << none;
    QTest::newRow("next page lit, page down") << 7 << 0 << Pen::PageDown << 8 << 500 << none;
    QTest::newRow("next page, page up") << 6 << 0 << Pen::PageUp << 6 << 200 << none;
    QTest::newRow("previous page, page up") << 8 << 0 << Pen::PageUp << 10 << 500 << int(DigitalLaser);
    QTest::newRow("previous page lit, page up") << 9 << 0 << Pen::PageUp << 10 << 500 << int(DigitalLaser);
    QTest::newRow("previous page, page down") << 8 << 0 << Pen::PageDown << 8 << 200 << none;
    QTest::newRow("laser, released") << 10 << 0 << Pen::LaserRelease << 12 << 500 << int(DigitalLaser);
    QTest::newRow("laser lit, released") << 11 << 0 << Pen::LaserRelease << 12 << 500 << int(DigitalLaser);
    QTest::newRow("laser, page down") << 10 << 0 << Pen::PageDown << 10 << 200 << int(DigitalLaser);
    QTest::newRow("shrink, released unchanged") << 12 << 0 << Pen::LaserRelease << 12 << 200 << int(DigitalLaser);
    QTest::newRow("shrink, resized and released") << 12 << 1 << Pen::LaserRelease << 14 << 500 << int(DigitalLaser);
    QTest::newRow("shrink lit, resized and released") << 13 << 2 << Pen::LaserRelease << 14 << 500 << int(DigitalLaser);
    QTest::newRow("enlarge, released unchanged") << 14 << 0 << Pen::LaserRelease << 14 << 200 << int(DigitalLaser);
    QTest::newRow("enlarge, resized and released") << 14 << 1 << Pen::LaserRelease << 16 << 500 << int(DigitalLaser);
    QTest::newRow("enlarge lit, resized and released")
        << 15 << 1 << Pen::LaserRelease << 16 << 500 << int(DigitalLaser);
    QTest::newRow("to spotlight, released") << 16 << 0 << Pen::LaserRelease << 16 << 200 << int(DigitalLaser);
    // The blinking goes on; the effect is the dispatcher's choice for this double click.
    QTest::newRow("to spotlight, double click") << 16 << 0 << Pen::DoubleClick << 18 << 200 << int(SpotLight);
    QTest::newRow("to spotlight lit, double click") << 17 << 0 << Pen::DoubleClick << 18 << 200 << int(SpotLight);
    QTest::newRow("spotlight, double click") << 18 << 0 << Pen::DoubleClick << 18 << 200 << none;
    QTest::newRow("spotlight, released") << 18 << 0 << Pen::LaserRelease << 20 << 500 << int(SpotLight);
    QTest::newRow("spotlight lit, released") << 19 << 0 << Pen::LaserRelease << 20 << 500 << int(SpotLight);
    QTest::newRow("to magnifier, double click") << 20 << 0 << Pen::DoubleClick << 22 << 200 << int(MagnifyingGlass);
    QTest::newRow("to magnifier lit, double click") << 21 << 0 << Pen::DoubleClick << 22 << 200 << int(MagnifyingGlass);
    QTest::newRow("to magnifier, released") << 20 << 0 << Pen::LaserRelease << 20 << 200 << int(SpotLight);
    QTest::newRow("magnifier, released") << 22 << 0 << Pen::LaserRelease << 24 << 500 << none;
    QTest::newRow("magnifier lit, released") << 23 << 0 << Pen::LaserRelease << 24 << 500 << none;
    QTest::newRow("magnifier next page, page down") << 24 << 0 << Pen::PageDown << 26 << 500 << none;
    QTest::newRow("magnifier next page lit, page down") << 25 << 0 << Pen::PageDown << 26 << 500 << none;
    QTest::newRow("magnifier next page, page up") << 24 << 0 << Pen::PageUp << 24 << 200 << none;
    QTest::newRow("keys, erase click") << 26 << 0 << Pen::EraseClick << 28 << 0 << none;
    QTest::newRow("keys lit, erase click") << 27 << 0 << Pen::EraseClick << 28 << 0 << none;
    QTest::newRow("keys, erase held") << 26 << 0 << Pen::EraseHeld << 26 << 200 << none;
    QTest::newRow("keys, mark click") << 26 << 0 << Pen::MarkClick << 26 << 200 << none;
    QTest::newRow("keys, page down") << 26 << 0 << Pen::PageDown << 26 << 200 << none;
    QTest::newRow("last page, page down") << 28 << 0 << Pen::PageDown << 28 << 0 << none;
    QTest::newRow("last page, erase click") << 28 << 0 << Pen::EraseClick << 28 << 0 << none;
}

void TestFunctionNavigationFrm::transitions()
{
    QFETCH(int, from);
    QFETCH(int, apertureEvents);
    QFETCH(Pen, event);
    QFETCH(int, to);
    QFETCH(int, nextTickMs);
    QFETCH(int, effect);

    ReadConfig::instance()->setLightType(DigitalLaser);
    enter(from, from > 3);
    // 18, 19, 22 and 23 are entered with the timer running: the double click before
    // left it so.
    if ((from >= 18 && from <= 19) || (from >= 22 && from <= 23))
        d->timer->start(500);
    advance(300);
    QCOMPARE(d->state, from);
    for (int i = 0; i < apertureEvents; ++i) {
        press(Pen::Aperture);
        QCOMPARE(d->state, from);
        QVERIFY(d->apertureAdjusted);
    }
    press(event);
    QCOMPARE(d->state, to);
    if (effect >= 0)
        QCOMPARE(ReadConfig::instance()->lightType(), effect);
    if (to != from && (to == 14 || to == 16))
        QVERIFY(!d->apertureAdjusted);

    // The next tick comes exactly when the row says: a toggle of the blinking pair, or
    // the slide's first step.
    const int counter = d->counter;
    if (nextTickMs == 0) {
        QVERIFY(!timerRunning());
        return;
    }
    advance(nextTickMs - 1);
    QCOMPARE(d->state, to);
    QCOMPARE(d->counter, counter);
    advance(1);
    if (to == int(Record::Slide))
        QCOMPARE(d->counter, counter + 1);
    else
        QCOMPARE(d->state, to ^ 1);
}

void TestFunctionNavigationFrm::pageDownGoesFullScreenAndThePenSlidesUp()
{
    enter(2, false);
    QVERIFY(QTest::qWaitForWindowExposed(tour));
    QCOMPARE(tour->geometry(), QRect(421, 238, 1079, 605));
    press(Pen::PageDown);
    QCOMPARE(d->state, int(Record::Slide));
    QCOMPARE(tour->geometry(), QRect(0, 0, 1920, 1080));
    QTRY_COMPARE(tour->windowHandle()->geometry(), QRect(0, 0, 1920, 1080));
    QCOMPARE(d->counter, 0);

    // One pixel every 10 ms, from the bottom (1080 - 796 = 284) up to round(0.1315 x 1080).
    advance(10);
    QCOMPARE(d->counter, 1);
    advance(10 * 140);
    QCOMPARE(d->counter, 141);
    QCOMPARE(d->state, int(Record::Slide));
    advance(10);
    QCOMPARE(d->counter, 142);
    QCOMPARE(d->state, int(Record::SlideDone));
    // The next step ends the slide; the next-page page then blinks.
    advance(10);
    QCOMPARE(d->counter, 0);
    QCOMPARE(d->state, int(Record::NextPage));
    advance(500);
    QCOMPARE(d->state, int(Record::NextPage) + 1);
}

void TestFunctionNavigationFrm::walkedWithoutPaints()
{
    // The window never drawn on the way (covered, unmapped, or its paints late on a loaded
    // machine): the pen's presses and the timer alone walk the tour to its last page.
    ReadConfig::instance()->setLightType(MagnifyingGlass);
    enter(Record::StartPage, false);
    tour->setUpdatesEnabled(false);
    const int paints = paintCounter->paints;
    press(Pen::PageDown);
    QCOMPARE(d->state, int(Record::Slide));
    advance(10 * 142);
    QCOMPARE(d->state, int(Record::SlideDone));
    advance(10);
    QCOMPARE(d->state, int(Record::NextPage));

    const struct
    {
        Pen event;
        int to;
        int effect; // -1: not the tour's business
    } steps[] = {
        { Pen::PageDown, Record::PreviousPage, -1 },
        { Pen::PageUp, Record::LaserPage, DigitalLaser },
        { Pen::LaserRelease, Record::ShrinkPage, DigitalLaser },
        { Pen::Aperture, Record::ShrinkPage, -1 },
        { Pen::LaserRelease, Record::EnlargePage, -1 },
        { Pen::Aperture, Record::EnlargePage, -1 },
        { Pen::LaserRelease, Record::ToSpotlightPage, DigitalLaser },
        { Pen::DoubleClick, Record::SpotlightPage, SpotLight },
        { Pen::LaserRelease, Record::ToMagnifierPage, SpotLight },
        { Pen::DoubleClick, Record::MagnifierPage, MagnifyingGlass },
        { Pen::LaserRelease, Record::MagnifierNextPage, -1 },
        { Pen::PageDown, Record::KeysPage, -1 },
        { Pen::EraseClick, Record::LastPage, -1 },
    };
    for (const auto& step : steps) {
        press(step.event);
        QCOMPARE(d->state, step.to);
        if (step.effect >= 0)
            QCOMPARE(ReadConfig::instance()->lightType(), step.effect);
    }
    QCOMPARE(paintCounter->paints, paints);
    tour->setUpdatesEnabled(true);
}

void TestFunctionNavigationFrm::penOffLineShowsTheReceiverPage()
{
    enter(6);
    advance(100);
    QVERIFY(VirtualPen::command(QStringLiteral("offline 2")));
    QTRY_VERIFY(!d->penOn);
    QCOMPARE(d->state, int(Record::BeforeLogo));
    QCOMPARE(d->model, 1);
    QCOMPARE(tour->geometry(), QRect(421, 238, 1079, 605));
    QVERIFY(!d->logoLabel->isVisible());
    QVERIFY(!timerRunning());

    // No page key or timer moves the receiver page on.
    for (Pen event : { Pen::PageDown, Pen::PageUp, Pen::LaserRelease }) {
        press(event);
        QCOMPARE(d->state, int(Record::BeforeLogo));
    }
    advance(5000);
    QCOMPARE(d->state, int(Record::BeforeLogo));
    QVERIFY(!timerRunning());

    // The pen back on line: the logo, for the model now on line.
    QVERIFY(VirtualPen::command(QStringLiteral("online 4")));
    QTRY_VERIFY(d->penOn);
    QCOMPARE(d->model, 4);
    QVERIFY(d->logoLabel->isVisible());
    QCOMPARE(d->state, int(Record::Logo));
}

void TestFunctionNavigationFrm::penBackOnLineReplaysTheWholeLogo()
{
    // A pen that announces itself again mid-page starts the tour at the logo, and the
    // half-second blink then pending does not cut the logo short.
    enter(6);
    advance(300);
    QVERIFY(VirtualPen::command(QStringLiteral("online 1")));
    QTRY_COMPARE(d->state, int(Record::Logo));
    QCOMPARE(tour->geometry(), QRect(421, 238, 1079, 605));
    QVERIFY(d->logoLabel->isVisible());
    advance(500);
    QCOMPARE(d->state, int(Record::Logo));
    endLogo();
    advance(3000);
    QCOMPARE(d->state, int(Record::ModelPage));
}

void TestFunctionNavigationFrm::startingWhileRunningDoesNothing()
{
    enter(12);
    tour->startTour();
    QCOMPARE(d->state, 12);
    QCOMPARE(tour->geometry(), QRect(0, 0, 1920, 1080));
    // Connected once: one event, one paint.
    const int before = paintCounter->paints;
    press(Pen::Aperture);
    QCOMPARE(paintCounter->paints, before + 1);
}

void TestFunctionNavigationFrm::closeCrossHitArea_data()
{
    // Distance from the right edge and from the top; the cross itself is drawn 19 x 19 at
    // 42 from the right, 24 from the top.
    QTest::addColumn<int>("fromRight");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("closes");
    QTest::newRow("centre") << 34 << 34 << true;
    QTest::newRow("top right corner") << 27 << 27 << true;
    QTest::newRow("bottom left corner") << 41 << 41 << true;
    QTest::newRow("right of it") << 26 << 34 << false;
    QTest::newRow("left of it") << 42 << 34 << false;
    QTest::newRow("above") << 34 << 26 << false;
    QTest::newRow("below") << 34 << 42 << false;
}

void TestFunctionNavigationFrm::closeCrossHitArea()
{
    QFETCH(int, fromRight);
    QFETCH(int, y);
    QFETCH(bool, closes);
    enter(10);
    clickAt(QPoint(tour->width() - fromRight, y));
    QCOMPARE(d->running, !closes);
    QCOMPARE(tour->isVisible(), !closes);
}

void TestFunctionNavigationFrm::closingByTheCrossCountsTheTourAsSeen_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("logo") << int(Record::Logo) << false;
    QTest::newRow("start page") << 2 << false;
    QTest::newRow("shrink page") << 12 << true;
    QTest::newRow("last page") << 28 << true;
}

void TestFunctionNavigationFrm::closingByTheCrossCountsTheTourAsSeen()
{
    QFETCH(int, state);
    QFETCH(bool, fullScreen);
    enter(state, fullScreen);
    QVERIFY(QTest::qWaitForWindowExposed(tour));
    advance(100);
    const int count = ReadConfig::instance()->tutorialCount();

    clickAt(crossCentre());
    QVERIFY(!d->running);
    QVERIFY(!tour->isVisible());
    QVERIFY(!timerRunning());
    QCOMPARE(ReadConfig::instance()->tutorialCount(), count + 1);
    QCOMPARE(QSettings().value(QStringLiteral("TUTORIALS/Count")).toInt(), count + 1);

    // The pen no longer reaches it.
    d->state = 6;
    const int paints = paintCounter->paints;
    press(Pen::PageDown);
    QCOMPARE(d->state, 6);
    QCOMPARE(paintCounter->paints, paints);
}

void TestFunctionNavigationFrm::lastPageReplayAndCloseButtons()
{
    enter(Record::LastPage);
    // "Encore.png" stands at x = 1920/2 + 177/2 + round(0.023 x 1920), its top
    // round(0.162 x 1080) below the last line of text.
    QCOMPARE(d->encoreRect.x(), 1092);
    const QRect encore = d->encoreRect;
    const QRect close = d->closeRect;
    QVERIFY(close.x() > encore.x() + encore.width());
    QVERIFY(close.width() > 0);
    const int count = ReadConfig::instance()->tutorialCount();

    // Anywhere else on the last page does nothing.
    clickAt(QPoint(200, 900));
    QCOMPARE(d->state, int(Record::LastPage));
    QVERIFY(d->running);

    // Replay: the logo in the intro window, still listening to the pen.
    clickAt(QPoint(encore.x() + encore.width() / 2, encore.y() + encore.height() / 2));
    QCOMPARE(d->state, int(Record::Logo));
    QCOMPARE(tour->geometry(), QRect(421, 238, 1079, 605));
    QVERIFY(d->logoLabel->isVisible());
    QVERIFY(d->running);
    QCOMPARE(ReadConfig::instance()->tutorialCount(), count);
    endLogo();
    advance(3000 + 2000);
    QCOMPARE(d->state, 2);
    press(Pen::PageDown);
    QCOMPARE(d->state, int(Record::Slide));

    // Close: counts the tour as seen.
    enter(Record::LastPage);
    clickAt(QPoint(close.x() + close.width() / 2, close.y() + close.height() / 2));
    QVERIFY(!d->running);
    QVERIFY(!tour->isVisible());
    QCOMPARE(ReadConfig::instance()->tutorialCount(), count + 1);
}

void TestFunctionNavigationFrm::startingAfterClosingBeginsWithTheLogo()
{
    enter(20);
    clickAt(crossCentre());
    QVERIFY(!d->running);
    tour->startTour();
    QVERIFY(d->running);
    // The first paint on the screen starts the logo.
    QTRY_COMPARE(d->state, int(Record::Logo));
    QCOMPARE(tour->geometry(), QRect(421, 238, 1079, 605));
    // Connected again.
    QVERIFY(!d->apertureAdjusted);
    press(Pen::Aperture);
    QVERIFY(d->apertureAdjusted);
}

void TestFunctionNavigationFrm::startingWithNoPenShowsTheReceiverPageNotAnOldLogo()
{
    // A logo played to its end keeps its last frame; a tour started later with no pen on
    // line shows the receiver page, not that frame over it.
    if (d->running)
        clickAt(crossCentre());
    tour->startTour();
    QTRY_COMPARE(d->state, int(Record::Logo));
    endLogo();
    QVERIFY(!d->logoMovie->currentPixmap().isNull());
    QVERIFY(VirtualPen::command(QStringLiteral("offline 1")));
    QTRY_VERIFY(!d->penOn);
    clickAt(crossCentre());

    tour->startTour();
    QVERIFY(QTest::qWaitForWindowExposed(tour));
    QVERIFY(!d->logoLabel->isVisible());
    QCOMPARE(d->state, int(Record::BeforeLogo));
    // The receiver picture is drawn where the page puts it: (round(0.125 w), round(0.2 h)).
    const QImage page = tour->grab().toImage();
    const QRect picture(135, 121, 510, 332);
    const QColor background = page.pixelColor(5, 5);
    int drawn = 0;
    for (int y = picture.top(); y <= picture.bottom(); y += 8)
        for (int x = picture.left(); x <= picture.right(); x += 8)
            drawn += page.pixelColor(x, y) != background;
    QVERIFY2(drawn > 100, qPrintable(QString::number(drawn)));

    // The pen on line: the logo plays.
    QVERIFY(VirtualPen::command(QStringLiteral("online 1")));
    QTRY_VERIFY(d->penOn);
    QVERIFY(d->logoLabel->isVisible());
    QTRY_COMPARE(d->state, int(Record::Logo));
}

void TestFunctionNavigationFrm::aLogoThatCannotBeReadCountsAsPlayed()
{
    const QString logo = d->logoMovie->fileName();
    d->logoMovie->stop();
    d->logoMovie->setFileName(QStringLiteral(":/TutorialsImags/no-such-logo.gif"));
    enter(Record::BeforeLogo, false);
    QCOMPARE(d->state, int(Record::Logo));
    // The usual pause after the logo, then the model page: the tour goes on.
    QVERIFY(timerRunning());
    advance(3000);
    QCOMPARE(d->state, int(Record::ModelPage));
    d->logoMovie->setFileName(logo);
    d->logoMovie->setScaledSize(tour->introSize());
}

int main(int argc, char** argv)
{
    return runWithApplication(argc, argv, [] { return static_cast<QObject*>(new TestFunctionNavigationFrm); });
}

#include "TestFunctionNavigationFrm.moc"
