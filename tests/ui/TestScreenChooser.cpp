// The presentation screen's chooser on the settings page, on a nested desktop of three
// screens with the primary in the middle, under the application's style sheet: its row
// between the mode and the timer and the rows closer together so that all fit the page,
// its screens and the default, a pick reaching the settings store and the file, and a
// picture of the page in each language.

#include "effects/PresentationScreen.h"
#include "i18n/UiLanguage.h"
#include "settings/ReadConfig.h"
#include "tests/testlib/NestedScreens.h"
#include "tests/testlib/WidgetTestMain.h"
#include "tests/ui/SettingsPageFixture.h"
#include "ui/HomeConfigFrm.h"
#include "ui/HomeConfigLeftFrm.h"
#include "ui/HomeConfigRightFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace settingspage;

Q_DECLARE_METATYPE(UiLanguage)

namespace {

const QRect kLeft(0, 0, 640, 480);
const QRect kRight(1440, 0, 1024, 768);

QScreen* screenWith(const QRect& geometry)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry() == geometry)
            return screen;
    return nullptr;
}

QString captionOf(QGroupBox* group) { return group->findChild<QLabel*>(QStringLiteral("FLabel"))->text(); }

} // namespace

class TestScreenChooser : public QObject
{
    Q_OBJECT

    std::unique_ptr<QStackedWidget> window;
    HomeConfigFrm* page = nullptr;
    RightParts right;

    void showPage()
    {
        page = new HomeConfigFrm;
        window.reset(showInHomeStack(page));
        right = rightParts(page->rightFrm());
    }

private slots:
    void init()
    {
        ReadConfig::instance()->presentationScreen() = ScreenChoice();
        showPage();
    }
    void cleanup()
    {
        window.reset();
        applyUiLanguage(UiLanguage::Chinese);
    }

    void rowsFitThePage()
    {
        QVERIFY(right.screenBox);
        QCOMPARE(right.groups.size(), 6);
        QStringList captions;
        for (QGroupBox* group : right.groups)
            captions << captionOf(group);
        QCOMPARE(captions,
                 QStringList({ "软件版本1.0.6.0", "模式设置", "演示屏幕", "定时器设置", "按键自定义", "使用帮助" }));
        QCOMPARE(right.screenBox->parentWidget(), right.groups[2]);
        // Five pixels apart, the alarm row between timer and keys, the last row inside the
        // page with room below it.
        for (int i = 1; i < right.groups.size(); ++i)
            if (i != 4)
                QCOMPARE(right.groups[i]->y() - right.groups[i - 1]->geometry().bottom() - 1, 5);
        QVERIFY(right.autoRunBox->y() > right.groups[3]->geometry().bottom());
        QVERIFY(right.autoRunBox->geometry().bottom() < right.groups[4]->y());
        const QRect last(right.groups.last()->mapTo(window.get(), QPoint()), right.groups.last()->size());
        QVERIFY2(last.bottom() < window->height() - 2, qPrintable(QString::number(last.bottom())));
        QCOMPARE(right.groups[2]->size(), QSize(235, 44));
        // The effect half keeps its place at the top.
        QCOMPARE(page->leftFrm()->y(), right.groups[0]->mapTo(page, QPoint()).y());
    }

    void screensAndTheDefault()
    {
        // The screens beside the primary, in the toolkit's order; the largest is the one.
        QStringList names;
        for (int i = 0; i < right.screenBox->count(); ++i)
            names << right.screenBox->itemText(i);
        QStringList expected;
        for (QScreen* screen : presentationCandidates())
            expected << screen->name();
        QCOMPARE(names, expected);
        QCOMPARE(presentationCandidates().at(right.screenBox->currentIndex()), screenWith(kRight));
    }

    void pickReachesTheStore_data()
    {
        QTest::addColumn<QRect>("picked");
        QTest::newRow("the left") << kLeft;
        QTest::newRow("the right, the default") << kRight;
    }
    void pickReachesTheStore()
    {
        QFETCH(QRect, picked);
        const int row = presentationCandidates().indexOf(screenWith(picked));
        QVERIFY(row >= 0);
        pickEntry(right.screenBox, row);
        QCOMPARE(presentationScreen(), screenWith(picked));
        const ScreenChoice& stored = ReadConfig::instance()->presentationScreen();
        QCOMPARE(stored.name, screenWith(picked)->name());
        QCOMPARE(QRect(stored.left, stored.top, stored.width, stored.height), picked);
        QSettings file;
        QCOMPARE(file.value(QStringLiteral("PRESENTATION_SCREEN/Name")).toString(), screenWith(picked)->name());
        QCOMPARE(file.value(QStringLiteral("PRESENTATION_SCREEN/Left")).toInt(), picked.left());
        QCOMPARE(file.value(QStringLiteral("PRESENTATION_SCREEN/Height")).toInt(), picked.height());
        // A page made afresh, and one told the screens changed, show the choice.
        QCOMPARE(right.screenBox->currentIndex(), row);
        showPage();
        QCOMPARE(right.screenBox->currentIndex(), row);
        emit PresentationScreenWatch::instance()->sigPresentationScreenChanged();
        QCOMPARE(right.screenBox->currentIndex(), row);
    }

    void screenshots_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("Chinese") << UiLanguage::Chinese << "settings-screens.png";
        QTest::newRow("English") << UiLanguage::English << "settings-screens-en.png";
    }
    void screenshots()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, name);
        QVERIFY(applyUiLanguage(language));
        ReadConfig::instance()->setPenModel(2);
        showPage();
        page->reloadSettings();
        QCOMPARE(captionOf(right.groups[2]), language == UiLanguage::English ? "Present on" : "演示屏幕");
        const QImage shot = window->grab().toImage();
        QVERIFY(saveScreenshot(shot, name));
        QCOMPARE(shot.size(), QSize(620, 315));
    }
};

int main(int argc, char** argv)
{
    return runWithWidgets(
        argc, argv, [] { return static_cast<QObject*>(new TestScreenChooser); }, NestedScreens::threeScreens());
}

#include "TestScreenChooser.moc"
