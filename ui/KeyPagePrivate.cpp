#include "ui/KeyPagePrivate.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "actions/KeyCodeList.h"
#include "actions/ParsCustomButton.h"
#include "settings/ConfigTypes.h"

namespace {

// Functions, not constants: the translation is chosen after static initialisation.
QString customText() { return QCoreApplication::translate("KeyPageFrm", "自定义"); }
QString capturingText() { return QCoreApplication::translate("KeyPageFrm", "输入按键"); }
const QString kObjectName = QStringLiteral("StandardKeyFrm");
constexpr int kSingleClickTarget = 1;
constexpr int kLongPressTarget = 2;
constexpr int kPptMarkId = 4; // the slide-show pen, in both long-press lists
constexpr int kButtonsPerRow = 3;
constexpr int kRowSpacing = 22;
constexpr int kIndent = 62;

QLabel* captionLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(kObjectName);
    return label;
}

// One action list: radio buttons in rows of three, ids in list order.
QGridLayout* buttonGrid(const QStringList& texts, QButtonGroup* group, QList<QRadioButton*>& buttons)
{
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(kRowSpacing);
    for (int id = 0; id < texts.size(); ++id) {
        auto* button = new QRadioButton(texts.at(id));
        group->addButton(button, id);
        buttons.append(button);
        grid->addWidget(button, id / kButtonsPerRow, id % kButtonsPerRow);
    }
    buttons.first()->setChecked(true);
    return grid;
}

QHBoxLayout* captionRow(const QString& text)
{
    auto* row = new QHBoxLayout;
    row->addWidget(captionLabel(text));
    row->addStretch();
    return row;
}

QHBoxLayout* indentedRow(QLayout* inner)
{
    auto* row = new QHBoxLayout;
    row->addSpacing(kIndent);
    row->addLayout(inner);
    return row;
}

} // namespace

KeyPagePrivate::KeyPagePrivate(const KeyPageSpec& pageSpec)
    : spec(pageSpec)
{ }

void KeyPagePrivate::build(QWidget* page)
{
    singleGroup = new QButtonGroup(page);
    singleGroup->setExclusive(true);
    longGroup = new QButtonGroup(page);
    longGroup->setExclusive(true);
    confirmButton = new QPushButton(QCoreApplication::translate("KeyPageFrm", "确认"));
    confirmButton->setObjectName(kObjectName);

    auto* confirmRow = new QHBoxLayout;
    confirmRow->addStretch();
    confirmRow->addWidget(confirmButton);
    confirmRow->addSpacing(75);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(captionRow(QCoreApplication::translate("KeyPageFrm", "单击")));
    layout->addLayout(indentedRow(buttonGrid(spec.singleTexts, singleGroup, singleButtons)));
    layout->addSpacing(kRowSpacing);
    layout->addLayout(captionRow(QCoreApplication::translate("KeyPageFrm", "长按")));
    layout->addLayout(indentedRow(buttonGrid(spec.longTexts, longGroup, longButtons)));
    layout->addLayout(confirmRow);
    layout->addSpacing(30);
}

QRadioButton* KeyPagePrivate::singleCustom() const { return singleButtons.at(spec.singleCustomId); }

QRadioButton* KeyPagePrivate::longCustom() const { return longButtons.at(spec.longCustomId); }

void KeyPagePrivate::setCustomText(int target, const QString& text, const QVector<int>& codes)
{
    QRadioButton* button = target == kSingleClickTarget ? singleCustom() : longCustom();
    CustomKeyText& shown = target == kSingleClickTarget ? singleCustomText : longCustomText;
    button->setText(text);
    shown.text = text;
    shown.codes = codes;
}

void KeyPagePrivate::chooseSingleClick(int id)
{
    const bool custom = id == spec.singleCustomId;
    captureTarget = custom ? kSingleClickTarget : -1;
    if (custom)
        capturedKeys.clear();
    // A locked page keeps its "自定义" disabled: clicking the one action the lock leaves
    // must neither open the lock's way round nor make the lock look released.
    singleCustom()->setEnabled(!custom && !locked);
    setCustomText(kSingleClickTarget, custom ? capturingText() : customText());
}

