// The general half of the settings page on a real window under the application's style
// sheet: its rows and texts, the timer box and field through clicks and typing, the pen
// models without a timer, the countdown, the alarm boxes and the three choosers.

#include "tests/ui/SettingsPageFixture.h"
#include "ui/HomeConfigRightFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace settingspage;

namespace {

using Args = QList<QVariant>;

// Replaces the field's text by typing, as a user does.
void typeMinutes(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

QStringList itemsOf(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class TestHomeConfigRightFrm : public QObject
{
    Q_OBJECT

    std::unique_ptr<QStackedWidget> window;
    HomeConfigRightFrm* half = nullptr;
    RightParts p;

private slots:
    void init()
    {
        half = new HomeConfigRightFrm;
        window.reset(showInHomeStack(half, QSize())); // at its own size: the gaps as laid out
        p = rightParts(half);
        QVERIFY(p.upgrade && p.field && p.timerBox && p.autoRunBox && p.antiLostBox);
        QVERIFY(p.modeBox && p.keyBox && p.helpBox);
    }
    void cleanup() { window.reset(); }

    void rowsAndTexts()
    {
        QCOMPARE(p.groups.size(), 5);
        QStringList captions;
        for (QGroupBox* group : p.groups) {
            // The style sheet fixes the inside at 233 x 42, within a 1-pixel border.
            QCOMPARE(group->size(), QSize(235, 44));
            QVERIFY(group->title().isEmpty());
            auto* caption = group->findChild<QLabel*>(QStringLiteral("FLabel"));
            QVERIFY(caption);
            captions << caption->text();
            QCOMPARE(caption->font().pixelSize(), 16);
            QVERIFY(caption->font().bold());
        }
        QCOMPARE(captions, QStringList({ "软件版本1.0.6.0", "模式设置", "定时器设置", "按键自定义", "使用帮助" }));
        // The groups and the alarm row between timer and key stand 10 pixels apart.
        QCOMPARE(p.groups[1]->y() - p.groups[0]->geometry().bottom() - 1, 10);
        QVERIFY(p.autoRunBox->y() > p.groups[2]->geometry().bottom());
        QVERIFY(p.autoRunBox->geometry().bottom() < p.groups[3]->y());

        QCOMPARE(p.upgrade->text(), QStringLiteral("升级"));
        QCOMPARE(p.upgrade->parentWidget(), p.groups[0]);
        QCOMPARE(itemsOf(p.modeBox), QStringList({ "数码激光", "聚光灯", "放大镜" }));
        QCOMPARE(itemsOf(p.keyBox), QStringList({ "标注键", "擦除键" }));
        QCOMPARE(itemsOf(p.helpBox), QStringList({ "导览视频", "使用说明书" }));
        QCOMPARE(p.modeBox->parentWidget(), p.groups[1]);

        auto* autoRun = half->findChild<QLabel*>(QStringLiteral("AutoRunLabel"));
        auto* antiLost = half->findChild<QLabel*>(QStringLiteral("ReceiverLoseLabel"));
        QVERIFY(autoRun && antiLost);
        QCOMPARE(autoRun->text(), QStringLiteral("自动启动"));
        QCOMPARE(antiLost->text(), QStringLiteral("接收器防丢"));
        QCOMPARE(autoRun->x(), 15);
        QCOMPARE(autoRun->font().pixelSize(), 12);
        QCOMPARE(p.autoRunBox->x(), autoRun->geometry().right() + 1);
        QCOMPARE(p.antiLostBox->x(), antiLost->geometry().right() + 1);
        QCOMPARE(half->width() - p.antiLostBox->geometry().right() - 1, 8);

        // The field: disabled "45", centred, the unit inside its right end.
        QVERIFY(!p.field->isEnabled());
        QCOMPARE(p.field->text(), QStringLiteral("45"));
        QCOMPARE(p.field->alignment(), Qt::AlignCenter);
        auto* validator = qobject_cast<const QIntValidator*>(p.field->validator());
        QVERIFY(validator);
        QCOMPARE(validator->bottom(), 1);
        QCOMPARE(validator->top(), 199);
        auto* unit = p.field->findChild<QLabel*>(QStringLiteral("TimerLabel"));
        QVERIFY(unit);
        QCOMPARE(unit->text(), QStringLiteral("min"));
        QCOMPARE(p.field->width() - unit->geometry().right() - 1, 3);
        QVERIFY(!p.timerBox->isChecked());
        QVERIFY(p.timerBox->text().isEmpty());
        QVERIFY(p.timerBox->x() > p.field->geometry().right());
    }

    // The timer box and field through the user's clicks and typing.
    void timerBox_data()
    {
        QTest::addColumn<bool>("startChecked");
        QTest::addColumn<QString>("typed"); // typed into the field before the click; null: nothing
        QTest::addColumn<Args>("reported"); // sigTimerSettings of the click
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<bool>("fieldEnabled");

        QTest::newRow("check at 45") << false << QString() << Args { 2, 45 } << "45" << true;
        QTest::newRow("uncheck with 30 resets to 45") << true << "30" << Args { 0, 45 } << "45" << false;
        QTest::newRow("uncheck an empty field gives 45") << true << "" << Args { 0, 45 } << "45" << false;
        QTest::newRow("uncheck after 199") << true << "199" << Args { 0, 45 } << "45" << false;
    }
    void timerBox()
    {
        QFETCH(bool, startChecked);
        QFETCH(QString, typed);
        QFETCH(Args, reported);
        QFETCH(QString, fieldText);
        QFETCH(bool, fieldEnabled);

        if (startChecked)
            clickBox(p.timerBox);
        QCOMPARE(p.field->isEnabled(), startChecked);
        if (!typed.isNull()) {
            typeMinutes(p.field, typed);
            QCOMPARE(p.field->text(), typed);
        }
        QSignalSpy spy(half, &HomeConfigRightFrm::sigTimerSettings);
        clickBox(p.timerBox);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first(), reported);
        QCOMPARE(p.field->text(), fieldText);
        QCOMPARE(p.field->isEnabled(), fieldEnabled);
        QCOMPARE(half->isTimerChecked(), !startChecked);
    }

    // What the validator lets the user type into the enabled field.
    void typingMinutes_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("minutes");

        QTest::newRow("in range") << "120"
                                  << "120" << 120;
        QTest::newRow("four digits refused") << "1990"
                                             << "199" << 199;
        QTest::newRow("letters refused") << "ab"
                                         << "" << 0;
        QTest::newRow("sign refused") << "-5"
                                      << "5" << 5;
        QTest::newRow("cleared") << ""
                                 << "" << 0;
    }
    void typingMinutes()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, minutes);
        clickBox(p.timerBox);
        typeMinutes(p.field, keys);
        QCOMPARE(p.field->text(), shown);
        QCOMPARE(half->timerMinutes(), minutes);
        QVERIFY(half->isTimerChecked());
    }

    void readOnlyWhileRunning()
    {
        clickBox(p.timerBox);
        typeMinutes(p.field, QStringLiteral("20"));
        half->setTimerReadOnly(true); // the main window started the countdown
        QVERIFY(half->isTimerReadOnly());
        QTest::keyClicks(p.field, QStringLiteral("5"));
        QCOMPARE(p.field->text(), QStringLiteral("20"));
        half->setTimerReadOnly(false);
        QTest::keyClick(p.field, Qt::Key_Backspace);
        QTest::keyClicks(p.field, QStringLiteral("5"));
        QCOMPARE(p.field->text(), QStringLiteral("25"));
    }

    // Pen models: 1 and 3 have no timer.
    void models_data()
    {
        QTest::addColumn<QList<int>>("codes"); // set in this order
        QTest::addColumn<bool>("checkedBefore");
        QTest::addColumn<bool>("boxEnabled");
        QTest::addColumn<bool>("boxChecked");
        QTest::addColumn<bool>("fieldEnabled");
        QTest::addColumn<int>("stops"); // sigTimerSettings(0, 45) emitted

        QTest::newRow("73410 unchecks a running timer") << QList<int> { 1 } << true << false << false << false << 1;
        QTest::newRow("73410P disables the row") << QList<int> { 3 } << false << false << false << false << 0;
        QTest::newRow("73410P then 73420W: box only") << QList<int> { 3, 4 } << false << true << false << false << 0;
        QTest::newRow("73420 keeps a checked box") << QList<int> { 2 } << true << true << true << true << 0;
        QTest::newRow("no pen yet") << QList<int> { 0 } << false << true << false << false << 0;
        QTest::newRow("73410 then 73420 stays unchecked") << QList<int> { 1, 2 } << true << true << false << false << 1;
    }
    void models()
    {
        QFETCH(QList<int>, codes);
        QFETCH(bool, checkedBefore);
        QFETCH(bool, boxEnabled);
        QFETCH(bool, boxChecked);
        QFETCH(bool, fieldEnabled);
        QFETCH(int, stops);
        if (checkedBefore)
            clickBox(p.timerBox);
        QSignalSpy spy(half, &HomeConfigRightFrm::sigTimerSettings);
        for (int code : codes)
            half->setModel(code);
        QCOMPARE(p.timerBox->isEnabled(), boxEnabled);
        QCOMPARE(p.timerBox->isChecked(), boxChecked);
        QCOMPARE(p.field->isEnabled(), fieldEnabled);
        QCOMPARE(spy.size(), stops);
        if (stops)
            QCOMPARE(spy.first(), Args({ 0, 45 }));
        if (!boxEnabled) { // a click on the disabled box does nothing
            clickBox(p.timerBox);
            QVERIFY(!p.timerBox->isChecked());
        }
    }

    // The countdown as the main window reports it each minute.
    void countdown_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("fieldEnabled");
        QTest::addColumn<int>("stops");

        QTest::newRow("12 left") << 12 << "12" << true << true << 0;
        QTest::newRow("1 left") << 1 << "1" << true << true << 0;
        QTest::newRow("ran out") << 0 << "45" << false << false << 1;
    }
    void countdown()
    {
        QFETCH(int, minutes);
        QFETCH(QString, shown);
        QFETCH(bool, checked);
        QFETCH(bool, fieldEnabled);
        QFETCH(int, stops);
        half->setTimerChecked(true);
        half->setTimerReadOnly(true);
        QSignalSpy spy(half, &HomeConfigRightFrm::sigTimerSettings);
        half->setTimerMinutes(minutes);
        QCOMPARE(p.field->text(), shown);
        QCOMPARE(half->isTimerChecked(), checked);
        QCOMPARE(p.field->isEnabled(), fieldEnabled);
        QCOMPARE(spy.size(), stops);
        if (stops)
            QCOMPARE(spy.first(), Args({ 0, 45 }));
    }

    // The alarm boxes report every real change, clicked or set.
    void alarmBoxes()
    {
        QSignalSpy autoRun(half, &HomeConfigRightFrm::sigAutoRun);
        QSignalSpy antiLost(half, &HomeConfigRightFrm::sigReceiverLose);
        clickBox(p.autoRunBox);
        clickBox(p.autoRunBox);
        clickBox(p.antiLostBox);
        QCOMPARE(autoRun, (QList<Args> { { 2 }, { 0 } }));
        QCOMPARE(antiLost, (QList<Args> { { 2 } }));
        half->setReceiverLoseChecked(true); // already checked: no report
        half->setReceiverLoseChecked(false);
        half->setAutoRunChecked(true);
        QCOMPARE(antiLost.size(), 2);
        QCOMPARE(antiLost.last(), Args { 0 });
        QCOMPARE(autoRun.last(), Args { 2 });
        QVERIFY(p.autoRunBox->isChecked());
    }

    // The choosers report the picked entry, also when it is already the current one;
    // setting the mode from outside reports nothing.
    void choosers_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("row");

        QTest::newRow("laser again") << "mode" << 0 << 0;
        QTest::newRow("spotlight") << "mode" << 0 << 1;
        QTest::newRow("magnifier from spotlight") << "mode" << 1 << 2;
        QTest::newRow("erase key") << "key" << 0 << 1;
        QTest::newRow("mark key again") << "key" << 0 << 0;
        QTest::newRow("manual") << "help" << 0 << 1;
        QTest::newRow("tour") << "help" << 1 << 0;
    }
    void choosers()
    {
        QFETCH(QString, box);
        QFETCH(int, current);
        QFETCH(int, row);
        QSignalSpy mode(half, &HomeConfigRightFrm::sigLightType);
        QSignalSpy key(half, &HomeConfigRightFrm::sigButtonCustomization);
        QSignalSpy help(half, &HomeConfigRightFrm::sigOperatingInstruction);
        QComboBox* combo = box == "mode" ? p.modeBox : box == "key" ? p.keyBox : p.helpBox;
        QSignalSpy& expected = box == "mode" ? mode : box == "key" ? key : help;
        if (box == "mode")
            half->showLightType(current);
        else
            combo->setCurrentIndex(current);
        QCOMPARE(mode.size() + key.size() + help.size(), 0);

        pickEntry(combo, row);
        QCOMPARE(expected.size(), 1);
        QCOMPARE(expected.first(), Args { row });
        QCOMPARE(mode.size() + key.size() + help.size(), 1);
        QCOMPARE(combo->currentIndex(), row);
    }

    void upgradeButton()
    {
        QSignalSpy spy(half, &HomeConfigRightFrm::sigUpgrade);
        QTest::mouseClick(p.upgrade, Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
    }
};

QTEST_MAIN(TestHomeConfigRightFrm)
#include "TestHomeConfigRightFrm.moc"
