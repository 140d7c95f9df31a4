#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class OperationTipsFrm;

// Stands in for the user in front of the update check's modal dialogs: notes what each
// dialog shows as it comes up and answers it.
class UpdateDialogUser : public QObject
{
public:
    enum Answer { PressLeft, PressRight, PressEscape };

    struct Seen
    {
        QString title;
        QString text;
        QString leftText;
        QString rightText;
        bool leftShown = false;
        bool rightShown = false;
        bool checkRunning = false; // what the probe said while the dialog was up
    };

    explicit UpdateDialogUser(Answer answer, std::function<bool()> runningProbe = {});

    QList<Seen> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void look();

    Answer answer;
    std::function<bool()> runningProbe;
    QTimer poll;
};
