// The whole settings page on a real window of the home page's size, under the application's
// style sheet and font: how the halves sit, what the user's choices reach (the page's
// signals, the settings store's records, the preview's pixels), the picker's angles as the
// effect settings store them, stored values out of range, reloading from the store, and a
// screenshot of each effect's settings.

#include "settings/ReadConfig.h"
#include "tests/ui/SettingsPageFixture.h"
#include "ui/FSlider.h"
#include "ui/HomeArcModeFrm.h"
#include "ui/HomeConfigFrm.h"
#include "ui/HomeConfigLeftFrm.h"
#include "ui/HomeConfigRightFrm.h"
#include "ui/HomePngModeFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

using namespace settingspage;

namespace {

using Args = QList<QVariant>;
using Points = QList<QPoint>;

ReadConfig* store() { return ReadConfig::instance(); }

LightConfig& record(int effect)
{
    switch (effect) {
    case 0: return store()->digitalLaser();
    case 1: return store()->spotLight();
    default: return store()->magnifyingGlass();
    }
}

// What the preview should show, set on a preview of its own.
struct Look
{
    int mode = 0;
    int size = 50; // the effect's real size
    QColor colour = Qt::red;
    int alpha = 170;
    float zoom = 1.0f;
    bool cursor = false;
};

// The look of each effect as a preview of its mode shows it, at the store's default sizes.
Look laserLook(const char* colour, int size = 40) { return Look { 0, size, QColor(colour) }; }
Look spotLook(int alpha, int size = 410)
{
    Look look { 1, size };
    look.alpha = alpha;
    return look;
}
Look lensLook(float zoom, int size = 416)
{
    Look look { 2, size };
    look.zoom = zoom;
    return look;
}

QImage picture(HomePngModeFrm& preview) { return preview.grab().toImage().convertToFormat(QImage::Format_RGB32); }

QImage expectedPicture(const Look& look)
{
    HomePngModeFrm preview;
    preview.setMode(look.mode);
    preview.setPreviewSize(look.size);
    preview.setColor(look.colour);
    preview.setAlpha(look.alpha);
    preview.setMultiple(look.zoom);
    preview.setCursorVisible(look.cursor);
    return picture(preview);
}

// A left-button gesture on the picker: press at the first point, move through the middle
// ones, release at the last.
void gesture(QWidget* w, const Points& points)
{
    auto send = [w](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &event);
    };
    send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i + 1 < points.size(); ++i)
        send(QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

const QPoint kMinus(39, 55);
const QPoint kPlus(111, 55);
const QPoint kRing(75, 10); // on the ring, away from the marks

} // namespace

Q_DECLARE_METATYPE(Look)

class TestHomeConfigFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QStackedWidget> window;
    HomeConfigFrm* page = nullptr;
    LeftParts left;
    RightParts right;

    void showPage()
    {
        page = new HomeConfigFrm;
        window.reset(showInHomeStack(page));
        left = leftParts(page->leftFrm());
        right = rightParts(page->rightFrm());
    }

