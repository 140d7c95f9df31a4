#include "tour/TourPages.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <cmath>

#include "tour/FunctionNavigationFrmPrivate.h"
#include "tour/TourPictures.h"

namespace {

using S = FunctionNavigationFrmPrivate;

// round(fraction x length), halves away from zero.
int part(double fraction, int length) { return int(std::lround(fraction * length)); }

// A copy of the window's font at the pixel size for the screen: screens narrower than
// 1920 get the smaller one.
QFont pagePixelFont(const TourCanvas& canvas, int small, int large)
{
    QFont font(canvas.windowFont);
    font.setPixelSize(canvas.screen.width() < 1920 ? small : large);
    return font;
}

// Lines from the baseline point from, each one line height of the painter's font below
// the one before; returns the last line's baseline.
int drawLines(QPainter& painter, const QPoint& from, const QStringList& lines)
{
    const int lineHeight = painter.fontMetrics().height();
    int y = from.y();
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            y += lineHeight;
        painter.drawText(QPoint(from.x(), y), lines.at(i));
    }
    return y;
}

// A translated text of several lines, split where the translation breaks it.
QStringList lines(const QString& text) { return text.split(QLatin1Char('\n')); }

// The picture stretched to rect, aspect ignored; a missing picture draws nothing.
void drawScaled(QPainter& painter, const QPixmap& picture, const QRect& rect)
{
    if (!picture.isNull())
        painter.drawPixmap(rect.topLeft(),
                           picture.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// A blinking page shows the plain pen in the even state of its pair, the lit one in the
// odd state.
const char* blink(int state, const char* lit) { return state % 2 ? lit : "front"; }

// The pen's size on the full-screen pages.
QSize fullScreenPen(const QSize& screen) { return QSize(part(0.092, screen.width()), part(0.737, screen.height())); }

// Model and start page: the plain or lit pen scaled to a width, aspect kept, centred
// across the intro window; returns where it stands (its width whether or not the
// picture exists).
QRect drawIntroPen(TourCanvas& canvas, const char* kind)
{
    const int w = canvas.intro.width();
    const int h = canvas.intro.height();
    const int width = part(0.15, w);
    const QPixmap pen = penPicture(canvas.model, kind);
    const QPixmap scaled = pen.isNull() ? QPixmap() : pen.scaledToWidth(width, Qt::SmoothTransformation);
    const QRect rect(w / 2 - width / 2, part(0.1315, h), width, scaled.height());
    if (!scaled.isNull())
        canvas.painter.drawPixmap(rect.topLeft(), scaled);
    return rect;
}

void drawModelPage(TourCanvas& canvas)
{
    const int w = canvas.intro.width();
    const int h = canvas.intro.height();
    const QRect pen = drawIntroPen(canvas, "front");
    const QString name = penModelName(canvas.model);
    if (name.isEmpty())
        return;
    canvas.painter.setFont(pagePixelFont(canvas, 26, 32));
    canvas.painter.drawText(QPoint(pen.right() + 1 + part(0.04, w), int(std::lround(h - 0.454 * h))),
                            QCoreApplication::translate("TourPages", "沃恩%1翻页笔").arg(name));
}

void drawStartPage(TourCanvas& canvas, int state)
{
    const int w = canvas.intro.width();
    const int h = canvas.intro.height();
    const QRect pen = drawIntroPen(canvas, blink(state, "front_1"));
    canvas.painter.setFont(pagePixelFont(canvas, 26, 32));
    const int base = h - part(0.345, h);
    const int lineHeight = canvas.painter.fontMetrics().height();
    drawLines(canvas.painter, QPoint(pen.right() + 1 + part(0.072, w), base - lineHeight),
              lines(QCoreApplication::translate("TourPages", "单击下翻页键\n开始功能导览")));
}

// The pen's top on the full-screen pages that show it centred.
int centredPenTop(const QSize& screen) { return part(0.1315, screen.height()); }

// The pen rises from the bottom of the screen to its place.
void drawSlide(TourCanvas& canvas, int counter)
{
    const QSize screen = canvas.screen;
    const QSize size = fullScreenPen(screen);
    const int y = centredPenTop(screen) + qMax(0, slideLength(screen) - counter);
    drawScaled(canvas.painter, penPicture(canvas.model, "front"),
               QRect(QPoint(screen.width() / 2 - size.width() / 2, y), size));
}

// The pen centred at the top, two lines to its right.
void drawCentredPenPage(TourCanvas& canvas, const char* kind, double textTop, const QStringList& lines)
{
    const QSize screen = canvas.screen;
    const QSize size = fullScreenPen(screen);
    const int left = screen.width() / 2 - size.width() / 2;
    drawScaled(canvas.painter, penPicture(canvas.model, kind), QRect(QPoint(left, centredPenTop(screen)), size));
    canvas.painter.setFont(pagePixelFont(canvas, 26, 32));
    drawLines(
        canvas.painter,
        QPoint(screen.width() / 2 + size.width() / 2 + part(0.031, screen.width()), part(textTop, screen.height())),
        lines);
}

// The pages of the pointer effects: texts on the left, the pen, an example screen on the
// right; the aperture pages add two lines in a smaller font further down.
struct EffectPage
{
    int state; // the even state of the pair
    const char* lit;
    const char* example;
    double textLeft;
    double textTop;
    const char* text;     // its lines broken by "\n"
    const char* moreText; // the same, or none
    double moreGap;       // the extra lines' distance, a fraction of H
};

const EffectPage kEffectPages[] = {
    { S::LaserPage, "front_3", "DigitallaserBack.png", 0.098, 0.209,
      QT_TRANSLATE_NOOP("TourPages", "按住数码键不\n松开并移动"), nullptr, 0 },
    { S::ShrinkPage, "front_5", "DigitallaserBack.png", 0.098, 0.209,
      QT_TRANSLATE_NOOP("TourPages", "按住数码键\n不松开"),
      QT_TRANSLATE_NOOP("TourPages", "同时单击/长按下翻页\n键缩小数码光点/光圈"), 0.084 },
    { S::EnlargePage, "front_4", "DigitallaserBack.png", 0.098, 0.209,
      QT_TRANSLATE_NOOP("TourPages", "按住数码键\n不松开"),
      QT_TRANSLATE_NOOP("TourPages", "同时单击/长按上翻页\n键放大数码光点/光圈"), 0.151 },
    { S::ToSpotlightPage, "front_3", "DigitallaserBack.png", 0.064, 0.209,
      QT_TRANSLATE_NOOP("TourPages", "双击数码键切换\n到聚光灯模式"), nullptr, 0 },
    { S::SpotlightPage, "front_3", "SpotLightBack.png", 0.098, 0.209,
      QT_TRANSLATE_NOOP("TourPages", "按住数码键不\n松开并移动"), nullptr, 0 },
    { S::ToMagnifierPage, "front_3", "SpotLightBack.png", 0.064, 0.209,
      QT_TRANSLATE_NOOP("TourPages", "双击数码键切换\n到放大镜模式"), nullptr, 0 },
    { S::MagnifierPage, "front_3", "MagnifyingGlassBack.png", 0.098, 0.209,
      QT_TRANSLATE_NOOP("TourPages", "按住数码键不\n松开并移动"), nullptr, 0 },
    { S::MagnifierNextPage, "front_1", "MagnifyingGlassBack.png", 0.098, 0.36,
      QT_TRANSLATE_NOOP("TourPages", "单击下翻页键\n进入下一页"), nullptr, 0 },
};

const EffectPage* effectPage(int state)
{
    for (const EffectPage& page : kEffectPages)
        if (S::pageOf(state) == page.state)
            return &page;
    return nullptr;
}

void drawEffectPage(TourCanvas& canvas, const EffectPage& page, int state)
{
    QPainter& painter = canvas.painter;
    const int W = canvas.screen.width();
    const int H = canvas.screen.height();
    const QRect pen(QPoint(part(0.218, W), part(0.118, H)), fullScreenPen(canvas.screen));
    drawScaled(painter, penPicture(canvas.model, blink(state, page.lit)), pen);
    drawScaled(painter, tourPicture(QString::fromUtf8(page.example)),
               QRect(pen.right() + 1 + part(0.058, W), part(0.127, H), part(0.52, W), part(0.584, H)));

    painter.setFont(pagePixelFont(canvas, 26, 32));
    const QPoint from(part(page.textLeft, W), part(page.textTop, H));
    const int last = drawLines(painter, from, lines(QCoreApplication::translate("TourPages", page.text)));
    if (!page.moreText)
        return;
    const int firstLineHeight = painter.fontMetrics().height();
    painter.setFont(pagePixelFont(canvas, 22, 28));
    drawLines(painter, QPoint(part(0.044, W), last + firstLineHeight + part(page.moreGap, H)),
              lines(QCoreApplication::translate("TourPages", page.moreText)));
}

// The two customisable keys: the pen from the side, their example screens, the default
// actions.
void drawKeysPage(TourCanvas& canvas, int state)
{
    QPainter& painter = canvas.painter;
    const int W = canvas.screen.width();
    const int H = canvas.screen.height();
    const QRect pen(part(0.238, W), part(0.142, H), part(0.031, W), part(0.737, H));
    drawScaled(painter, penPicture(canvas.model, state % 2 ? "side_1" : "side"), pen);
    const QSize exampleSize(part(0.295, W), part(0.365, H));
    const QRect mark(QPoint(pen.right() + 1 + part(0.25, W), part(0.142, H)), exampleSize);
    drawScaled(painter, tourPicture(QStringLiteral("MarkBack.png")), mark);
    drawScaled(painter, tourPicture(QStringLiteral("EraseBack.png")),
               QRect(QPoint(mark.left(), mark.bottom() + 1 + part(0.046, H)), exampleSize));

    painter.setFont(pagePixelFont(canvas, 18, 24));
    const int lineHeight = painter.fontMetrics().height();
    const int x = pen.right() + 1 + part(0.02, W);
    int y = drawLines(
        painter, QPoint(x, part(0.162, H)),
        lines(QCoreApplication::translate("TourPages", "标注键和擦除键可在软件上自\n定义功能，其默认功能如下")));
    y = drawLines(painter, QPoint(x, y + lineHeight + part(0.065, H)),
                  lines(QCoreApplication::translate(
                      "TourPages", "1、单击标注键打开超链接\n2、长按标注键开始标注\n3、松开标注键停止标注")));
    drawLines(painter, QPoint(x, y + lineHeight + part(0.033, H)),
              lines(QCoreApplication::translate("TourPages", "4、单击擦除键擦除标注，\n并退出标注状态")));
}

void drawLastPage(TourCanvas& canvas, QRect& encoreRect, QRect& closeRect)
{
    QPainter& painter = canvas.painter;
    const int W = canvas.screen.width();
    const int H = canvas.screen.height();
    const QSize size = fullScreenPen(canvas.screen);
    drawScaled(painter, penPicture(canvas.model, "front"),
               QRect(QPoint(W / 2 - size.width() / 2, part(0.135, H)), size));

    painter.setFont(pagePixelFont(canvas, 22, 26));
    const int lineHeight = painter.fontMetrics().height();
    const int x = W / 2 + size.width() / 2 + part(0.023, W);
    const int y1 = part(0.444, H);
    painter.drawText(QPoint(x, y1), QCoreApplication::translate("TourPages", "功能导览结束"));
    const int y2 = y1 + part(0.035, H) + lineHeight;
    const QString name = penModelName(canvas.model);
    if (!name.isEmpty())
        painter.drawText(QPoint(x, y2), QCoreApplication::translate("TourPages", "感谢您选用沃恩%1").arg(name));
    const int y3 = y2 + lineHeight;
    painter.drawText(QPoint(x, y3), QCoreApplication::translate("TourPages", "多功能翻页笔"));

    const QPixmap encore = tourPicture(QStringLiteral("Encore.png"));
    const int ye = y3 + part(0.162, H);
    painter.drawPixmap(QPoint(x, ye), encore);
    encoreRect = QRect(x, ye, encore.width(), encore.height());

    painter.setFont(pagePixelFont(canvas, 14, 18));
    const QFontMetrics metrics = painter.fontMetrics();
    const int t = W >= 1920 ? metrics.height() - 8 : metrics.height();
    const QString closeText = QCoreApplication::translate("TourPages", "关闭功能导览");
    const int closeX = x + encore.width() + part(0.015, H);
    painter.drawText(QPoint(closeX, ye + encore.height() - 5), closeText);
    closeRect = QRect(closeX, ye + t, metrics.horizontalAdvance(closeText), t);
}

} // namespace

void drawReceiverPage(TourCanvas& canvas)
{
    const int w = canvas.intro.width();
    const int h = canvas.intro.height();
    const QRect picture(part(0.125, w), part(0.2, h), part(0.473, w), part(0.548, h));
    drawScaled(canvas.painter, tourPicture(QStringLiteral("insertUsb73410.png")), picture);
    canvas.painter.setFont(pagePixelFont(canvas, 22, 26));
    drawLines(canvas.painter, QPoint(picture.right() + 1 + part(0.041, w), part(0.429, h)),
              lines(QCoreApplication::translate("TourPages",
                                                "请将翻页笔的USB\n接收器插入电脑的\nUSB端口并打开翻\n页笔开关")));
}

int slideLength(const QSize& screen)
{
    return screen.height() - fullScreenPen(screen).height() - centredPenTop(screen);
}

void drawTourPage(TourCanvas& canvas, int state, int counter, QRect& encoreRect, QRect& closeRect)
{
    switch (S::pageOf(state)) {
    case S::ModelPage: drawModelPage(canvas); return;
    case S::StartPage: drawStartPage(canvas, state); return;
    case S::Slide:
    case S::SlideDone: drawSlide(canvas, counter); return;
    case S::NextPage:
        drawCentredPenPage(canvas, blink(state, "front_1"), 0.38,
                           lines(QCoreApplication::translate("TourPages", "单击下翻页键\n进入下一页")));
        return;
    case S::PreviousPage:
        drawCentredPenPage(canvas, blink(state, "front_2"), 0.446,
                           lines(QCoreApplication::translate("TourPages", "单击上翻页键\n进入上一页")));
        return;
    case S::KeysPage: drawKeysPage(canvas, state); return;
    case S::LastPage: drawLastPage(canvas, encoreRect, closeRect); return;
    default:
        if (const EffectPage* page = effectPage(state))
            drawEffectPage(canvas, *page, state);
        return;
    }
}

void drawCloseCross(QPainter& painter, int width)
{
    painter.drawPixmap(QPoint(width - 42, 24), tourPicture(QStringLiteral("close_73420_21.png")));
}
