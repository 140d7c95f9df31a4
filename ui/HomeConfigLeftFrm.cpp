#include "ui/HomeConfigLeftFrm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "effects/PickerAngle.h"
#include "settings/ReadConfig.h"
#include "ui/ColorRing.h"
#include "ui/FSlider.h"
#include "ui/HomeArcModeFrm.h"
#include "ui/HomePngModeFrm.h"
#include "ui/SettingsCaption.h"

namespace {

// The record an effect number selects in the settings store, or none.
LightConfig* lightRecord(int type)
{
    ReadConfig* config = ReadConfig::instance();
    switch (type) {
    case DigitalLaser: return &config->digitalLaser();
    case SpotLight: return &config->spotLight();
    case MagnifyingGlass: return &config->magnifyingGlass();
    default: return nullptr;
    }
}

// The stored form of a laser colour: "#" and the opaque ARGB value in lower-case hex.
QString laserColourName(const QColor& colour) { return colour.name(QColor::HexArgb); }

} // namespace

struct HomeConfigLeftFrmPrivate
{
    HomeArcModeFrm* picker = nullptr;
    HomePngModeFrm* preview = nullptr;
    QCheckBox* cursorBox = nullptr;
    FSlider* sizeSlider = nullptr;
    FSlider* speedSlider = nullptr;
    QLabel* caption = nullptr;
    QCheckBox* retentionBox = nullptr;
    HomeConfigLeftFrm* owner = nullptr;

    void build();
    // The record of the effect the laser key produces now, looked up at every change.
    static LightConfig* selected() { return lightRecord(ReadConfig::instance()->lightType()); }
};

void HomeConfigLeftFrmPrivate::build()
{
    picker = new HomeArcModeFrm;
    picker->setFixedSize(150, 62);
    preview = new HomePngModeFrm;
    preview->setFixedSize(200, 115);
    cursorBox = new QCheckBox;
    sizeSlider = new FSlider(Qt::Horizontal);
    speedSlider = new FSlider(Qt::Horizontal);
    caption = settingsCaption(QString());

    auto* cursorRow = new QHBoxLayout;
    cursorRow->setSpacing(0);
    cursorRow->addWidget(settingsCaption(HomeConfigLeftFrm::tr("光标")));
    cursorRow->addSpacing(8);
    cursorRow->addWidget(cursorBox);
    cursorRow->addSpacing(15);
    cursorRow->addWidget(settingsCaption(HomeConfigLeftFrm::tr("保留效果")));
    retentionBox = new QCheckBox;
    cursorRow->addWidget(retentionBox);
    cursorRow->addStretch();

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(settingsCaption(HomeConfigLeftFrm::tr("大小")));
    sizeRow->addSpacing(10);
    sizeRow->addWidget(sizeSlider);
    sizeRow->addStretch();

    auto* speedRow = new QHBoxLayout;
    speedRow->addWidget(settingsCaption(HomeConfigLeftFrm::tr("速度")));
    speedRow->addSpacing(10);
    speedRow->addWidget(speedSlider);
    speedRow->addStretch();

    // The caption sits at the bottom, level with the picker's value.
    auto* captionColumn = new QVBoxLayout;
    captionColumn->setSpacing(0);
    captionColumn->setContentsMargins(0, 0, 0, 0);
    captionColumn->addStretch();
    captionColumn->addWidget(caption);
    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(0);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->addLayout(captionColumn);
    pickerRow->addSpacing(15);
    pickerRow->addWidget(picker);
    pickerRow->addStretch();

    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(preview);
    layout->addSpacing(12);
    layout->addLayout(cursorRow);
    layout->addSpacing(5);
    layout->addLayout(sizeRow);
    layout->addSpacing(5);
    layout->addLayout(speedRow);
    layout->addLayout(pickerRow);
}

