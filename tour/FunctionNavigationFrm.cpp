#include "tour/FunctionNavigationFrm.h"

#include <QDebug>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

#include <cmath>

#include "app/Registry.h"
#include "device/DeviceDataResolverEngine.h"
#include "device/PenKeys.h"
#include "i18n/UiLanguage.h"
#include "platform/VirtualKeys.h"
#include "resources/CjkFontResource.h"
#include "settings/ConfigTypes.h"
#include "settings/ReadConfig.h"
#include "support/RepeatingTimer.h"
#include "support/RoutineLog.h"
#include "tour/FunctionNavigationFrmPrivate.h"
#include "tour/TourPages.h"

namespace {

constexpr int kLogoPauseMs = 3000;
constexpr int kModelPageMs = 2000;
constexpr int kBlinkMs = 500;
constexpr int kSlideStepMs = 10;

} // namespace

void FunctionNavigationFrmPrivate::useTimer(RepeatingTimer* replacement)
{
    delete timer;
    timer = replacement;
    timer->setTickHandler([this] { owner->slotTimer(); });
}

bool FunctionNavigationFrmPrivate::timerRunning() const { return timer->isActive(); }

void FunctionNavigationFrmPrivate::startTimer(int ms) { timer->start(ms); }

void FunctionNavigationFrmPrivate::stopTimer()
{
    if (timer->isActive())
        timer->stop();
}

void FunctionNavigationFrmPrivate::toIntroWindow()
{
    owner->setFixedSize(introSize);
    owner->move(screenSize.width() / 2 - owner->width() / 2, screenSize.height() / 2 - owner->height() / 2);
}

void FunctionNavigationFrmPrivate::logoEnded()
{
    logoMovie->stop();
    startTimer(kLogoPauseMs);
}

void FunctionNavigationFrmPrivate::beforePage()
{
    ReadConfig* config = ReadConfig::instance();
    switch (state) {
    case BeforeLogo:
        state = Logo;
        logoMovie->start();
        // A logo that cannot be played counts as played, so the tour goes on.
        if (logoMovie->state() != QMovie::Running && !timerRunning())
            logoEnded();
        return;
    case Logo: return;
    default: break;
    }
    const int page = pageOf(state);
    switch (page) {
    case NextPage:
    case SpotlightPage:
    case MagnifierPage:
    case LastPage:
        // The spotlight and magnifier pages are entered with the timer running, on the
        // effect that the dispatcher's handling of the same double click selected.
        return;
    default: break;
    }
    if (timerRunning())
        return;
    switch (page) {
    case ModelPage: startTimer(kModelPageMs); return;
    case Slide:
        counter = 0;
        startTimer(kSlideStepMs);
        return;
    case SlideDone:
        state = NextPage;
        startTimer(kBlinkMs);
        return;
    case ShrinkPage:
    case EnlargePage:
        config->setLightType(DigitalLaser);
        apertureAdjusted = false;
        startTimer(kBlinkMs);
        return;
    case LaserPage:
    case ToSpotlightPage:
        config->setLightType(DigitalLaser);
        startTimer(kBlinkMs);
        return;
    case ToMagnifierPage:
        config->setLightType(SpotLight);
        startTimer(kBlinkMs);
        return;
    case StartPage:
    case PreviousPage:
    case MagnifierNextPage:
    case KeysPage: startTimer(kBlinkMs); return;
    default: return;
    }
}

