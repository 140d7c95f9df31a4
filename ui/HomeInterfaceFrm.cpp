#include "ui/HomeInterfaceFrm.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "actions/ActionCatalogue.h"
#include "actions/ParsCustomButton.h"
#include "actions/TimerManaged.h"
#include "app/Registry.h"
#include "i18n/UiLanguage.h"
#include "platform/DocumentOpener.h"
#include "settings/ReadConfig.h"
#include "support/SystemUtilities.h"
#include "tour/FunctionNavigationFrm.h"
#include "ui/BatteryFrm.h"
#include "ui/EraseKeyFrm.h"
#include "ui/HomeConfigFrm.h"
#include "ui/StandardKeyFrm.h"
#include "ui/UpdateCheck.h"

namespace {

constexpr int kSettingsPage = 0;
constexpr int kMarkKeyPage = 1;
constexpr int kEraseKeyPage = 2;
constexpr int kHighestBatteryLevel = 6; // charging
constexpr int kManualEntry = 1;         // the help box: 0 the tour, 1 the manual

// A stored list is shown by its keys' names ("162,65" is "Ctrl+A").
void loadKeyPage(KeyPageFrm* page, const KeyConfig& key)
{
    const ParsCustomButton* names = ParsCustomButton::instance();
    page->loadSingleClick(key.singleClick, names->keyListText(key.singleInput), key.singleInput);
    page->loadLongPress(key.longPress, names->keyListText(key.longInput), key.longInput);
}

// The manual of a pen model in the interface's language, beside the program; empty for a
// code outside 1 to 4.
QString manualPath(int penModel)
{
    static const char* const kManuals[] = {
        "%1/plugins/Help/73410说明书.pdf",
        "%1/plugins/Help/73420说明书.pdf",
        "%1/plugins/Help/73410P说明书.pdf",
        "%1/plugins/Help/73420W说明书.pdf",
    };
    static const char* const kEnglishManuals[] = {
        "%1/plugins/Help/73410-manual.pdf",
        "%1/plugins/Help/73420-manual.pdf",
        "%1/plugins/Help/73410P-manual.pdf",
        "%1/plugins/Help/73420W-manual.pdf",
    };
    if (penModel < 1 || penModel > int(sizeof kManuals / sizeof kManuals[0]))
        return QString();
    const char* const* manuals = currentUiLanguage() == UiLanguage::English ? kEnglishManuals : kManuals;
    return QString::fromUtf8(manuals[penModel - 1]).arg(applicationDirPathNative());
}

} // namespace

struct HomeInterfaceFrmPrivate
{
    HomeConfigFrm* homeConfigFrm = nullptr;
    BatteryFrm* battery = nullptr;
    StandardKeyFrm* standardKeyFrm = nullptr;
    EraseKeyFrm* eraseKeyFrm = nullptr;
    QStackedWidget* stack = nullptr;
    bool upgrading = false;
    UpdateCheck* updateCheck = nullptr;
    HomeInterfaceFrm* owner = nullptr;
};

HomeInterfaceFrm::HomeInterfaceFrm(QWidget* parent)
    : QWidget(parent)
    , d(new HomeInterfaceFrmPrivate)
{
    d->owner = this;
    d->homeConfigFrm = new HomeConfigFrm;
    d->battery = new BatteryFrm;
    d->battery->setFixedSize(54, 38);
    d->battery->setLevel(0);
    d->standardKeyFrm = new StandardKeyFrm;
    d->eraseKeyFrm = new EraseKeyFrm;
    d->stack = new QStackedWidget;
    d->stack->addWidget(d->homeConfigFrm);
    d->stack->addWidget(d->standardKeyFrm);
    d->stack->addWidget(d->eraseKeyFrm);
    d->updateCheck = new UpdateCheck(this);

    auto* batteryRow = new QHBoxLayout;
    batteryRow->setContentsMargins(0, 0, 0, 0);
    batteryRow->setSpacing(0);
    batteryRow->addStretch();
    batteryRow->addWidget(d->battery);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(batteryRow);
    layout->addWidget(d->stack);

    connect(d->stack, &QStackedWidget::currentChanged, this, &HomeInterfaceFrm::slotStackCurrentChanged);
    connect(d->homeConfigFrm, &HomeConfigFrm::sigButtonCustomization, this, &HomeInterfaceFrm::slotButtonCustomization);
    connect(d->homeConfigFrm, &HomeConfigFrm::sigUpgrade, this, &HomeInterfaceFrm::slotUpgrade);
    connect(d->homeConfigFrm, &HomeConfigFrm::sigTimerSettings, this, &HomeInterfaceFrm::slotTimerSettings);
    connect(d->homeConfigFrm, &HomeConfigFrm::sigAutoRun, this, &HomeInterfaceFrm::slotAutoRun);
    connect(d->homeConfigFrm, &HomeConfigFrm::sigReceiverLose, this, &HomeInterfaceFrm::slotReceiverLose);
    connect(d->homeConfigFrm, &HomeConfigFrm::sigOperatingInstruction, this,
            &HomeInterfaceFrm::slotOperatingInstruction);
    connect(d->homeConfigFrm, &HomeConfigFrm::sigMouseValueChanged, this, &HomeInterfaceFrm::sigMouseValueChanged);
    connect(d->eraseKeyFrm, &EraseKeyFrm::sigConfirmClicked, this,
            &HomeInterfaceFrm::slotCustomizationFrmConfirmClicked);
    connect(d->standardKeyFrm, &StandardKeyFrm::sigConfirmClicked, this,
            &HomeInterfaceFrm::slotCustomizationFrmConfirmClicked);
    connect(d->eraseKeyFrm, &EraseKeyFrm::sigDisabledLabelState, d->standardKeyFrm,
            &StandardKeyFrm::slotDisabledLabelState);
    connect(d->standardKeyFrm, &StandardKeyFrm::sigDisabledLabelState, d->eraseKeyFrm,
            &EraseKeyFrm::slotDisabledLabelState);
    connect(d->updateCheck, &UpdateCheck::sigRunUpDateApp, this, &HomeInterfaceFrm::sigRunUpDateApp);
}