bool KeyPagePrivate::chooseLongPress(int id)
{
    const bool custom = id == spec.longCustomId;
    captureTarget = custom ? kLongPressTarget : -1;
    if (custom)
        capturedKeys.clear();
    longCustom()->setEnabled(!custom);
    setCustomText(kLongPressTarget, custom ? capturingText() : customText());
    return !custom && spec.markingLongIds.contains(id);
}

bool KeyPagePrivate::isCapturing() const
{
    return captureTarget == kSingleClickTarget || captureTarget == kLongPressTarget;
}

void KeyPagePrivate::appendKeyName(const QString& name)
{
    const bool known = std::any_of(capturedKeys.cbegin(), capturedKeys.cend(),
                                   [&name](const CapturedKey& key) { return key.name == name; });
    if (!known)
        capturedKeys.append({ name, ParsCustomButton::instance()->keyCode(name) });
    if (!isCapturing())
        return;
    QStringList names;
    QVector<int> codes;
    for (const CapturedKey& key : qAsConst(capturedKeys)) {
        names.append(key.name);
        codes.append(key.code);
    }
    setCustomText(captureTarget, names.join(QLatin1Char('+')), codes);
}

namespace {

// The codes behind a loaded text, when they are the ones the text was made of.
QVector<int> codesBehind(const QString& keyText, const QString& keyCodes)
{
    if (keyText.isEmpty() || ParsCustomButton::instance()->keyListText(keyCodes) != keyText)
        return {};
    return keyCodesOf(keyCodes);
}

} // namespace

void KeyPagePrivate::loadSingleClick(int actionId, const QString& keyText, const QString& keyCodes)
{
    if (QAbstractButton* button = singleGroup->button(actionId)) {
        button->setChecked(true);
        if (actionId == spec.singleCustomId)
            button->setEnabled(false);
    }
    setCustomText(kSingleClickTarget, keyText.isEmpty() ? customText() : keyText, codesBehind(keyText, keyCodes));
}

bool KeyPagePrivate::checkLoadedLongPress(int actionId)
{
    QAbstractButton* button = longGroup->button(actionId);
    if (!button)
        return false;
    button->setChecked(true);
    if (actionId == spec.longCustomId)
        button->setEnabled(false);
    return actionId == kPptMarkId;
}

void KeyPagePrivate::showLoadedLongPressText(const QString& keyText, const QString& keyCodes)
{
    setCustomText(kLongPressTarget, keyText.isEmpty() ? customText() : keyText, codesBehind(keyText, keyCodes));
}

QString KeyPagePrivate::keyListOf(const QRadioButton* button, const CustomKeyText& shown) const
{
    const QString text = button->text();
    if (text.isEmpty() || text.startsWith(customText()))
        return QString();
    // What was captured or loaded is stored as those codes: the text alone loses a "+"
    // key and every code that has no name.
    if (text == shown.text && !shown.codes.isEmpty())
        return keyCodeListText(shown.codes);
    QVector<int> codes;
    for (const QString& name : text.split(QLatin1Char('+')))
        codes.append(ParsCustomButton::instance()->keyCode(name));
    return keyCodeListText(codes);
}

void KeyPagePrivate::storeSettings(KeyConfig& key) const
{
    const QString singleInput = keyListOf(singleCustom(), singleCustomText);
    const QString longInput = keyListOf(longCustom(), longCustomText);
    key.singleClick = singleGroup->checkedId();
    key.longPress = longGroup->checkedId();
    key.singleInput = singleInput;
    key.longInput = longInput;
}

void KeyPagePrivate::setButtonsEnabled(bool enabled)
{
    for (int id : spec.lockedSingleIds)
        singleButtons.at(id)->setEnabled(enabled);
    for (int id : spec.lockedLongIds)
        longButtons.at(id)->setEnabled(enabled);
}

void KeyPagePrivate::setLocked(bool on)
{
    locked = on;
    if (on) {
        singleButtons.at(spec.lockedSingleId)->setChecked(true);
        setButtonsEnabled(false);
        return;
    }
    if (singleButtons.at(spec.lockIndicatorSingleId)->isEnabled())
        return;
    setButtonsEnabled(true);
    if (spec.unlockedSingleId >= 0)
        singleButtons.at(spec.unlockedSingleId)->setChecked(true);
}
