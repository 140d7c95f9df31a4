#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class KeyPageFrm;
class OwnWindowKeys;
class QButtonGroup;
class ReadConfig;
class QPushButton;
class QRadioButton;
class QWidget;
struct KeyConfig;

// A key as captured from the keyboard: the name the key dialogs show and the code it
// stands for. The code is kept because a name cannot always be found again in the text
// ("+", the numeric keypad's key, is also what joins the names).
struct CapturedKey
{
    QString name;
    int code = 0;
};

// What a "自定义" button shows and the key codes behind that text.
struct CustomKeyText
{
    QString text;
    QVector<int> codes;
};

// What makes the mark-key page and the erase-key page differ: their action lists, which
// id captures a key combination, which long presses start marking, and the lock the
// other page may put on them.
struct KeyPageSpec
{
    QStringList singleTexts;
    QStringList longTexts;
    int singleCustomId = 0;
    int longCustomId = 0;
    QList<int> markingLongIds;
    int singleClickOnMarking = -1; // checked when the long press starts marking; -1: none

    // The lock set by the other page.
    int lockedSingleId = 0;     // checked when the lock goes on
    QList<int> lockedSingleIds; // disabled while locked
    QList<int> lockedLongIds;
    int lockIndicatorSingleId = 0; // disabled exactly while locked (or while capturing)
    int unlockedSingleId = -1;     // checked when the lock goes off; -1: none

    KeyConfig& (ReadConfig::*record)() = nullptr; // where the page stores its key
    bool confirmClearsKeys = false;               // confirming also forgets the keys captured
};

// The record of a key page: its radio buttons and groups, the capture state and
// the confirm button, with the steps the two pages share.
struct KeyPagePrivate
{
    explicit KeyPagePrivate(const KeyPageSpec& spec);

    const KeyPageSpec spec; // a copy: its texts are translated when the page is made
    QList<QRadioButton*> singleButtons;
    QButtonGroup* singleGroup = nullptr;
    QList<QRadioButton*> longButtons;
    QButtonGroup* longGroup = nullptr;
    int captureTarget = -1;           // 1 single click, 2 long press
    OwnWindowKeys* ownKeys = nullptr; // the page names the keys typed into its window
    bool locked = false;              // by the other page
    QList<CapturedKey> capturedKeys;
    QPushButton* confirmButton = nullptr;
    KeyPageFrm* owner = nullptr;
    // The codes behind each "自定义" button's text.
    CustomKeyText singleCustomText;
    CustomKeyText longCustomText;

    // The buttons, the labels, the confirm button and the layout on page.
    void build(QWidget* page);

    QRadioButton* singleCustom() const;
    QRadioButton* longCustom() const;

    // A single-click button was clicked.
    void chooseSingleClick(int id);
    // A long-press button was clicked: the capture and the custom button's text. True
    // when the long press now starts marking, which locks the other page.
    bool chooseLongPress(int id);

    void appendKeyName(const QString& name);
    bool isCapturing() const;
    void loadSingleClick(int actionId, const QString& keyText, const QString& keyCodes);
    // Loading a long press: checks its button; true when loading it counts as clicking
    // it (the slide-show pen), which the page then does before the text is shown.
    bool checkLoadedLongPress(int actionId);
    void showLoadedLongPressText(const QString& keyText, const QString& keyCodes);
    void storeSettings(KeyConfig& key) const;
    void setLocked(bool on);

private:
    void setCustomText(int target, const QString& text, const QVector<int>& codes = {});
    QString keyListOf(const QRadioButton* button, const CustomKeyText& shown) const;
    void setButtonsEnabled(bool enabled);
};
