#include "ui/HomeConfigFrm.h"

#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "effects/PresentationScreen.h"
#include "settings/ReadConfig.h"
#include "ui/HomeConfigLeftFrm.h"
#include "ui/HomeConfigRightFrm.h"

namespace {

// The most characters of a screen's name the chooser's field has room for.
constexpr int kLongestScreenName = 10;

} // namespace

struct HomeConfigFrmPrivate
{
    HomeConfigLeftFrm* left = nullptr;
    HomeConfigRightFrm* right = nullptr;
    HomeConfigFrm* owner = nullptr;
};

HomeConfigFrm::HomeConfigFrm(QWidget* parent)
    : QWidget(parent)
    , d(new HomeConfigFrmPrivate)
{
    d->owner = this;
    d->left = new HomeConfigLeftFrm;
    d->right = new HomeConfigRightFrm;

    auto* halves = new QHBoxLayout;
    halves->addSpacing(50);
    halves->addWidget(d->left, 0, Qt::AlignTop);
    halves->addStretch();
    halves->addWidget(d->right);
    halves->addSpacing(65);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(halves);
    // Less below the halves when the screen chooser makes the right one taller.
    layout->addItem(new QSpacerItem(0, 30, QSizePolicy::Minimum, QSizePolicy::Preferred));

    connect(d->right, &HomeConfigRightFrm::sigButtonCustomization, this, &HomeConfigFrm::sigButtonCustomization);
    connect(d->right, &HomeConfigRightFrm::sigUpgrade, this, &HomeConfigFrm::sigUpgrade);
    connect(d->right, &HomeConfigRightFrm::sigTimerSettings, this, &HomeConfigFrm::sigTimerSettings);
    connect(d->right, &HomeConfigRightFrm::sigAutoRun, this, &HomeConfigFrm::sigAutoRun);
    connect(d->right, &HomeConfigRightFrm::sigReceiverLose, this, &HomeConfigFrm::sigReceiverLose);
    connect(d->right, &HomeConfigRightFrm::sigOperatingInstruction, this, &HomeConfigFrm::sigOperatingInstruction);
    connect(d->left, &HomeConfigLeftFrm::sigMouseValueChanged, this, &HomeConfigFrm::sigMouseValueChanged);
    connect(d->right, &HomeConfigRightFrm::sigLightType, this, &HomeConfigFrm::slotLightType);
    connect(d->right, &HomeConfigRightFrm::sigPresentationScreen, this, &HomeConfigFrm::slotPresentationScreen);
    connect(PresentationScreenWatch::instance(), &PresentationScreenWatch::sigPresentationScreenChanged, this,
            &HomeConfigFrm::slotPresentationScreens);
    slotPresentationScreens();
}

HomeConfigFrm::~HomeConfigFrm() { delete d; }

void HomeConfigFrm::slotLightType(int type)
{
    ReadConfig::instance()->setLightType(type);
    d->left->showLightType(type);
}

void HomeConfigFrm::slotPresentationScreens()
{
    const QList<QScreen*> candidates = presentationCandidates();
    QStringList names;
    for (int i = 0; i < candidates.size(); ++i) {
        const QString name = candidates.at(i)->name();
        // Numbered as the toolkit lists them, the primary being the first; a long output
        // name keeps its ends, which tell outputs apart ("DisplayPort-1-2").
        if (name.isEmpty())
            names << tr("屏幕%1").arg(i + 2);
        else if (name.size() > kLongestScreenName)
            names << name.left(kLongestScreenName / 2) + QChar(0x2026) + name.right(kLongestScreenName / 2);
        else
            names << name;
    }
    d->right->setPresentationScreens(presentationScreenIsChoosable() ? names : QStringList(),
                                     candidates.indexOf(presentationScreen()));
}

void HomeConfigFrm::slotPresentationScreen(int index)
{
    choosePresentationScreen(presentationCandidates().value(index));
}

void HomeConfigFrm::reloadSettings()
{
    ReadConfig* config = ReadConfig::instance();
    d->left->setMouseSpeed(config->mouseSpeed());
    d->right->setAutoRunChecked(config->autoRun());
    d->right->setReceiverLoseChecked(config->antiLost());
    d->right->setModel(config->penModel());
    showLightType(config->lightType());
}

void HomeConfigFrm::showLightType(const int& type)
{
    d->left->showLightType(type);
    d->right->showLightType(type);
}

void HomeConfigFrm::setModel(int code) { d->right->setModel(code); }

void HomeConfigFrm::setTimerReadOnly(bool readOnly) { d->right->setTimerReadOnly(readOnly); }

bool HomeConfigFrm::isTimerReadOnly() const { return d->right->isTimerReadOnly(); }

void HomeConfigFrm::setTimerChecked(bool checked) { d->right->setTimerChecked(checked); }

bool HomeConfigFrm::isTimerChecked() const { return d->right->isTimerChecked(); }

void HomeConfigFrm::setTimerMinutes(int minutes) { d->right->setTimerMinutes(minutes); }

int HomeConfigFrm::timerMinutes() const { return d->right->timerMinutes(); }

HomeConfigLeftFrm* HomeConfigFrm::leftFrm() const { return d->left; }

HomeConfigRightFrm* HomeConfigFrm::rightFrm() const { return d->right; }
