#include "ui/OperationTipsFrm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

struct OperationTipsFrmPrivate
{
    QPushButton* leftButton = nullptr;
    QPushButton* rightButton = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* tooltipLabel = nullptr;
    OperationTipsFrm* owner = nullptr;
    int clickedButton = -1;
};

namespace {

// The texts are messages, some of them from the update service: never markup.
QLabel* plainLabel(const QString& text, const QString& objectName)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(objectName);
    return label;
}

QPushButton* button(const QString& text, const QString& objectName)
{
    auto* b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setFixedHeight(52);
    return b;
}

} // namespace

OperationTipsFrm::OperationTipsFrm(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , d(new OperationTipsFrmPrivate)
{
    d->owner = this;
    d->leftButton = button(OperationTipsFrm::tr("确定"), QStringLiteral("OperationTipsLeftButton"));
    d->rightButton = button(OperationTipsFrm::tr("取消"), QStringLiteral("OperationTipsRightButton"));
    d->titleLabel = plainLabel(OperationTipsFrm::tr("温馨提示"), QStringLiteral("OperationTipsTitleLabel"));
    d->tooltipLabel = plainLabel(QString(), QStringLiteral("OperationTipsTooltipLabel"));
    d->tooltipLabel->setWordWrap(true);
    d->tooltipLabel->setAlignment(Qt::AlignCenter);

    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(350, 171);

    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("MakeOperationTipsFrm"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(panel);

    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch();
    titleRow->addWidget(d->titleLabel);
    titleRow->addStretch();
    auto* textRow = new QHBoxLayout;
    textRow->addWidget(d->tooltipLabel);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(0);
    buttonRow->addWidget(d->leftButton);
    buttonRow->addWidget(d->rightButton);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(22);
    column->addLayout(titleRow);
    column->addSpacing(5);
    column->addLayout(textRow);
    column->addStretch();
    column->addLayout(buttonRow);

    // reject() and accept() are the results 0 and 1; Escape rejects as well.
    connect(
        d->leftButton, &QPushButton::clicked, this, [this] { d->clickedButton = 0; }, Qt::DirectConnection);
    connect(
        d->rightButton, &QPushButton::clicked, this, [this] { d->clickedButton = 1; }, Qt::DirectConnection);
    connect(d->leftButton, &QPushButton::clicked, this, &QDialog::reject, Qt::DirectConnection);
    connect(d->rightButton, &QPushButton::clicked, this, &QDialog::accept, Qt::DirectConnection);
    hide();
}

OperationTipsFrm::~OperationTipsFrm() { delete d; }

int OperationTipsFrm::showTips(const QString& title, const QString& text, const QString& leftText,
                               const QString& rightText, int mode)
{
    d->titleLabel->setText(title);
    d->tooltipLabel->setText(text);
    d->leftButton->setText(leftText);
    d->rightButton->setText(rightText);
    d->leftButton->setVisible(mode != 0 && mode != 2);
    d->rightButton->setVisible(mode != 0 && mode != 1);
    d->clickedButton = -1;
    return exec();
}

int OperationTipsFrm::clickedButton() const { return d->clickedButton; }
