#pragma once

#include <QString>
#include <QWidget>

struct MatchingUSBActionFrmPrivate;

// Code matching with the receiver: "对码" sends the two pairing frames, and every page key
// the pen then reports lands in the text box as "PgUp" or "PgDn", so the user sees the
// pairing work. The box is editable; "对码", "清屏" and "完成" empty it.
class MatchingUSBActionFrm : public QWidget
{
    Q_OBJECT

public:
    explicit MatchingUSBActionFrm(QWidget* parent = nullptr);
    ~MatchingUSBActionFrm() override;

    // The text as a new line of the box.
    void appendKeyText(const QString& text);
    // A pressed key (state not 0) as a new line: "PgUp" for a key not 0, else "PgDn".
    // A released key writes nothing.
    void showPairingReply(int key, int state);
    // Whether the page names the keys typed into its own window itself, as the keyboard
    // hook names the desktop's keys elsewhere: where no hook sees them (native Wayland, the
    // default there). The keys still reach the page's widgets.
    void setOwnKeyCapture(bool on);

signals:
    void sigConfirmClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void slotClsClicked();
    void slotMatchCodeClicked();
    void slotConfirmClicked();

private:
    // A key typed into the page's window while it names them itself: a line of the box.
    void showOwnKey(QWidget* receiver, QEvent* event);

    MatchingUSBActionFrmPrivate* d;
};
