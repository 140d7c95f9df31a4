#pragma once

#include <QString>
#include <QWidget>

struct KeyPagePrivate;
struct KeyPageSpec;

// A page that binds one customisable pen key: one radio button per action of the key's
// single-click list and of its long-press list, the last of each capturing a key
// combination from the keyboard. While one key's long press starts marking, the other
// key's page locks its click to erasing; the two pages tell each other through
// sigDisabledLabelState and slotDisabledLabelState. StandardKeyFrm and EraseKeyFrm are
// the two keys' pages.
class KeyPageFrm : public QWidget
{
    Q_OBJECT

public:
    ~KeyPageFrm() override;

    // Start-up: the stored action and the text of its stored key list ("Ctrl+A"); the
    // list itself ("162,65") keeps the codes that text was made of.
    void loadSingleClick(int actionId, const QString& keyText, const QString& keyCodes = QString());
    void loadLongPress(int actionId, const QString& keyText, const QString& keyCodes = QString());
    // A key that went down on the desktop while this page is shown.
    void appendKeyName(const QString& name);
    // Whether the page names the keys typed into its own window itself: where no keyboard
    // hook sees the desktop's keys (native Wayland, the default there). While it captures,
    // those keys go to the capture alone, not to the page's buttons.
    void setOwnKeyCapture(bool on);
    // The page's choices into the settings store's record of its key, in memory.
    void storeSettings();

signals:
    void sigConfirmClicked();
    // True: this key's long press starts marking, so the other page locks itself.
    void sigDisabledLabelState(bool on);

public slots:
    // The lock set by the other key's page.
    void slotDisabledLabelState(bool on);

private slots:
    void slotConfirmClicked();

protected:
    KeyPageFrm(const KeyPageSpec& spec, QWidget* parent);

private:
    // A key typed into the page's window while it names them itself: true when the capture
    // takes it (then the page's buttons do not get it).
    bool takeOwnKey(QEvent* event);
    void singleClickChosen(int id);
    void longPressChosen(int id);

    KeyPagePrivate* d;
};