HomeConfigLeftFrm::HomeConfigLeftFrm(QWidget* parent)
    : QWidget(parent)
    , d(new HomeConfigLeftFrmPrivate)
{
    d->owner = this;
    d->build();

    d->sizeSlider->setRange(10, 800);
    d->sizeSlider->setSingleStep(10);
    d->sizeSlider->setTickPosition(QSlider::NoTicks);
    d->speedSlider->setRange(10, 100);
    d->speedSlider->setSingleStep(10);
    d->speedSlider->setTickPosition(QSlider::NoTicks);
    d->caption->setText(HomeConfigLeftFrm::tr("颜色"));

    connect(d->speedSlider, &QSlider::valueChanged, this, &HomeConfigLeftFrm::sigMouseValueChanged);
    connect(d->cursorBox, &QCheckBox::stateChanged, this, &HomeConfigLeftFrm::slotCursor);
    connect(d->retentionBox, &QCheckBox::stateChanged, this, &HomeConfigLeftFrm::slotRetentionEffect);
    connect(d->sizeSlider, &QSlider::valueChanged, this, &HomeConfigLeftFrm::slotSizeSlider);
    connect(d->sizeSlider, &QSlider::valueChanged, d->preview, &HomePngModeFrm::setPreviewSize);
    connect(d->picker, &HomeArcModeFrm::sigColor, this, &HomeConfigLeftFrm::slotColor);
    connect(d->picker, &HomeArcModeFrm::sigAlpha, this, &HomeConfigLeftFrm::slotAlpha);
    connect(d->picker, &HomeArcModeFrm::sigMultiple, this, &HomeConfigLeftFrm::slotMultiple);
    connect(d->picker, &HomeArcModeFrm::sigWriteAngle, this, &HomeConfigLeftFrm::slotWriteAngle);
}

HomeConfigLeftFrm::~HomeConfigLeftFrm() { delete d; }

void HomeConfigLeftFrm::slotCursor(int state)
{
    if (LightConfig* record = d->selected())
        record->cursor = state != 0;
    d->preview->setCursorVisible(state != 0);
}

void HomeConfigLeftFrm::slotRetentionEffect(int state)
{
    if (LightConfig* record = d->selected())
        record->retentionEffect = state != 0;
}

void HomeConfigLeftFrm::slotSizeSlider(int value)
{
    if (LightConfig* record = d->selected())
        record->size = value;
}

void HomeConfigLeftFrm::slotColor(const QColor& color) { d->preview->setColor(color); }

void HomeConfigLeftFrm::slotAlpha(int alpha) { d->preview->setAlpha(alpha); }

void HomeConfigLeftFrm::slotMultiple(float multiple) { d->preview->setMultiple(multiple); }

void HomeConfigLeftFrm::slotWriteAngle(int mode, int angle)
{
    // The picker's mode names the record, whatever lightType says by now.
    ReadConfig* config = ReadConfig::instance();
    switch (mode) {
    case DigitalLaser:
        config->digitalLaser().angle = angle;
        config->digitalLaser().colorName = laserColourName(d->picker->currentColor());
        break;
    case SpotLight: config->spotLight().angle = angle; break;
    case MagnifyingGlass: config->magnifyingGlass().angle = angle; break;
    default: break;
    }
}

void HomeConfigLeftFrm::setMouseSpeed(int speed) { d->speedSlider->setValue(speed * 10); }

void HomeConfigLeftFrm::showLightType(const int& type)
{
    d->picker->setMode(type);
    d->preview->setMode(type);
    LightConfig* record = lightRecord(type);
    if (!record)
        return;

    const QString captions[] = { HomeConfigLeftFrm::tr("颜色"), HomeConfigLeftFrm::tr("背景"),
                                 HomeConfigLeftFrm::tr("倍数") };
    d->caption->setText(captions[type]);
    // Each change signal that really fires writes the same value back through the slots;
    // a stored size outside the slider's range comes back clamped.
    d->cursorBox->setChecked(record->cursor);
    d->retentionBox->setChecked(record->retentionEffect);
    d->sizeSlider->setValue(record->size);
    // The slider's value, not the raw stored size: the effects clamp a damaged size to the
    // same range, so the miniature shows what the pen will show.
    d->preview->setPreviewSize(d->sizeSlider->value());
    d->preview->setCursorVisible(record->cursor);
    d->picker->setAngle(record->angle);
    // What the picker emits at its knob, which keeps a stored angle above 180 at 180.
    if (type == SpotLight)
        d->preview->setAlpha(ringAlpha(d->picker->angle()));
    else if (type == MagnifyingGlass)
        d->preview->setMultiple(float(ringZoom(d->picker->angle())));
    if (type == DigitalLaser) {
        LaserConfig& laser = ReadConfig::instance()->digitalLaser();
        laser.colorName = laserColourName(d->picker->currentColor());
        d->preview->setColor(QColor(laser.colorName));
    }
}
