// An hour of a presenter's use of the application on the virtual pen, compressed: each
// "minute" turns pages, holds the laser key over the chosen effect, changes the effect
// with a double click and its size with the aperture keys, blanks the screen, reports the
// battery, now and then loses the pen and finds it again and starts and stops the talk
// timer. Nothing may pile up: the same windows, objects, timers and threads at the end
// as after the first minute, the resident size flat; the sanitizer build checks for
// leaks at exit.
//   TestSimulatedUse [-minutes N]    (default 30, some ten seconds; 600 for ten hours)
#include <QApplication>
#include <QThreadPool>
#include <QTimer>
#include <QtTest>

#include <cstdio>

#include "actions/TimerManaged.h"
#include "app/Registry.h"
#include "app/Startup.h"
#include "app/VornApp.h"
#include "app/VornMainFrm.h"
#include "app/VornMainFrmPrivate.h"
#include "effects/OverlayShown.h"
#include "tests/soak/ProcessFigures.h"
#include "tests/testlib/AppTestMain.h"
#include "tests/testlib/TourSeen.h"
#include "tests/testlib/VirtualPen.h"

namespace {

int g_minutes = 30;
// Each effect has been shown, the shared thread pool has grown to what the magnifier's
// scaling asks of it, and the pen has gone off line once (the anti-loss alarm sounded),
// within the first minutes.
constexpr int kWarmUpMinutes = 5;
constexpr int kOffLineEvery = 5; // minutes; the first time is the warm-up's last minute

// The alarm of the last time off line has ended: both counts are taken at that point,
// its sound's buffers gone, whenever the pen last left.
bool alarmOver() { return !mainFrm()->record()->alarmPlaying(); }

bool effectShown() { return isDigitallaserShown() || isSpotLightShown() || isMagnifyingGlassShown(); }

bool anythingShown() { return effectShown() || isBlankScreenShown() || isDrawCalloutLineShown(); }

bool send(const char* hex) { return VirtualPen::send(QByteArray::fromHex(QByteArray(hex).replace(' ', ""))); }

// Every object that lives in a window or under the application object, by kind.
struct Census
{
    int windows = 0;
    int objects = 0;
    int timers = 0;
    QStringList threads; // but the shared pool's, which come and go within its limit

    static Census take()
    {
        Census c;
        QList<QObject*> roots { qApp };
        for (QWidget* w : QApplication::topLevelWidgets())
            roots.append(w);
        c.windows = QApplication::topLevelWidgets().size();
        for (QObject* root : roots) {
            c.objects += root->findChildren<QObject*>().size();
            c.timers += root->findChildren<QTimer*>().size();
        }
        for (const QString& name : ProcessFigures::threadNames())
            if (name != QLatin1String("Thread (pooled)"))
                c.threads.append(name);
        return c;
    }
    QString text() const
    {
        return QStringLiteral("%1 windows, %2 objects, %3 timers, threads %4")
            .arg(windows)
            .arg(objects)
            .arg(timers)
            .arg(threads.join(QLatin1Char(',')));
    }
};

} // namespace

class TestSimulatedUse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void anHourOfUse();

private:
    void minute(int n);
};

void TestSimulatedUse::initTestCase()
{
    QTRY_VERIFY_WITH_TIMEOUT(!VirtualPen::frames().isEmpty(), 20000); // greeted
    QVERIFY(send("BA A4 B0 02 00 11 00"));                            // on line, model 73420
    QTRY_COMPARE_WITH_TIMEOUT(VirtualPen::frames().size(), 3, 20000); // speed and key mapping
}

