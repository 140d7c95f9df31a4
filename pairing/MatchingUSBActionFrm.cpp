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
#include "pairing/OwnWindowKeys.h"
#include "pairing/StyledBackground.h"

struct MatchingUSBActionFrmPrivate
{
    QTextEdit* keyTextEdit = nullptr;
    QPushButton* matchCodeButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* doneButton = nullptr;
    MatchingUSBActionFrm* owner = nullptr;
    OwnWindowKeys* ownKeys = nullptr;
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
    // The keys reach the page's widgets as well.
    d->ownKeys = new OwnWindowKeys(this, [this](QWidget* receiver, QEvent* event) {
        showOwnKey(receiver, event);
        return false;
    });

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

void MatchingUSBActionFrm::setOwnKeyCapture(bool on) { d->ownKeys->setOn(on); }

void MatchingUSBActionFrm::showOwnKey(QWidget* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A press comes once for each widget it travels up through: only its first stop, the
    // focus widget (or the window without one), counts.
    QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : window();
    if (receiver != first || key->isAutoRepeat())
        return;
    const QString name = ParsCustomButton::instance()->keyNameOfEvent(*key);
    if (!name.isEmpty())
        appendKeyText(name);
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
