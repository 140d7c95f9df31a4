#pragma once

#include <QString>
#include <QWidget>

struct MatchingFrmPrivate;

// The pairing screens, one page of the main window: a stack of four pages. 0 chooses
// between Bluetooth and the USB receiver, 1 asks for the receiver to be plugged in, 2
// matches the receiver's code and lists the page keys that arrive, 3 explains Bluetooth
// pairing and opens the system's Bluetooth settings. The pages decide nothing about the
// connection: the transport opens whatever device is present.
class MatchingFrm : public QWidget
{
    Q_OBJECT

public:
    enum Page { SelectPage = 0, UsbCaptionPage = 1, CodeMatchingPage = 2, BluetoothPage = 3 };

    explicit MatchingFrm(QWidget* parent = nullptr);
    ~MatchingFrm() override;

    void setCurrentPage(int index);
    int currentPage() const;

    // Only while the code-matching page is shown: the text as a new line of its key list.
    void appendKeyText(const QString& text);
    // Only while the code-matching page is shown and the key is pressed (state not 0):
    // "PgUp" for a key not 0, else "PgDn".
    void showPairingReply(int key, int state);

signals:
    // The user pressed "完成" on the code-matching page; the container is back on page 0.
    void sigConfirmClicked();

private slots:
    void slotBluetoothButtonClicked();
    void slotUSBButtonClicked();
    void slotRematchClicked();
    void slotConfirmClicked();
    void slotPageUpButtonClicked();

private:
    MatchingFrmPrivate* d;
};