// One minute of a talk.
void TestSimulatedUse::minute(int n)
{
    for (const char* key :
         { "BA A4 F8 00 00 00 00", "BA A4 F8 00 00 00 00", "BA A4 F7 00 00 00 00", "BA A4 F8 00 00 00 00" })
        QVERIFY(send(key));

    // The laser key held over the selected effect, its size changed, released.
    QVERIFY(send("BA A4 F1 00 00 01 00"));
    QTRY_VERIFY_WITH_TIMEOUT(effectShown(), 10000);
    QVERIFY(send(n % 2 ? "BA A4 F4 00 00 01 00" : "BA A4 F4 00 00 00 00"));
    QVERIFY(send("BA A4 F1 00 00 00 00"));
    QTRY_VERIFY_WITH_TIMEOUT(!anythingShown(), 10000);

    // The next effect, previewed.
    QVERIFY(send("BA A4 F3 00 00 01 00"));
    QTRY_VERIFY_WITH_TIMEOUT(!anythingShown(), 10000);

    // The audience looks at the speaker.
    QVERIFY(send("BA A4 B7 00 00 00 00"));
    QTRY_VERIFY_WITH_TIMEOUT(isBlankScreenShown(), 10000);
    QVERIFY(send("BA A4 B7 00 00 00 00"));
    QTRY_VERIFY_WITH_TIMEOUT(!isBlankScreenShown(), 10000);

    QVERIFY(send("BA A4 B1 00 00 50 00"));

    if (n % kOffLineEvery == kOffLineEvery - 1) { // the pen drops off line and is back: configured again
        const int before = VirtualPen::frames().size();
        QVERIFY(send("BA A4 B0 00 02 FF 00"));
        QVERIFY(send("BA A4 B0 02 00 11 00"));
        QTRY_COMPARE_WITH_TIMEOUT(VirtualPen::frames().size(), before + 2, 20000);
    }
    if (n % 10 == 9) { // a talk timer started and stopped
        emit TimerManaged::instance()->sigRuntimer(true, 45);
        emit TimerManaged::instance()->sigRuntimer(false, 0);
    }
    QCoreApplication::processEvents();
}

void TestSimulatedUse::anHourOfUse()
{
    static_assert(kWarmUpMinutes >= kOffLineEvery, "the alarm's first sound is part of the warm-up");
    for (int n = 0; n < kWarmUpMinutes; ++n) // whatever is made once, on first use, is made now
        minute(n);
    QTRY_VERIFY_WITH_TIMEOUT(alarmOver(), 20000);
    QTest::qWait(50);
    const Census start = Census::take();
    const long startKb = ProcessFigures::residentKb();

    QStringList trace;
    for (int n = kWarmUpMinutes; n < g_minutes; ++n) {
        minute(n);
        if (QTest::currentTestFailed())
            return;
        trace << QString::number(ProcessFigures::residentKb() / 1024);
    }
    qInfo("resident MB minute by minute: %s", qPrintable(trace.join(' ')));
    // Let deleteLater and the last queued calls run.
    QTRY_VERIFY_WITH_TIMEOUT(!anythingShown(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(alarmOver(), 20000);
    QTest::qWait(50);
    const Census end = Census::take();
    const long endKb = ProcessFigures::residentKb();
    std::printf("simulated use, %d minutes: resident %ld kB after the first %d, %ld kB at the end; %s\n", g_minutes,
                startKb, kWarmUpMinutes, endKb, qPrintable(end.text()));

    QCOMPARE(end.text(), start.text());
    QVERIFY(ProcessFigures::threadNames().count(QStringLiteral("Thread (pooled)"))
            <= QThreadPool::globalInstance()->maxThreadCount());
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed memory aside for a while: only the plain build's figure says
    // something. Anything kept per action would show within the minutes.
    QVERIFY2(endKb - startKb < 16 * 1024, qPrintable(QStringLiteral("%1 kB more").arg(endKb - startKb)));
#endif
}

int main(int argc, char** argv)
{
    // The soak's own options are taken out; the rest go to the test.
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (qstrcmp(argv[i], "-minutes") == 0 && i + 1 < argc)
            g_minutes = qMax(kWarmUpMinutes + 1, atoi(argv[++i]));
        else
            argv[kept++] = argv[i];
    }
    return runWithApplication(
        kept, argv, [] { return static_cast<QObject*>(new TestSimulatedUse); },
        [] {
            addApplicationPluginPath();
            markTourSeen();
        });
}

#include "TestSimulatedUse.moc"
