#pragma once

#include <QString>
#include <QWidget>

struct StandardKeyFrmPrivate;

// The mark key's page of the home page: one radio button per action of its single-click
// and long-press lists, the last of each list capturing a key combination from the
// keyboard. While its long press starts marking, the erase key's single click is locked
// to erasing; while the erase key's does, this page is locked the same way.
class StandardKeyFrm : public QWidget
{
    Q_OBJECT

public:
    explicit StandardKeyFrm(QWidget* parent = nullptr);
    ~StandardKeyFrm() override;

    // Start-up: the stored action and the text of its stored key list ("Ctrl+A"); the
    // list itself ("162,65") keeps the codes that text was made of.
    void loadSingleClick(int actionId, const QString& keyText, const QString& keyCodes = QString());
    void loadLongPress(int actionId, const QString& keyText, const QString& keyCodes = QString());
    // A key that went down on the desktop while this page is shown.
    void appendKeyName(const QString& name);
    // Whether a long press of this key starts marking (full screen or slide-show pen),
    // which locks the other key's click to erasing.
    static bool startsMarking(int longPressId);

    // The page's choices into the settings store's mark key, in memory.
    void storeSettings();

signals:
    void sigConfirmClicked();
    // True: the long press starts marking, so the other page locks itself.
    void sigDisabledLabelState(bool on);

public slots:
    // The lock set by the erase key's page.
    void slotDisabledLabelState(bool on);

private slots:
    void slotConfirmClicked();

private:
    void singleClickChosen(int id);
    void longPressChosen(int id);

    StandardKeyFrmPrivate* d;
};
