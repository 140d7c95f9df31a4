#include "pairing/MatchingUSBActionFrm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "actions/ParsCustomButton.h"
#include "device/CommandFrames.h"
#include "device/FrameWriter.h"
#include "pairing/StyledBackground.h"
#include "platform/DesktopSession.h"

struct MatchingUSBActionFrmPrivate
{
    QTextEdit* keyTextEdit = nullptr;
    QPushButton* matchCodeButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* doneButton = nullptr;
    MatchingUSBActionFrm* owner = nullptr;
    bool ownKeyCapture = DesktopSession::current() == DesktopSession::Kind::Wayland;
};

namespace {

QPushButton* matchingButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("MatchingButton"));
    return button;
}

} // namespace

MatchingUSBActionFrm::MatchingUSBActionFrm(QWidget* parent)
    : QWidget(parent)
    , d(new MatchingUSBActionFrmPrivate)
{
    d->owner = this;
    setObjectName(QStringLiteral("MatchingFrm"));

    d->keyTextEdit = new QTextEdit;
    d->keyTextEdit->setObjectName(QStringLiteral("MatchingTextEdit"));
    auto* instructionLabel =
        new QLabel(tr("<p style='line-height:24px'>1.接收器插入USB口<br/>2.打开翻页笔开关<br/>3.点击对码按钮<br/>"
                      "4.点击上翻页/下翻页键，<br/>&nbsp;如果框内弹出PgUp/PgDn<br/>&nbsp;则表示配对成功</p>"));
    instructionLabel->setObjectName(QStringLiteral("MatchingAction"));
    instructionLabel->setTextFormat(Qt::RichText);
    auto* editRow = new QHBoxLayout;
    editRow->addSpacing(40);
    editRow->addWidget(d->keyTextEdit);
    editRow->addSpacing(45);
    editRow->addWidget(instructionLabel);

    d->matchCodeButton = matchingButton(MatchingUSBActionFrm::tr("对码"));
    d->clearButton = matchingButton(MatchingUSBActionFrm::tr("清屏"));
    d->doneButton = matchingButton(MatchingUSBActionFrm::tr("完成"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addSpacing(40);
    buttonRow->addWidget(d->matchCodeButton);
    buttonRow->addWidget(d->clearButton);
    buttonRow->addSpacing(80);
    buttonRow->addWidget(d->doneButton);
    buttonRow->addSpacing(70);

    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(1);
    layout->addLayout(editRow);
    layout->addSpacing(1);
    layout->addLayout(buttonRow);
    layout->addSpacing(1);

    connect(d->matchCodeButton, &QPushButton::clicked, this, &MatchingUSBActionFrm::slotMatchCodeClicked);
    connect(d->clearButton, &QPushButton::clicked, this, &MatchingUSBActionFrm::slotClsClicked);
    connect(d->doneButton, &QPushButton::clicked, this, &MatchingUSBActionFrm::slotConfirmClicked);
}

MatchingUSBActionFrm::~MatchingUSBActionFrm() { delete d; }

void MatchingUSBActionFrm::appendKeyText(const QString& text) { d->keyTextEdit->append(text); }

void MatchingUSBActionFrm::showPairingReply(int key, int state)
{
    if (state != 0)
        appendKeyText(key != 0 ? QStringLiteral("PgUp") : QStringLiteral("PgDn"));
}

void MatchingUSBActionFrm::setOwnKeyCapture(bool on)
{
    d->ownKeyCapture = on;
    // The keys come to whichever of the window's widgets has the focus: the page listens
    // to the application's events while it is shown.
    if (on && isVisible())
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool MatchingUSBActionFrm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A press reaches the filter once for each widget it travels up through: only its first
    // stop, the focus widget (or the window without one), counts.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    if (watched != first || first->window() != window() || !isVisible() || key->isAutoRepeat())
        return false;
    const QString name = ParsCustomButton::instance()->keyNameOfEvent(*key);
    if (!name.isEmpty())
        appendKeyText(name);
    return false;
}

void MatchingUSBActionFrm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setOwnKeyCapture(d->ownKeyCapture);
}

void MatchingUSBActionFrm::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

void MatchingUSBActionFrm::paintEvent(QPaintEvent* event)
{
    paintStyledBackground(this);
    QWidget::paintEvent(event);
}

void MatchingUSBActionFrm::slotClsClicked() { d->keyTextEdit->clear(); }

void MatchingUSBActionFrm::slotMatchCodeClicked()
{
    // Back to back, with no reply awaited: matching shows itself as the page keys the
    // user then presses arriving in the box.
    const FrameWriter write = transportFrameWriter();
    write(CommandFrames::matchCode92());
    write(CommandFrames::matchCode91());
    d->keyTextEdit->clear();
}

void MatchingUSBActionFrm::slotConfirmClicked()
{
    d->keyTextEdit->clear();
    emit sigConfirmClicked();
}
