#include "tests/support_services/TestUpdateDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "ui/OperationTipsFrm.h"

UpdateDialogUser::UpdateDialogUser(Answer chosen, std::function<bool()> probe)
    : answer(chosen)
    , runningProbe(std::move(probe))
{
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, &UpdateDialogUser::look);
    poll.start();
}

void UpdateDialogUser::look()
{
    auto* dialog = qobject_cast<OperationTipsFrm*>(QApplication::activeModalWidget());
    // Marked on the dialog itself: a later dialog may reuse a deleted one's address.
    if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
        return;
    dialog->setProperty("answered", true);
    dialog->installEventFilter(this);
    auto* left = dialog->findChild<QPushButton*>(QStringLiteral("OperationTipsLeftButton"));
    auto* right = dialog->findChild<QPushButton*>(QStringLiteral("OperationTipsRightButton"));
    Seen s;
    s.title = dialog->findChild<QLabel*>(QStringLiteral("OperationTipsTitleLabel"))->text();
    s.text = dialog->findChild<QLabel*>(QStringLiteral("OperationTipsTooltipLabel"))->text();
    s.leftText = left->text();
    s.rightText = right->text();
    s.leftShown = left->isVisible();
    s.rightShown = right->isVisible();
    s.checkRunning = runningProbe && runningProbe();
    seen << s;
    switch (answer) {
    case PressLeft: QTest::mouseClick(left, Qt::LeftButton); break;
    case PressRight: QTest::mouseClick(right, Qt::LeftButton); break;
    case PressEscape: QTest::keyClick(dialog, Qt::Key_Escape); break;
    }
}

bool UpdateDialogUser::eventFilter(QObject* watched, QEvent* event)
{
    // Answered and gone, a dialog may be shown again for the next question.
    if (event->type() == QEvent::Hide)
        watched->setProperty("answered", false);
    return false;
}