HomeInterfaceFrm::~HomeInterfaceFrm() { delete d; }

void HomeInterfaceFrm::reloadSettings() { d->homeConfigFrm->reloadSettings(); }

void HomeInterfaceFrm::setBatteryLevel(int level) { d->battery->setLevel(std::min(level, kHighestBatteryLevel)); }

void HomeInterfaceFrm::loadConfig()
{
    d->homeConfigFrm->reloadSettings();

    ReadConfig* config = ReadConfig::instance();
    KeyConfig& markKey = config->markKey();
    const KeyConfig& eraseKey = config->eraseKey();
    // While one key marks, the mark key's click may not be the other's marking partner:
    // the hyperlink while it marks itself, erasing while the erase key marks.
    if (StandardKeyFrm::startsMarking(markKey.longPress))
        markKey.singleClick = int(MarkClickAction::Hyperlink);
    else if (EraseKeyFrm::startsMarking(eraseKey.longPress))
        markKey.singleClick = int(MarkClickAction::Erase);

    loadKeyPage(d->standardKeyFrm, markKey);
    loadKeyPage(d->eraseKeyFrm, eraseKey);

    if (StandardKeyFrm::startsMarking(markKey.longPress))
        d->eraseKeyFrm->slotDisabledLabelState(true);
    else if (EraseKeyFrm::startsMarking(eraseKey.longPress))
        d->standardKeyFrm->slotDisabledLabelState(true);

    if (config->tutorialCount() == 0)
        functionNavigationFrm()->startTour();
}

void HomeInterfaceFrm::setCurrentPage(const int& index) { d->stack->setCurrentIndex(index); }

int HomeInterfaceFrm::currentPage() const { return d->stack->currentIndex(); }

bool HomeInterfaceFrm::isUpgrading() const { return d->upgrading; }

void HomeInterfaceFrm::setTimerReadOnly(bool readOnly) { d->homeConfigFrm->setTimerReadOnly(readOnly); }

bool HomeInterfaceFrm::isTimerReadOnly() const { return d->homeConfigFrm->isTimerReadOnly(); }

void HomeInterfaceFrm::setTimerChecked(bool checked) { d->homeConfigFrm->setTimerChecked(checked); }

bool HomeInterfaceFrm::isTimerChecked() const { return d->homeConfigFrm->isTimerChecked(); }

void HomeInterfaceFrm::setTimerMinutes(int minutes) { d->homeConfigFrm->setTimerMinutes(minutes); }

int HomeInterfaceFrm::timerMinutes() const { return d->homeConfigFrm->timerMinutes(); }

void HomeInterfaceFrm::setKeyText(const QString& text)
{
    switch (d->stack->currentIndex()) {
    case kMarkKeyPage: d->standardKeyFrm->appendKeyName(text); break;
    case kEraseKeyPage: d->eraseKeyFrm->appendKeyName(text); break;
    default: break;
    }
}

void HomeInterfaceFrm::slotButtonCustomization(int index) { d->stack->setCurrentIndex(index + 1); }

void HomeInterfaceFrm::slotUpgrade()
{
    if (d->upgrading)
        return;
    d->upgrading = true;
    // The check's dialogs run an event loop, in which anything may happen to this page.
    const QPointer<HomeInterfaceFrm> alive(this);
    d->updateCheck->run();
    if (alive)
        d->upgrading = false;
}

void HomeInterfaceFrm::slotTimerSettings(int state, int minutes)
{
    // A checked box only makes the field editable: the main window starts the timer when
    // its window is left.
    if (state != 0)
        d->homeConfigFrm->setTimerReadOnly(false);
    else
        emit TimerManaged::instance()->sigRuntimer(false, minutes);
}

void HomeInterfaceFrm::slotAutoRun(int state)
{
    const bool on = state != 0;
    ReadConfig::instance()->autoRun() = on;
    setAutoRun(on);
}

void HomeInterfaceFrm::slotReceiverLose(int state) { ReadConfig::instance()->antiLost() = state != 0; }

void HomeInterfaceFrm::slotOperatingInstruction(int index)
{
    if (index != kManualEntry) {
        functionNavigationFrm()->startTour();
        return;
    }
    const QString path = manualPath(ReadConfig::instance()->penModel());
    if (!path.isEmpty())
        openDocument(path);
}

void HomeInterfaceFrm::slotCustomizationFrmConfirmClicked()
{
    // Both pages, whichever was confirmed: the lock between them may have changed the
    // other one.
    d->eraseKeyFrm->storeSettings();
    d->standardKeyFrm->storeSettings();
    d->stack->setCurrentIndex(kSettingsPage);
    emit sigCustomizationFrmConfirmClicked();
}

void HomeInterfaceFrm::slotStackCurrentChanged(int index)
{
    // The battery indicator belongs to the settings page.
    if (index != kSettingsPage && !d->battery->isHidden())
        d->battery->hide();
    else if (index == kSettingsPage && d->battery->isHidden())
        d->battery->show();
    emit sigStackCurrentChanged(index);
}
