#include "pairing/MatchingUSBCapionFrm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "pairing/StyledBackground.h"

struct MatchingUSBCapionFrmPrivate
{
    QPushButton* rematchButton = nullptr;
    MatchingUSBCapionFrm* owner = nullptr;
};

MatchingUSBCapionFrm::MatchingUSBCapionFrm(QWidget* parent)
    : QWidget(parent)
    , d(new MatchingUSBCapionFrmPrivate)
{
    d->owner = this;
    setObjectName(QStringLiteral("MatchingFrm"));

    auto* captionLabel = new QLabel(MatchingUSBCapionFrm::tr("请把接收器插入电脑的USB口并\n打开翻页笔"));
    captionLabel->setObjectName(QStringLiteral("MatchingCapion"));
    auto* captionRow = new QHBoxLayout;
    captionRow->addStretch();
    captionRow->addWidget(captionLabel);
    captionRow->addStretch();

    d->rematchButton = new QPushButton(MatchingUSBCapionFrm::tr("重新配对"));
    d->rematchButton->setObjectName(QStringLiteral("MatchingButton"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(d->rematchButton);
    buttonRow->addSpacing(104);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(captionRow);
    layout->addLayout(buttonRow);
    layout->addSpacing(57);

    connect(d->rematchButton, &QPushButton::clicked, this, &MatchingUSBCapionFrm::sigRematchClicked);
}

MatchingUSBCapionFrm::~MatchingUSBCapionFrm() { delete d; }

void MatchingUSBCapionFrm::paintEvent(QPaintEvent* event)
{
    paintStyledBackground(this);
    QWidget::paintEvent(event);
}
