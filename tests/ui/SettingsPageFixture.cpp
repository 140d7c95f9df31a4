#include "tests/ui/SettingsPageFixture.h"

#include "resources/VornResources.h"
#include "settings/ReadConfig.h"

#include "ui/FSlider.h"
#include "ui/HomeArcModeFrm.h"
#include "ui/HomePngModeFrm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <algorithm>

namespace settingspage {

namespace {

template <class T>
void sortBy(QList<T*>& widgets, bool byX)
{
    std::sort(widgets.begin(), widgets.end(),
              [byX](QWidget* a, QWidget* b) { return byX ? a->x() < b->x() : a->y() < b->y(); });
}

} // namespace

RightParts rightParts(QWidget* half)
{
    RightParts p;
    p.upgrade = half->findChild<QPushButton*>(QStringLiteral("HomeInterfaceRight"));
    p.field = half->findChild<QLineEdit*>(QStringLiteral("HomeInterfaceRightEdit"));
    if (p.field)
        p.timerBox = p.field->parentWidget()->findChild<QCheckBox*>();
    QList<QCheckBox*> alarms;
    for (QCheckBox* box : half->findChildren<QCheckBox*>())
        if (box->parentWidget() == half)
            alarms << box;
    sortBy(alarms, true);
    if (alarms.size() == 2) {
        p.autoRunBox = alarms[0];
        p.antiLostBox = alarms[1];
    }
    for (QComboBox* box : half->findChildren<QComboBox*>()) {
        const QString first = box->itemText(0);
        if (first == QStringLiteral("数码激光"))
            p.modeBox = box;
        else if (first == QStringLiteral("标注键"))
            p.keyBox = box;
        else if (first == QStringLiteral("导览视频"))
            p.helpBox = box;
        const auto* caption = box->parentWidget()->findChild<QLabel*>(QStringLiteral("FLabel"));
        if (caption && caption->text() == QStringLiteral("演示屏幕"))
            p.screenBox = box;
    }
    for (QGroupBox* group : half->findChildren<QGroupBox*>())
        if (!group->isHidden())
            p.groups << group;
    sortBy(p.groups, false);
    return p;
}

LeftParts leftParts(QWidget* half)
{
    LeftParts p;
    p.picker = half->findChild<HomeArcModeFrm*>();
    p.preview = half->findChild<HomePngModeFrm*>();
    QList<QCheckBox*> boxes = half->findChildren<QCheckBox*>();
    sortBy(boxes, true);
    if (boxes.size() == 2) {
        p.cursorBox = boxes[0];
        p.retentionBox = boxes[1];
    }
    QList<FSlider*> sliders = half->findChildren<FSlider*>();
    sortBy(sliders, false);
    if (sliders.size() == 2) {
        p.sizeSlider = sliders[0];
        p.speedSlider = sliders[1];
    }
    const QStringList captions = { QStringLiteral("颜色"), QStringLiteral("背景"), QStringLiteral("倍数") };
    for (QLabel* label : half->findChildren<QLabel*>(QStringLiteral("FLabel")))
        if (captions.contains(label->text()))
            p.caption = label;
    return p;
}

QString applicationLook()
{
    vornInitResources();
    const int font = QFontDatabase::addApplicationFont(QStringLiteral(":/FZLTHJW.TTF"));
    if (font >= 0)
        QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(font).value(0), -1, -1, false));
    QFile file(QStringLiteral(":/CSS/AppStyle.css"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStackedWidget* showInHomeStack(QWidget* page, QSize size)
{
    auto* stack = new QStackedWidget;
    stack->setStyleSheet(applicationLook());
    stack->addWidget(page);
    stack->ensurePolished();
    page->ensurePolished();
    stack->setFixedSize(size.isEmpty() ? stack->sizeHint() : size);
    stack->move(40, 40);
    stack->show();
    if (!QTest::qWaitForWindowExposed(stack))
        qWarning("the settings page's window was not exposed");
    return stack;
}

void pickEntry(QComboBox* box, int row)
{
    box->showPopup();
    QAbstractItemView* view = box->view();
    if (!QTest::qWaitForWindowExposed(view->window()))
        qWarning("the combo box's list was not exposed");
    // The item's rectangle can be wider than the freshly sized list: aim inside both.
    const QPoint at = (view->visualRect(view->model()->index(row, 0)) & view->viewport()->rect()).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The list closes on the click; the next test must not find it open.
    if (view->window()->isVisible())
        box->hidePopup();
}

void clickBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

namespace {

void sendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

void dragSlider(QSlider* slider, int toX)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QPoint from = handle.center();
    const QPoint to(toX, from.y());
    sendMouse(slider, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(slider, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(slider, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(slider, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void resetStore()
{
    ReadConfig* config = ReadConfig::instance();
    LaserConfig& laser = config->digitalLaser();
    laser = LaserConfig();
    laser.size = 40;
    laser.angle = 180;
    LightConfig& spot = config->spotLight();
    spot = LightConfig();
    spot.size = 410;
    spot.angle = 145;
    LightConfig& lens = config->magnifyingGlass();
    lens = LightConfig();
    lens.size = 416;
    lens.angle = 90;
    config->mouseSpeed() = 8;
    config->autoRun() = true;
    config->antiLost() = true;
    config->setPenModel(1);
    config->setLightType(DigitalLaser);
}

bool saveScreenshot(const QImage& image, const QString& name)
{
    const QString folder = QDir(qEnvironmentVariable("VORN_TEST_HOME")).filePath(QStringLiteral("screenshots"));
    return QDir().mkpath(folder) && image.save(QDir(folder).filePath(name));
}

} // namespace settingspage
