#include "pairing/MatchingSelectFrm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "pairing/StyledBackground.h"

struct MatchingSelectFrmPrivate
{
    QPushButton* bluetoothButton = nullptr;
    QPushButton* usbButton = nullptr;
    MatchingSelectFrm* owner = nullptr;
};

namespace {

// The style sheet draws the picture into the empty label.
QLabel* pictureLabel(const QString& objectName)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setFixedSize(172, 133);
    return label;
}

} // namespace

MatchingSelectFrm::MatchingSelectFrm(QWidget* parent)
    : QWidget(parent)
    , d(new MatchingSelectFrmPrivate)
{
    d->owner = this;
    setObjectName(QStringLiteral("MatchingFrm"));

    auto* titleLabel = new QLabel(MatchingSelectFrm::tr("请选择连接方式"));
    titleLabel->setObjectName(QStringLiteral("MatchingSelectLabel"));
    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch();
    titleRow->addWidget(titleLabel);
    titleRow->addStretch();

    auto* pictureRow = new QHBoxLayout;
    pictureRow->addStretch();
    pictureRow->addWidget(pictureLabel(QStringLiteral("MatchingSelectBTLabel")));
    pictureRow->addStretch();
    pictureRow->addWidget(pictureLabel(QStringLiteral("MatchingSelectUSBLabel")));
    pictureRow->addStretch();

    d->bluetoothButton = new QPushButton(MatchingSelectFrm::tr("蓝牙连接"));
    d->bluetoothButton->setObjectName(QStringLiteral("MatchingButton"));
    d->usbButton = new QPushButton(MatchingSelectFrm::tr("USB连接"));
    d->usbButton->setObjectName(QStringLiteral("MatchingButton"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(d->bluetoothButton);
    buttonRow->addStretch();
    buttonRow->addSpacing(40);
    buttonRow->addWidget(d->usbButton);
    buttonRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addStretch();
    layout->addLayout(pictureRow);
    layout->addStretch();
    layout->addLayout(buttonRow);
    layout->addStretch();

    connect(d->bluetoothButton, &QPushButton::clicked, this, &MatchingSelectFrm::sigBluetoothButtonClicked);
    connect(d->usbButton, &QPushButton::clicked, this, &MatchingSelectFrm::sigUSBButtonClicked);
}

MatchingSelectFrm::~MatchingSelectFrm() { delete d; }

void MatchingSelectFrm::paintEvent(QPaintEvent* event)
{
    paintStyledBackground(this);
    QWidget::paintEvent(event);
}
