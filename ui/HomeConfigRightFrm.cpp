#include "ui/HomeConfigRightFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/UpdateCheckReply.h"
#include "ui/SettingsCaption.h"

namespace {

const QString kTimerDefault = QStringLiteral("45");
// The rows' spacing; with the screen chooser one row more shares the page's height.
constexpr int kRowSpacing = 10;
constexpr int kRowSpacingWithScreens = 5;

// One row of a group: caption, stretch, then the group's controls. The chooser rows sit
// between margins of their own (10, 0, 4, 0); tight rows have no spacing.
void fillGroup(QGroupBox* group, bool chooserRow, bool tight, QWidget* caption,
               std::initializer_list<QWidget*> controls)
{
    auto* row = new QHBoxLayout(group);
    if (chooserRow)
        row->setContentsMargins(10, 0, 4, 0);
    if (tight)
        row->setSpacing(0);
    row->addWidget(caption);
    row->addStretch(1);
    for (QWidget* control : controls)
        row->addWidget(control);
}

} // namespace

struct HomeConfigRightFrmPrivate
{
    QPushButton* upgradeButton = nullptr;
    QGroupBox* versionGroup = nullptr;
    QComboBox* modeBox = nullptr;
    QGroupBox* modeGroup = nullptr;
    QComboBox* screenBox = nullptr;
    QGroupBox* screenGroup = nullptr;
    QVBoxLayout* layout = nullptr;
    QLineEdit* timerField = nullptr;
    QCheckBox* timerBox = nullptr;
    QGroupBox* timerGroup = nullptr;
    QCheckBox* autoRunBox = nullptr;
    QCheckBox* antiLostBox = nullptr;
    QComboBox* keyBox = nullptr;
    QGroupBox* keyGroup = nullptr;
    QComboBox* helpBox = nullptr;
    QGroupBox* helpGroup = nullptr;
    HomeConfigRightFrm* owner = nullptr;

    void build();
};

void HomeConfigRightFrmPrivate::build()
{
    upgradeButton = new QPushButton(HomeConfigRightFrm::tr("升级"));
    upgradeButton->setObjectName(QStringLiteral("HomeInterfaceRight"));
    versionGroup = new QGroupBox;
    modeBox = new QComboBox;
    modeBox->addItems(
        { HomeConfigRightFrm::tr("数码激光"), HomeConfigRightFrm::tr("聚光灯"), HomeConfigRightFrm::tr("放大镜") });
    modeGroup = new QGroupBox;
    screenBox = new QComboBox;
    screenGroup = new QGroupBox;
    screenGroup->hide();
    timerField = new QLineEdit(kTimerDefault);
    timerField->setObjectName(QStringLiteral("HomeInterfaceRightEdit"));
    timerField->setEnabled(false);
    timerField->setAlignment(Qt::AlignCenter);
    timerField->setValidator(new QIntValidator(1, 199, timerField));
    timerBox = new QCheckBox;
    timerGroup = new QGroupBox(QString());
    autoRunBox = new QCheckBox;
    antiLostBox = new QCheckBox;
    keyBox = new QComboBox;
    keyBox->addItems({ HomeConfigRightFrm::tr("标注键"), HomeConfigRightFrm::tr("擦除键") });
    keyGroup = new QGroupBox;
    helpBox = new QComboBox;
    helpBox->addItems({ HomeConfigRightFrm::tr("导览视频"), HomeConfigRightFrm::tr("使用说明书") });
    helpGroup = new QGroupBox;

    fillGroup(versionGroup, false, false,
              settingsCaption(HomeConfigRightFrm::tr("软件版本%1").arg(currentAppVersion())), { upgradeButton });
    fillGroup(modeGroup, true, true, settingsCaption(HomeConfigRightFrm::tr("模式设置")), { modeBox });
    fillGroup(screenGroup, true, true, settingsCaption(HomeConfigRightFrm::tr("演示屏幕")), { screenBox });
    fillGroup(timerGroup, false, true, settingsCaption(HomeConfigRightFrm::tr("定时器设置")), { timerField, timerBox });
    fillGroup(keyGroup, true, true, settingsCaption(HomeConfigRightFrm::tr("按键自定义")), { keyBox });
    fillGroup(helpGroup, true, true, settingsCaption(HomeConfigRightFrm::tr("使用帮助")), { helpBox });

    // The unit sits inside the field, at its right end.
    auto* unitRow = new QHBoxLayout(timerField);
    unitRow->setContentsMargins(0, 0, 3, 0);
    unitRow->setSpacing(0);
    unitRow->addStretch();
    auto* unit = new QLabel(QStringLiteral("min"));
    unit->setObjectName(QStringLiteral("TimerLabel"));
    unitRow->addWidget(unit);

    auto* autoRunLabel = new QLabel(HomeConfigRightFrm::tr("自动启动"));
    autoRunLabel->setObjectName(QStringLiteral("AutoRunLabel"));
    auto* antiLostLabel = new QLabel(HomeConfigRightFrm::tr("接收器防丢"));
    antiLostLabel->setObjectName(QStringLiteral("ReceiverLoseLabel"));
    auto* alarmRow = new QHBoxLayout;
    alarmRow->setSpacing(0);
    alarmRow->addSpacing(15);
    alarmRow->addWidget(autoRunLabel);
    alarmRow->addSpacing(0);
    alarmRow->addWidget(autoRunBox);
    alarmRow->addStretch();
    alarmRow->addWidget(antiLostLabel);
    alarmRow->addSpacing(0);
    alarmRow->addWidget(antiLostBox);
    alarmRow->addSpacing(8);

    layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowSpacing);
    layout->addWidget(versionGroup);
    layout->addWidget(modeGroup);
    layout->addWidget(screenGroup);
    layout->addWidget(timerGroup);
    layout->addLayout(alarmRow);
    layout->addWidget(keyGroup);
    layout->addWidget(helpGroup);
}