FunctionNavigationFrm::FunctionNavigationFrm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , d(new FunctionNavigationFrmPrivate)
{
    d->owner = this;
    // Closing the tour never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    d->useTimer(RepeatingTimerSource::system().createTimer());
    d->logoLabel = new QLabel(this);
    d->logoMovie = new QMovie(pictureInUiLanguage(QStringLiteral(":/TutorialsImags/VornLogo.gif")), QByteArray(), this);
    d->logoLabel->setMovie(d->logoMovie);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(d->logoLabel);
    d->logoLabel->setAlignment(Qt::AlignCenter);
    setObjectName(QStringLiteral("FunctionNavigationFrm"));
    setWindowTitle(FunctionNavigationFrm::tr("功能导览"));

    const int fontId = addResourceFont(QStringLiteral(":/PingFangSC.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    // Without a family the window keeps the application's font.
    if (!families.isEmpty())
        setFont(QFont(families.first()));
    hide();

    connect(d->logoMovie, &QMovie::frameChanged, this, [this](int frame) {
        if (frame >= d->logoMovie->frameCount() - 1)
            d->logoEnded();
    });
}

FunctionNavigationFrm::~FunctionNavigationFrm()
{
    delete d->timer;
    delete d;
}

void FunctionNavigationFrm::setScreenSize(const QSize& size)
{
    d->screenSize = size;
    // std::lround rounds halves away from zero.
    d->introSize = QSize(int(std::lround(0.562 * size.width())), int(std::lround(0.56 * size.height())));
    d->logoMovie->setScaledSize(d->introSize);
    d->logoLabel->setFixedSize(d->introSize);
}

QSize FunctionNavigationFrm::screenSize() const { return d->screenSize; }

QSize FunctionNavigationFrm::introSize() const { return d->introSize; }

void FunctionNavigationFrm::startTour()
{
    if (d->running)
        return;
    d->running = true;
    DeviceDataResolverEngine* decoder = deviceDataResolverEngine();
    using Decoder = DeviceDataResolverEngine;
    d->penConnections = {
        connect(decoder, &Decoder::sigApertureAdjustment, this, &FunctionNavigationFrm::slotApertureAdjustment),
        connect(decoder, &Decoder::sigKeyBoardCode_33_34, this, &FunctionNavigationFrm::slotTutorialsCode),
        connect(decoder, &Decoder::sigLightKeyRelease, this, &FunctionNavigationFrm::slotLightKeyRelease),
        connect(decoder, &Decoder::sigDoubleClickOfLight, this, &FunctionNavigationFrm::slotDoubleClickOfLight),
        connect(decoder, &Decoder::sigCustomButton, this, &FunctionNavigationFrm::slotCustomButton),
    };
    d->state = FunctionNavigationFrmPrivate::BeforeLogo;
    // With no pen on line the receiver page shows instead of the logo, so the logo's
    // last frame from an earlier tour must not cover it.
    if (d->penOn)
        d->logoLabel->show();
    d->toIntroWindow();
    raise();
    activateWindow();
    show();
}

void FunctionNavigationFrm::setPenPower(bool on, int model)
{
    d->state = FunctionNavigationFrmPrivate::BeforeLogo;
    d->penOn = on;
    d->model = on ? model : 1;
    d->toIntroWindow();
    // The tour starts again at the logo: a blink or slide step still pending would cut
    // the logo short.
    d->stopTimer();
    if (on && !isHidden()) {
        d->logoLabel->show();
    } else if (!on) {
        d->logoLabel->hide();
        d->logoMovie->stop();
    }
    repaint();
}

void FunctionNavigationFrm::closeTour()
{
    d->running = false;
    d->stopTimer();
    for (const QMetaObject::Connection& connection : qAsConst(d->penConnections))
        disconnect(connection);
    d->penConnections.clear();
    ReadConfig::instance()->saveTutorials();
    close();
}

void FunctionNavigationFrm::restartTour()
{
    d->state = FunctionNavigationFrmPrivate::BeforeLogo;
    d->logoLabel->show();
    d->toIntroWindow();
    repaint();
}

void FunctionNavigationFrm::slotApertureAdjustment(int)
{
    d->apertureAdjusted = true;
    repaint();
}

void FunctionNavigationFrm::slotTutorialsCode(int vKey)
{
    using S = FunctionNavigationFrmPrivate;
    int& state = d->state;
    const int page = S::pageOf(state);
    if (vKey == VirtualKey::PageDown && page == S::StartPage) {
        d->stopTimer();
        state = S::Slide;
        setFixedSize(d->screenSize);
        move(0, 0);
        show();
    } else if (vKey == VirtualKey::PageDown && page == S::NextPage) {
        d->stopTimer();
        state = S::PreviousPage;
    } else if (vKey == VirtualKey::PageUp && page == S::PreviousPage) {
        d->stopTimer();
        state = S::LaserPage;
    } else if (vKey == VirtualKey::PageDown && page == S::MagnifierNextPage) {
        d->stopTimer();
        state = S::KeysPage;
    }
    repaint();
}

void FunctionNavigationFrm::slotLightKeyRelease()
{
    using S = FunctionNavigationFrmPrivate;
    auto advance = [this](int next) {
        d->stopTimer();
        d->state = next;
    };
    const int page = S::pageOf(d->state);
    switch (page) {
    case S::LaserPage: advance(S::ShrinkPage); break;
    case S::ShrinkPage:
    case S::EnlargePage:
        // The aperture pages move on only once the user has changed the size.
        if (d->apertureAdjusted) {
            d->apertureAdjusted = false;
            advance(page == S::ShrinkPage ? S::EnlargePage : S::ToSpotlightPage);
        }
        break;
    case S::SpotlightPage: advance(S::ToMagnifierPage); break;
    case S::MagnifierPage: advance(S::MagnifierNextPage); break;
    default: break;
    }
    repaint();
}

void FunctionNavigationFrm::slotDoubleClickOfLight()
{
    // The blinking goes on: the next page shows the effect the dispatcher has just
    // chosen for this double click.
    using S = FunctionNavigationFrmPrivate;
    const int page = S::pageOf(d->state);
    if (page == S::ToSpotlightPage)
        d->state = S::SpotlightPage;
    else if (page == S::ToMagnifierPage)
        d->state = S::MagnifierPage;
    repaint();
}

void FunctionNavigationFrm::slotCustomButton(int key, int state)
{
    using S = FunctionNavigationFrmPrivate;
    if (key == PenKey::Erase && state == PenKey::SingleClick && S::pageOf(d->state) == S::KeysPage) {
        d->stopTimer();
        d->state = FunctionNavigationFrmPrivate::LastPage;
    }
    repaint();
}

void FunctionNavigationFrm::slotTimer()
{
    int& state = d->state;
    if (state == FunctionNavigationFrmPrivate::Logo) {
        state = FunctionNavigationFrmPrivate::ModelPage;
        d->stopTimer();
        d->logoLabel->hide();
    } else if (state == FunctionNavigationFrmPrivate::ModelPage) {
        state = FunctionNavigationFrmPrivate::StartPage;
        d->stopTimer();
    } else if (state == FunctionNavigationFrmPrivate::Slide) {
        ++d->counter;
    } else if (state == FunctionNavigationFrmPrivate::SlideDone) {
        d->counter = 0;
        d->stopTimer();
    } else if (FunctionNavigationFrmPrivate::blinks(state)) {
        state ^= 1;
    }
    repaint();
}

void FunctionNavigationFrm::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    TourCanvas canvas { painter, font(), d->screenSize, d->introSize, d->model };
    if (!d->penOn) {
        drawReceiverPage(canvas);
    } else {
        d->beforePage();
        drawTourPage(canvas, d->state, d->counter, d->encoreRect, d->closeRect);
    }
    drawCloseCross(painter, width());
    painter.end();
    QWidget::paintEvent(event);
}

void FunctionNavigationFrm::mousePressEvent(QMouseEvent* event)
{
    const int x = int(std::lround(event->localPos().x()));
    const int y = int(std::lround(event->localPos().y()));
    const int fromRight = width() - x;
    auto within = [x, y](const QRect& r) {
        return x >= r.x() && x <= r.x() + r.width() && y >= r.y() && y <= r.y() + r.height();
    };
    if (fromRight >= 27 && fromRight <= 41 && y >= 27 && y <= 41) {
        closeTour();
    } else if (d->state == FunctionNavigationFrmPrivate::LastPage) {
        if (within(d->encoreRect))
            restartTour();
        else if (within(d->closeRect))
            closeTour();
    }
    qCDebug(lcRoutine) << "valueX:" << fromRight << " valueY" << y;
}
