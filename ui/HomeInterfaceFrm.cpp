#include "ui/HomeInterfaceFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/BatteryFrm.h"
#include "app/NotYetBuilt.h"

namespace {

// Stands in for a page that comes later.
QWidget* placeholderPage(const QString& text)
{
    auto* page = new QLabel(text);
    page->setAlignment(Qt::AlignCenter);
    return page;
}

} // namespace

struct HomeInterfaceFrmPrivate
{
    QWidget* settingsPage = nullptr;
    BatteryFrm* battery = nullptr;
    QWidget* markKeyPage = nullptr;
    QWidget* eraseKeyPage = nullptr;
    QStackedWidget* stack = nullptr;
    bool upgrading = false;
    // The settings page's timer field and box, until the page itself exists.
    bool timerReadOnly = false;
    bool timerChecked = false;
    int timerMinutes = 45;
    HomeInterfaceFrm* owner = nullptr;
};

HomeInterfaceFrm::HomeInterfaceFrm(QWidget* parent)
    : QWidget(parent)
    , d(new HomeInterfaceFrmPrivate)
{
    d->owner = this;
    d->settingsPage = placeholderPage(QStringLiteral("Settings page: not yet built"));
    d->battery = new BatteryFrm;
    d->battery->setFixedSize(54, 38);
    d->battery->setLevel(0);
    d->markKeyPage = placeholderPage(QStringLiteral("Mark key: not yet built"));
    d->eraseKeyPage = placeholderPage(QStringLiteral("Erase key: not yet built"));
    d->stack = new QStackedWidget;
    d->stack->addWidget(d->settingsPage);
    d->stack->addWidget(d->markKeyPage);
    d->stack->addWidget(d->eraseKeyPage);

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
}

HomeInterfaceFrm::~HomeInterfaceFrm()
{
    delete d;
}

void HomeInterfaceFrm::reloadSettings()
{
    notYetBuilt("HomeInterfaceFrm::reloadSettings");
}

void HomeInterfaceFrm::setBatteryLevel(int level)
{
    d->battery->setLevel(std::min(level, 6));
}

void HomeInterfaceFrm::loadConfig()
{
    notYetBuilt("HomeInterfaceFrm::loadConfig");
}

void HomeInterfaceFrm::setCurrentPage(const int& index)
{
    d->stack->setCurrentIndex(index);
}

int HomeInterfaceFrm::currentPage() const
{
    return d->stack->currentIndex();
}

bool HomeInterfaceFrm::isUpgrading() const
{
    return d->upgrading;
}

void HomeInterfaceFrm::setTimerReadOnly(bool readOnly)
{
    d->timerReadOnly = readOnly;
}

bool HomeInterfaceFrm::isTimerReadOnly() const
{
    return d->timerReadOnly;
}

void HomeInterfaceFrm::setTimerChecked(bool checked)
{
    d->timerChecked = checked;
}

bool HomeInterfaceFrm::isTimerChecked() const
{
    return d->timerChecked;
}

void HomeInterfaceFrm::setTimerMinutes(int minutes)
{
    d->timerMinutes = minutes;
}

int HomeInterfaceFrm::timerMinutes() const
{
    return d->timerMinutes;
}

void HomeInterfaceFrm::setKeyText(const QString&)
{
    notYetBuilt("HomeInterfaceFrm::setKeyText");
}

void HomeInterfaceFrm::slotStackCurrentChanged(int index)
{
    // The battery indicator belongs to the settings page.
    if (index != 0 && !d->battery->isHidden())
        d->battery->hide();
    else if (index == 0 && d->battery->isHidden())
        d->battery->show();
    emit sigStackCurrentChanged(index);
}