HomeConfigRightFrm::HomeConfigRightFrm(QWidget* parent)
    : QWidget(parent)
    , d(new HomeConfigRightFrmPrivate)
{
    d->owner = this;
    d->build();

    connect(d->timerBox, &QCheckBox::stateChanged, this, &HomeConfigRightFrm::slotTimerSettings);
    connect(d->upgradeButton, &QPushButton::clicked, this, &HomeConfigRightFrm::sigUpgrade);
    connect(d->autoRunBox, &QCheckBox::stateChanged, this, &HomeConfigRightFrm::sigAutoRun);
    connect(d->antiLostBox, &QCheckBox::stateChanged, this, &HomeConfigRightFrm::sigReceiverLose);
    connect(d->modeBox, QOverload<int>::of(&QComboBox::activated), this, &HomeConfigRightFrm::sigLightType);
    connect(d->keyBox, QOverload<int>::of(&QComboBox::activated), this, &HomeConfigRightFrm::sigButtonCustomization);
    connect(d->helpBox, QOverload<int>::of(&QComboBox::activated), this, &HomeConfigRightFrm::sigOperatingInstruction);
    connect(d->screenBox, QOverload<int>::of(&QComboBox::activated), this, &HomeConfigRightFrm::sigPresentationScreen);
}

HomeConfigRightFrm::~HomeConfigRightFrm() { delete d; }

void HomeConfigRightFrm::slotTimerSettings(int state)
{
    if (state == 0)
        d->timerField->setText(kTimerDefault);
    d->timerField->setEnabled(state != 0);
    emit sigTimerSettings(state, timerMinutes());
}

void HomeConfigRightFrm::setModel(int code)
{
    if (code == 1 || code == 3) {
        // These models cannot vibrate: no timer. Unchecking stops a running one.
        d->timerBox->setEnabled(false);
        d->timerBox->setChecked(false);
        d->timerField->setEnabled(false);
        return;
    }
    d->timerBox->setEnabled(true);
    d->timerField->setEnabled(d->timerBox->isChecked());
}

void HomeConfigRightFrm::showLightType(const int& index) { d->modeBox->setCurrentIndex(index); }

void HomeConfigRightFrm::setAutoRunChecked(bool checked) { d->autoRunBox->setChecked(checked); }

void HomeConfigRightFrm::setReceiverLoseChecked(bool checked) { d->antiLostBox->setChecked(checked); }

void HomeConfigRightFrm::setTimerReadOnly(bool readOnly) { d->timerField->setReadOnly(readOnly); }

bool HomeConfigRightFrm::isTimerReadOnly() const { return d->timerField->isReadOnly(); }

void HomeConfigRightFrm::setTimerChecked(bool checked) { d->timerBox->setChecked(checked); }

bool HomeConfigRightFrm::isTimerChecked() const { return d->timerBox->checkState() != Qt::Unchecked; }

int HomeConfigRightFrm::timerMinutes() const
{
    bool ok = false;
    const int minutes = d->timerField->text().toInt(&ok, 10);
    return ok ? minutes : 0;
}

void HomeConfigRightFrm::setTimerMinutes(int minutes)
{
    d->timerField->setText(QString::number(minutes));
    if (minutes == 0)
        d->timerBox->setChecked(false);
}

void HomeConfigRightFrm::setPresentationScreens(const QStringList& names, int current)
{
    d->screenBox->clear();
    d->screenBox->addItems(names);
    d->screenBox->setCurrentIndex(current);
    const bool choosable = names.size() >= 2;
    d->screenGroup->setVisible(choosable);
    d->layout->setSpacing(choosable ? kRowSpacingWithScreens : kRowSpacing);
}
