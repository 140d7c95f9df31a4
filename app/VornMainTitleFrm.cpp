#include "app/VornMainTitleFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "pairing/StyledBackground.h"

struct VornMainTitleFrmPrivate
{
    bool pressed = false;
    int pressX = 0; // where the drag started, inside the title bar
    int pressY = 0;
    QLabel* titleTextLabel = nullptr;
    QLabel* logoLabel = nullptr;
    VornMainTitleFrm* owner = nullptr;
};

VornMainTitleFrm::VornMainTitleFrm(QWidget* parent)
    : QWidget(parent)
    , d(new VornMainTitleFrmPrivate)
{
    d->owner = this;
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("VornMainTitleFrm"));
    setFixedHeight(97);

    d->titleTextLabel = new QLabel(pairingTitleText(), this);
    d->titleTextLabel->setObjectName(QStringLiteral("TitleTextLabel"));
    d->logoLabel = new QLabel(this);
    d->logoLabel->setObjectName(QStringLiteral("TitlePngLabel"));

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(d->titleTextLabel);
    layout->addStretch();
    layout->addWidget(d->logoLabel);
}

VornMainTitleFrm::~VornMainTitleFrm() { delete d; }

void VornMainTitleFrm::setTitleText(const QString& text) { d->titleTextLabel->setText(text); }

QString VornMainTitleFrm::pairingTitleText() { return VornMainTitleFrm::tr("接收器配对"); }

QString VornMainTitleFrm::modelTitleText(int model)
{
    switch (model) {
    case 1: return VornMainTitleFrm::tr("数码翻页笔 73410");
    case 2: return VornMainTitleFrm::tr("数码翻页笔 73420");
    case 3: return VornMainTitleFrm::tr("数码翻页笔 73410P");
    case 4: return VornMainTitleFrm::tr("数码翻页笔 73420W");
    default: return pairingTitleText();
    }
}

void VornMainTitleFrm::mousePressEvent(QMouseEvent* event)
{
    d->pressed = true;
    d->pressX = qRound(event->localPos().x());
    d->pressY = qRound(event->localPos().y());
    QWidget::mousePressEvent(event);
}

void VornMainTitleFrm::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* window = parentWidget();
    if (d->pressed && window)
        window->move(qRound(event->screenPos().x()) - d->pressX, qRound(event->screenPos().y()) - d->pressY);
    QWidget::mouseMoveEvent(event);
}

void VornMainTitleFrm::mouseReleaseEvent(QMouseEvent* event)
{
    d->pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void VornMainTitleFrm::paintEvent(QPaintEvent* event)
{
    paintStyledBackground(this);
    QWidget::paintEvent(event);
}
