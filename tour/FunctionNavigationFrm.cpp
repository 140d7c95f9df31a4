#include "tour/FunctionNavigationFrm.h"

#include <QDebug>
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

void FunctionNavigationFrmPrivate::enterPage(int next)
{
    stopTimer();
    state = next;
    ReadConfig* config = ReadConfig::instance();
    switch (pageOf(next)) {
    case BeforeLogo:
        if (!penOn || !owner->isVisible())
            return;
        state = Logo;
        logoMovie->start();
        // A logo that cannot be played counts as played, so the tour goes on.
        if (logoMovie->state() != QMovie::Running && !timerRunning())
            logoEnded();
        return;
    case ModelPage: startTimer(kModelPageMs); return;
    case Slide:
        counter = 0;
        startTimer(kSlideStepMs);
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
    case NextPage:
    case PreviousPage:
    case MagnifierNextPage:
    case KeysPage: startTimer(kBlinkMs); return;
    default:
        // The logo waits for its movie, the last page for a click; the spotlight and
        // magnifier pages are entered by the double click without coming here, their
        // blinking going on, on the effect that the dispatcher's handling of the same
        // double click selected.
        return;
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

    const QString family = resourceFontFamily(QStringLiteral(":/PingFangSC.ttf"));
    // Without a family the window keeps the application's font.
    if (!family.isEmpty())
        setFont(QFont(family));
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
    d->enterPage(FunctionNavigationFrmPrivate::BeforeLogo);
}

void FunctionNavigationFrm::setPenPower(bool on, int model)
{
    d->penOn = on;
    d->model = on ? model : 1;
    d->toIntroWindow();
    if (on && !isHidden()) {
        d->logoLabel->show();
    } else if (!on) {
        d->logoLabel->hide();
        d->logoMovie->stop();
    }
    // The tour starts again at the logo, the timer stopped: a blink or slide step still
    // pending would cut the logo short.
    d->enterPage(FunctionNavigationFrmPrivate::BeforeLogo);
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
    d->logoLabel->show();
    d->toIntroWindow();
    d->enterPage(FunctionNavigationFrmPrivate::BeforeLogo);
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
    const int page = S::pageOf(d->state);
    if (vKey == VirtualKey::PageDown && page == S::StartPage) {
        d->enterPage(S::Slide);
        setFixedSize(d->screenSize);
        move(0, 0);
        show();
    } else if (vKey == VirtualKey::PageDown && page == S::NextPage) {
        d->enterPage(S::PreviousPage);
    } else if (vKey == VirtualKey::PageUp && page == S::PreviousPage) {
        d->enterPage(S::LaserPage);
    } else if (vKey == VirtualKey::PageDown && page == S::MagnifierNextPage) {
        d->enterPage(S::KeysPage);
    }
    repaint();
}

void FunctionNavigationFrm::slotLightKeyRelease()
{
    using S = FunctionNavigationFrmPrivate;
    const int page = S::pageOf(d->state);
    switch (page) {
    case S::LaserPage: d->enterPage(S::ShrinkPage); break;
    case S::ShrinkPage:
    case S::EnlargePage:
        // The aperture pages move on only once the user has changed the size.
        if (d->apertureAdjusted) {
            d->apertureAdjusted = false;
            d->enterPage(page == S::ShrinkPage ? S::EnlargePage : S::ToSpotlightPage);
        }
        break;
    case S::SpotlightPage: d->enterPage(S::ToMagnifierPage); break;
    case S::MagnifierPage: d->enterPage(S::MagnifierNextPage); break;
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
    if (key == PenKey::Erase && state == PenKey::SingleClick && S::pageOf(d->state) == S::KeysPage)
        d->enterPage(S::LastPage);
    repaint();
}

void FunctionNavigationFrm::slotTimer()
{
    using S = FunctionNavigationFrmPrivate;
    int& state = d->state;
    if (state == S::Logo) {
        d->logoLabel->hide();
        d->enterPage(S::ModelPage);
    } else if (state == S::ModelPage) {
        d->enterPage(S::StartPage);
    } else if (state == S::Slide) {
        // The pen in its place, the slide's last step shows it there; the next step ends it.
        if (++d->counter >= slideLength(d->screenSize))
            state = S::SlideDone;
    } else if (state == S::SlideDone) {
        d->counter = 0;
        d->enterPage(S::NextPage);
    } else if (S::blinks(state)) {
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
