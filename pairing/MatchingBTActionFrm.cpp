#include "pairing/MatchingBTActionFrm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "pairing/StyledBackground.h"

struct MatchingBTActionFrmPrivate
{
    QPushButton* previousButton = nullptr;
    MatchingBTActionFrm* owner = nullptr;
};

MatchingBTActionFrm::MatchingBTActionFrm(QWidget* parent)
    : QWidget(parent)
    , d(new MatchingBTActionFrmPrivate)
{
    d->owner = this;
    // Unnamed on purpose: this page keeps the main window's background.

    auto* instructionLabel = new QLabel(tr("打开翻页笔，同时按住上、下键3秒以上。当指示灯持续\n闪烁时，打开电脑蓝牙列表"
                                           "，并选择VORN-73420W的\n设备进行连接！"));
    instructionLabel->setObjectName(QStringLiteral("MatchingBTLabel"));

    auto* pictureLabel = new QLabel; // the style sheet draws the picture
    pictureLabel->setObjectName(QStringLiteral("MatchingBTPNGLabel"));
    pictureLabel->setFixedSize(114, 174);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addStretch();
    pictureRow->addWidget(pictureLabel);
    pictureRow->addStretch();

    d->previousButton = new QPushButton(MatchingBTActionFrm::tr("上一页"));
    d->previousButton->setObjectName(QStringLiteral("MatchingButton"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(d->previousButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(25, 10, 25, 15);
    layout->addWidget(instructionLabel);
    layout->addLayout(pictureRow);
    layout->addLayout(buttonRow);

    connect(d->previousButton, &QPushButton::clicked, this, &MatchingBTActionFrm::sigPageUpButtonClicked);
}

MatchingBTActionFrm::~MatchingBTActionFrm() { delete d; }

void MatchingBTActionFrm::paintEvent(QPaintEvent* event)
{
    paintStyledBackground(this);
    QWidget::paintEvent(event);
}
