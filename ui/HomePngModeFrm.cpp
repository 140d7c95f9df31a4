#include "ui/HomePngModeFrm.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <algorithm>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 115;

} // namespace

struct HomePngModeFrmPrivate
{
    QPixmap modelPicture;
    QPixmap cursorPicture;
    int mode = 0;
    int previewSize = 50;
    int alpha = 170;
    float multiple = 1.0f;
    bool showCursor = false;
    QColor color = Qt::red;
    HomePngModeFrm* owner = nullptr;

    // The miniature's square, centred on the picture.
    QRect effectRect() const
    {
        const int s = previewSize;
        return QRect(kWidth / 2 - s / 2, kHeight / 2 - s / 2, s, s);
    }

    void paintSpotlight(QPainter& painter) const
    {
        // Fully opaque black would hide the picture the user is judging; a stored angle below
        // zero gives a negative alpha, which QColor rejects: show it undarkened.
        const int shade = std::clamp(alpha, 0, 254);
        QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        layer.fill(QColor(0, 0, 0, shade));
        QPainter hole(&layer);
        hole.setRenderHint(QPainter::Antialiasing);
        hole.setCompositionMode(QPainter::CompositionMode_Clear);
        hole.setPen(Qt::NoPen);
        hole.setBrush(Qt::black);
        hole.drawEllipse(effectRect());
        hole.end();
        painter.drawImage(0, 0, layer);
    }

    void paintLens(QPainter& painter) const
    {
        const QRect lens = effectRect();
        // The enlargement grows from the lens's top-left corner.
        QBrush texture(modelPicture.copy(lens));
        texture.setTransform(QTransform().translate(lens.left(), lens.top()).scale(multiple, multiple));
        QPixmap view = modelPicture;
        QPainter glass(&view);
        glass.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        glass.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        glass.setBrush(texture);
        glass.drawEllipse(lens);
        glass.end();
        painter.drawPixmap(0, 0, view);
    }
};

HomePngModeFrm::HomePngModeFrm(QWidget* parent)
    : QWidget(parent)
    , d(new HomePngModeFrmPrivate)
{
    d->owner = this;
    setFixedSize(kWidth, kHeight);
    d->modelPicture = QPixmap(QStringLiteral(":/Images/ModelPng.png"))
                          .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    d->cursorPicture = QPixmap(QStringLiteral(":/Images/Cursor.png"));
}

HomePngModeFrm::~HomePngModeFrm() { delete d; }

void HomePngModeFrm::setMode(int mode)
{
    d->mode = mode;
    update();
}

void HomePngModeFrm::setPreviewSize(int size)
{
    d->previewSize = std::max(size / 8, 10);
    update();
}

void HomePngModeFrm::setAlpha(int alpha)
{
    d->alpha = alpha;
    update();
}

void HomePngModeFrm::setMultiple(float multiple)
{
    d->multiple = multiple;
    update();
}

void HomePngModeFrm::setCursorVisible(bool visible)
{
    d->showCursor = visible;
    update();
}

void HomePngModeFrm::setColor(const QColor& color)
{
    d->color = color;
    update();
}

void HomePngModeFrm::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.drawPixmap(0, 0, d->modelPicture);

    switch (d->mode) {
    case 0:
        painter.setBrush(d->color);
        painter.drawEllipse(d->effectRect());
        break;
    case 1: d->paintSpotlight(painter); break;
    case 2: d->paintLens(painter); break;
    default: break;
    }

    if (d->showCursor && d->mode < 3) {
        const QSize picture = d->modelPicture.size();
        painter.drawPixmap(picture.width() / 2 - 7, picture.height() / 2 - 4, d->cursorPicture);
    }
    painter.end();

    QWidget::paintEvent(event);
}