private slots:
    void init()
    {
        resetStore();
        showPage();
        QVERIFY(left.picker && left.preview && left.cursorBox && left.retentionBox);
        QVERIFY(left.sizeSlider && left.speedSlider && left.caption);
        QVERIFY(right.modeBox && right.timerBox && right.autoRunBox && right.keyBox && right.helpBox);
    }
    void cleanup() { window.reset(); }

    void halvesAndRows()
    {
        page->reloadSettings();
        QWidget* l = page->leftFrm();
        QWidget* r = page->rightFrm();
        QCOMPARE(l->x(), 50);
        QCOMPARE(page->width() - r->geometry().right() - 1, 65);
        // Everything fits above the 30-pixel gap at the bottom of the page.
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->isVisible() && !w->isWindow())
                QVERIFY2(w->mapTo(page, QPoint(0, w->height())).y() <= page->height() - 30,
                         qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->objectName()));

        QCOMPARE(left.preview->geometry(), QRect(0, 0, 200, 115));
        QCOMPARE(left.picker->size(), QSize(150, 62));
        QCOMPARE(left.sizeSlider->size(), QSize(128, 10)); // from the style sheet
        QCOMPARE(left.speedSlider->minimum(), 10);
        QCOMPARE(left.speedSlider->maximum(), 100);
        QCOMPARE(left.speedSlider->singleStep(), 10);
        QCOMPARE(left.sizeSlider->minimum(), 10);
        QCOMPARE(left.sizeSlider->maximum(), 800);
        QCOMPARE(left.sizeSlider->singleStep(), 10);
        QCOMPARE(left.sizeSlider->tickPosition(), QSlider::NoTicks);

        // Rows top to bottom: preview, 12 gap, cursor row, size row, speed row, picker row.
        QStringList captions;
        QList<QLabel*> labels = l->findChildren<QLabel*>(QStringLiteral("FLabel"));
        std::sort(labels.begin(), labels.end(),
                  [](QLabel* a, QLabel* b) { return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x(); });
        for (QLabel* label : labels) {
            captions << label->text();
            QCOMPARE(label->font().pixelSize(), 16);
            QVERIFY(label->font().bold());
        }
        QCOMPARE(captions, QStringList({ "光标", "保留效果", "大小", "速度", "颜色" }));
        QVERIFY(labels[0]->y() >= 115 + 12);
        QCOMPARE(left.cursorBox->x(), labels[0]->geometry().right() + 1 + 8);
        QCOMPARE(labels[1]->x(), left.cursorBox->geometry().right() + 1 + 15);
        QCOMPARE(left.retentionBox->x(), labels[1]->geometry().right() + 1);
        QVERIFY(left.sizeSlider->y() < left.speedSlider->y());
        QVERIFY(left.speedSlider->geometry().bottom() < left.picker->y());
        // The caption sits at the bottom of its column, 15 pixels left of the picker, which
        // stands centred in the row.
        QCOMPARE(left.picker->x(), left.caption->geometry().right() + 1 + 15);
        QVERIFY(left.caption->geometry().bottom() >= left.picker->geometry().bottom());
        QVERIFY(left.caption->y() > left.picker->geometry().center().y());
    }

    // Picking an effect in the mode box, with the store at its defaults.
    void pickEffect_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("size");
        QTest::addColumn<Look>("look");

        QTest::newRow("数码激光") << 0 << "颜色" << 40 << laserLook("#f2043a");
        QTest::newRow("聚光灯") << 1 << "背景" << 410 << spotLook(205);
        QTest::newRow("放大镜") << 2 << "倍数" << 416 << lensLook(2.0f);
    }
    void pickEffect()
    {
        QFETCH(int, effect);
        QFETCH(QString, caption);
        QFETCH(int, size);
        QFETCH(Look, look);
        page->reloadSettings();
        const int other = (effect + 1) % 3;
        pickEntry(right.modeBox, other);
        pickEntry(right.modeBox, effect);
        QCOMPARE(store()->lightType(), effect);
        QCOMPARE(left.caption->text(), caption);
        QCOMPARE(left.sizeSlider->value(), size);
        QCOMPARE(left.picker->mode(), effect);
        QCOMPARE(left.picker->angle(), double(record(effect).angle));
        QCOMPARE(picture(*left.preview), expectedPicture(look));
        QCOMPARE(store()->digitalLaser().colorName, QStringLiteral("#fff2043a"));
    }

    // The spotlight measured on the preview's own pixels: the lit circle an eighth of the
    // size wide, the rest darkened by the alpha of the stored angle (angle x 255 / 180),
    // never fully black.
    void spotlightPreviewPixels_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("angle");
        QTest::addColumn<int>("circle");
        QTest::addColumn<int>("alpha"); // as drawn

        QTest::newRow("defaults") << 410 << 145 << 51 << 205;
        QTest::newRow("darkest: 255 drawn as 254") << 800 << 180 << 100 << 254;
        QTest::newRow("smallest, half dark") << 10 << 90 << 10 << 128;
        QTest::newRow("not darkened") << 410 << 0 << 0 << 0;
    }
    void spotlightPreviewPixels()
    {
        QFETCH(int, size);
        QFETCH(int, angle);
        QFETCH(int, circle);
        QFETCH(int, alpha);
        store()->spotLight().size = size;
        store()->spotLight().angle = angle;
        pickEntry(right.modeBox, 1);
        const QImage shot = picture(*left.preview);
        const QImage plain = expectedPicture(Look { 3, 50, Qt::red, 0, 1.0f, false }); // no effect
        if (alpha == 0) {
            QCOMPARE(shot, plain);
            return;
        }
        auto darkened = [alpha](int c) { return c * (255 - alpha) / 255; };
        auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
        // Away from the circle: the picture under black at that alpha.
        int brightest = 0;
        for (QPoint at : { QPoint(5, 5), QPoint(190, 100), QPoint(20, 60), QPoint(150, 15), QPoint(170, 30) }) {
            const QColor got = shot.pixelColor(at), base = plain.pixelColor(at);
            QVERIFY2(near(got.red(), darkened(base.red())) && near(got.green(), darkened(base.green()))
                         && near(got.blue(), darkened(base.blue())),
                     qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
            brightest = std::max({ brightest, got.red(), got.green(), got.blue() });
        }
        QVERIFY(brightest > 0);
        // Across the centre row and column: pixels nearer the plain picture than the darkened one.
        auto lit = [&](QPoint at) {
            const QColor got = shot.pixelColor(at), base = plain.pixelColor(at);
            const int sum = got.red() + got.green() + got.blue();
            const int full = base.red() + base.green() + base.blue();
            return sum * 2 > full + darkened(base.red()) + darkened(base.green()) + darkened(base.blue());
        };
        int across = 0, down = 0;
        for (int x = 0; x < 200; ++x)
            across += lit(QPoint(x, 57)) ? 1 : 0;
        for (int y = 0; y < 115; ++y)
            down += lit(QPoint(100, y)) ? 1 : 0;
        QCOMPARE(across, circle);
        QCOMPARE(down, circle);
    }

    // Re-picking the effect on screen re-applies its record, changed behind the page.
    void pickSameEffectAgain()
    {
        page->reloadSettings();
        store()->digitalLaser().size = 200;
        store()->digitalLaser().angle = 90;
        QSignalSpy spy(page->rightFrm(), &HomeConfigRightFrm::sigLightType);
        pickEntry(right.modeBox, 0);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(left.sizeSlider->value(), 200);
        QCOMPARE(store()->digitalLaser().colorName, QStringLiteral("#ff33bdac"));
        QCOMPARE(picture(*left.preview), expectedPicture(laserLook("#33bdac", 200)));
    }

    // The picker's gestures as the effect settings store them.
    void pickerStoresAngle_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("startAngle");
        QTest::addColumn<Points>("points");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("colorName"); // the laser's after the gesture
        QTest::addColumn<Look>("look");

        const QString start = QStringLiteral("#fff66453"); // the laser at angle 0

        QTest::newRow("laser dragged to the right end")
            << 0 << 0 << Points { kRing, { 100, 40 }, { 149, 62 }, { 149, 62 } } << 180 << "#fff2043a"
            << laserLook("#f2043a");
        QTest::newRow("laser dragged to the top")
            << 0 << 0 << Points { kRing, { 75, 0 }, { 75, 0 } } << 90 << "#ff33bdac" << laserLook("#33bdac");
        QTest::newRow("laser dragged to the left end")
            << 0 << 180 << Points { kRing, { 0, 62 }, { 0, 62 } } << 0 << "#fff66453" << laserLook("#f66453");
        QTest::newRow("laser + at 178 stops at 180")
            << 0 << 178 << Points { kPlus, kPlus } << 180 << "#fff2043a" << laserLook("#f2043a");
        QTest::newRow("laser - at 3 stops at 0")
            << 0 << 3 << Points { kMinus, kMinus } << 0 << "#fff66453" << laserLook("#f66453");
        QTest::newRow("laser plain click keeps the angle")
            << 0 << 45 << Points { kRing, kRing } << 45 << "#ffccea3e" << laserLook("#ccea3e");
        QTest::newRow("spotlight dragged to the top")
            << 1 << 145 << Points { kRing, { 75, 0 }, { 75, 0 } } << 90 << start << spotLook(128);
        QTest::newRow("spotlight + at 145") << 1 << 145 << Points { kPlus, kPlus } << 149 << start << spotLook(212);
        QTest::newRow("spotlight dragged below the edge")
            << 1 << 145 << Points { kRing, { 20, 70 }, { 140, 90 }, { 140, 90 } } << 145 << start << spotLook(205);
        QTest::newRow("magnifier dragged to the right end")
            << 2 << 90 << Points { kRing, { 149, 62 }, { 149, 62 } } << 180 << start << lensLook(3.0f);
        QTest::newRow("magnifier - at 90") << 2 << 90 << Points { kMinus, kMinus } << 81 << start << lensLook(1.9f);
    }
    void pickerStoresAngle()
    {
        QFETCH(int, effect);
        QFETCH(int, startAngle);
        QFETCH(Points, points);
        QFETCH(int, stored);
        QFETCH(QString, colorName);
        QFETCH(Look, look);
        store()->digitalLaser().angle = 0;
        record(effect).angle = startAngle;
        page->reloadSettings();
        pickEntry(right.modeBox, effect);
        const LightConfig before[] = { record(0), record(1), record(2) };

        QSignalSpy written(left.picker, &HomeArcModeFrm::sigWriteAngle);
        gesture(left.picker, points);
        QCOMPARE(written.size(), 1);
        QCOMPARE(record(effect).angle, stored);
        QCOMPARE(store()->digitalLaser().colorName, colorName);
        for (int other = 0; other < 3; ++other)
            if (other != effect)
                QCOMPARE(record(other).angle, before[other].angle);
        // The other fields of the record stay.
        QCOMPARE(record(effect).size, before[effect].size);
        QCOMPARE(picture(*left.preview), expectedPicture(look));
    }

    // The switches and the size follow lightType at every change, even when it changed
    // elsewhere (the pen's double click); the picker's release follows its own mode.
    void editsFollowCurrentEffect()
    {
        page->reloadSettings(); // shows the laser
        store()->setLightType(MagnifyingGlass);
        clickBox(left.cursorBox);
        clickBox(left.retentionBox);
        dragSlider(left.sizeSlider, left.sizeSlider->width() - 1);
        QVERIFY(store()->magnifyingGlass().cursor);
        QVERIFY(store()->magnifyingGlass().retentionEffect);
        QCOMPARE(store()->magnifyingGlass().size, 800);
        QVERIFY(!store()->digitalLaser().cursor);
        QCOMPARE(store()->digitalLaser().size, 40);

        gesture(left.picker, { kMinus, kMinus }); // the picker is still in the laser's mode
        QCOMPARE(store()->digitalLaser().angle, 175);
        QCOMPARE(store()->magnifyingGlass().angle, 90);

        // No effect selected: unchecking writes nothing, the preview still follows.
        store()->setLightType(7);
        clickBox(left.cursorBox);
        QVERIFY(!left.cursorBox->isChecked());
        QVERIFY(store()->magnifyingGlass().cursor);
        QVERIFY(!store()->digitalLaser().cursor);
        Look look = laserLook("#e80654", 800);
        look.cursor = false; // 175 degrees
        QCOMPARE(picture(*left.preview), expectedPicture(look));
    }

    // The user's switches and size drag, per effect.
    void switchesAndSize_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<Look>("look");
        Look laser = laserLook("#f2043a", 800);
        laser.cursor = true;
        Look spot = spotLook(205, 800);
        spot.cursor = true;
        Look lens = lensLook(2.0f, 800);
        lens.cursor = true;
        QTest::newRow("laser") << 0 << laser;
        QTest::newRow("spotlight") << 1 << spot;
        QTest::newRow("magnifier") << 2 << lens;
    }
    void switchesAndSize()
    {
        QFETCH(int, effect);
        QFETCH(Look, look);
        page->reloadSettings();
        pickEntry(right.modeBox, effect);
        clickBox(left.cursorBox);
        clickBox(left.retentionBox);
        dragSlider(left.sizeSlider, left.sizeSlider->width() + 40); // past the right end
        QVERIFY(record(effect).cursor);
        QVERIFY(record(effect).retentionEffect);
        QCOMPARE(record(effect).size, 800);
        QCOMPARE(picture(*left.preview), expectedPicture(look));
        for (int other = 0; other < 3; ++other)
            if (other != effect) {
                QVERIFY(!record(other).cursor);
                QVERIFY(!record(other).retentionEffect);
            }
        clickBox(left.retentionBox);
        QVERIFY(!record(effect).retentionEffect);
        // Showing another effect and coming back shows what was set.
        pickEntry(right.modeBox, (effect + 1) % 3);
        QVERIFY(!left.cursorBox->isChecked());
        pickEntry(right.modeBox, effect);
        QVERIFY(left.cursorBox->isChecked());
        QVERIFY(!left.retentionBox->isChecked());
        QCOMPARE(left.sizeSlider->value(), 800);
    }

    // Damaged stored values: the slider clamps the size, the colour table keeps to its ends.
    void storedValuesOutOfRange_data()
    {
        QTest::addColumn<int>("shownBefore"); // effect shown first, with its size
        QTest::addColumn<int>("sizeBefore");
        QTest::addColumn<int>("laserSize");
        QTest::addColumn<int>("laserAngle");
        QTest::addColumn<int>("slider");
        QTest::addColumn<int>("storedSize"); // the laser's after showing it
        QTest::addColumn<QString>("colorName");

        QTest::newRow("size above the range") << 1 << 410 << 5000 << 180 << 800 << 800 << "#fff2043a";
        QTest::newRow("size 0") << 1 << 410 << 0 << 180 << 10 << 10 << "#fff2043a";
        QTest::newRow("negative size") << 1 << 410 << -40 << 180 << 10 << 10 << "#fff2043a";
        // The slider already stands at 800: it reports nothing, the record keeps its value,
        // the preview still shows the clamped size.
        QTest::newRow("size above, slider at the end") << 1 << 800 << 5000 << 180 << 800 << 5000 << "#fff2043a";
        QTest::newRow("angle far below the ring") << 1 << 410 << 40 << -50 << 40 << 40 << "#fff66055";
        QTest::newRow("angle -6, the table's end") << 1 << 410 << 40 << -6 << 40 << 40 << "#fff66055";
        QTest::newRow("angle above 180") << 1 << 410 << 40 << 500 << 40 << 40 << "#fff2043a";
        QTest::newRow("lowest int angle") << 1 << 410 << 40 << INT_MIN << 40 << 40 << "#fff66055";
    }
    void storedValuesOutOfRange()
    {
        QFETCH(int, shownBefore);
        QFETCH(int, sizeBefore);
        QFETCH(int, laserSize);
        QFETCH(int, laserAngle);
        QFETCH(int, slider);
        QFETCH(int, storedSize);
        QFETCH(QString, colorName);
        record(shownBefore).size = sizeBefore;
        store()->setLightType(shownBefore);
        page->reloadSettings();
        QCOMPARE(left.sizeSlider->value(), sizeBefore);
        store()->digitalLaser().size = laserSize;
        store()->digitalLaser().angle = laserAngle;
        pickEntry(right.modeBox, 0);
        QCOMPARE(left.sizeSlider->value(), slider);
        QCOMPARE(store()->digitalLaser().size, storedSize);
        QCOMPARE(store()->digitalLaser().colorName, colorName);
        Look look;
        look.size = slider;
        look.colour = QColor(colorName);
        QCOMPARE(picture(*left.preview), expectedPicture(look));
    }

    // A stored angle above the ring shows as the ring's end, in every mode.
    void storedAngleAboveRing_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<Look>("look");
        QTest::newRow("spotlight") << 1 << spotLook(255);
        QTest::newRow("magnifier") << 2 << lensLook(3.0f);
    }
    void storedAngleAboveRing()
    {
        QFETCH(int, effect);
        QFETCH(Look, look);
        record(effect).angle = 500;
        pickEntry(right.modeBox, effect);
        QCOMPARE(left.picker->angle(), 180.0);
        QCOMPARE(left.picker->valueText(), effect == 2 ? QStringLiteral("3.0") : QStringLiteral("100"));
        QCOMPARE(picture(*left.preview), expectedPicture(look));
        QCOMPARE(record(effect).angle, 500); // rewritten only when the user lets go of the knob
    }

    void mouseSpeed()
    {
        QSignalSpy spy(page, &HomeConfigFrm::sigMouseValueChanged);
        page->reloadSettings(); // the stored level 8
        QCOMPARE(left.speedSlider->value(), 80);
        QCOMPARE(spy, (QList<Args> { { 80 } }));
        dragSlider(left.speedSlider, left.speedSlider->width() - 1);
        QCOMPARE(spy.last(), Args { 100 });
        dragSlider(left.speedSlider, -30);
        QCOMPARE(spy.last(), Args { 10 });
        QCOMPARE(store()->mouseSpeed(), 8); // the main window turns the value into the level
    }

    // Reloading from the store; a box reports only a real change of its state.
    void reload_data()
    {
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<bool>("antiLost");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("effect");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("timerEnabled");
        QTest::addColumn<QString>("caption");

        QTest::newRow("fresh installation") << true << true << 1 << 0 << 8 << false << "颜色";
        QTest::newRow("73420W, spotlight") << true << false << 4 << 1 << 5 << true << "背景";
        QTest::newRow("no pen, magnifier") << false << false << 0 << 2 << 10 << true << "倍数";
        QTest::newRow("73410P, unknown effect") << false << true << 3 << 5 << 1 << false << "颜色";
    }
    void reload()
    {
        QFETCH(bool, autoRun);
        QFETCH(bool, antiLost);
        QFETCH(int, model);
        QFETCH(int, effect);
        QFETCH(int, speed);
        QFETCH(bool, timerEnabled);
        QFETCH(QString, caption);
        store()->autoRun() = autoRun;
        store()->antiLost() = antiLost;
        store()->setPenModel(model);
        store()->setLightType(effect);
        store()->mouseSpeed() = speed;
        QSignalSpy autoRunSpy(page, &HomeConfigFrm::sigAutoRun);
        QSignalSpy antiLostSpy(page, &HomeConfigFrm::sigReceiverLose);
        page->reloadSettings();
        page->reloadSettings();
        QCOMPARE(right.autoRunBox->isChecked(), autoRun);
        QCOMPARE(right.antiLostBox->isChecked(), antiLost);
        QCOMPARE(autoRunSpy.size(), autoRun ? 1 : 0); // the page starts unchecked
        QCOMPARE(antiLostSpy.size(), antiLost ? 1 : 0);
        QCOMPARE(right.timerBox->isEnabled(), timerEnabled);
        QCOMPARE(left.speedSlider->value(), speed * 10);
        QCOMPARE(left.caption->text(), caption);
        QCOMPARE(right.modeBox->currentIndex(), effect <= 2 ? effect : -1); // an unknown effect shows none
        QCOMPARE(left.picker->mode(), effect);
        QCOMPARE(store()->lightType(), effect);
    }

    // The right half's choices leave the page unchanged; the mode choice stays inside.
    void forwardedSignals()
    {
        page->reloadSettings();
        QSignalSpy key(page, &HomeConfigFrm::sigButtonCustomization);
        QSignalSpy upgrade(page, &HomeConfigFrm::sigUpgrade);
        QSignalSpy timer(page, &HomeConfigFrm::sigTimerSettings);
        QSignalSpy autoRun(page, &HomeConfigFrm::sigAutoRun);
        QSignalSpy antiLost(page, &HomeConfigFrm::sigReceiverLose);
        QSignalSpy help(page, &HomeConfigFrm::sigOperatingInstruction);
        store()->setPenModel(2);
        page->setModel(2);
        pickEntry(right.keyBox, 1);
        QTest::mouseClick(right.upgrade, Qt::LeftButton);
        clickBox(right.timerBox);
        clickBox(right.autoRunBox);
        clickBox(right.antiLostBox);
        pickEntry(right.helpBox, 1);
        pickEntry(right.modeBox, 2);
        QCOMPARE(key, (QList<Args> { { 1 } }));
        QCOMPARE(upgrade.size(), 1);
        QCOMPARE(timer, (QList<Args> { { 2, 45 } }));
        QCOMPARE(autoRun, (QList<Args> { { 0 } }));
        QCOMPARE(antiLost, (QList<Args> { { 0 } }));
        QCOMPARE(help, (QList<Args> { { 1 } }));
        QCOMPARE(store()->lightType(), 2);

        // The timer operations reach the right half.
        QVERIFY(page->isTimerChecked());
        page->setTimerReadOnly(true);
        QVERIFY(page->isTimerReadOnly());
        page->setTimerMinutes(7);
        QCOMPARE(page->timerMinutes(), 7);
        QCOMPARE(right.field->text(), QStringLiteral("7"));
        page->setTimerMinutes(0);
        QVERIFY(!page->isTimerChecked());
        QCOMPARE(timer.last(), (Args { 0, 45 }));
        page->setTimerChecked(true);
        QCOMPARE(timer.last(), (Args { 2, 45 }));
        page->setModel(1);
        QVERIFY(!page->isTimerChecked());
        QVERIFY(!right.timerBox->isEnabled());
    }

    // A picture of each effect's settings, as the home page shows it.
    void screenshots_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("name");
        QTest::newRow("laser") << 0 << "settings-laser.png";
        QTest::newRow("spotlight") << 1 << "settings-spotlight.png";
        QTest::newRow("magnifier") << 2 << "settings-magnifier.png";
    }
    void screenshots()
    {
        QFETCH(int, effect);
        QFETCH(QString, name);
        store()->setPenModel(2);
        store()->antiLost() = false;
        page->reloadSettings();
        pickEntry(right.modeBox, effect);
        if (effect == 2)
            clickBox(left.cursorBox);
        const QImage shot = window->grab().toImage();
        QVERIFY(saveScreenshot(shot, name));
        QCOMPARE(shot.size(), QSize(620, 315));
        QCOMPARE(shot.pixelColor(5, 5), QColor(240, 240, 240)); // the stack's background
    }
};

QTEST_MAIN(TestHomeConfigFrm)
#include "TestHomeConfigFrm.moc"
