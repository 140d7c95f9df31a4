// Every compiled-in resource loads and is fit for its role: pictures at their sizes, the two
// tray states apart at tray sizes, the fonts, the alarm and the style sheet with its rules.

#include "resources/CjkFontResource.h"
#include "resources/VornResources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QSlider>
#include <QSoundEffect>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtEndian>

#include <cmath>
#include <functional>
#include <map>

namespace {

const char* const styleSheetPath = ":/CSS/AppStyle.css";
const char* const alarmPath = ":/防丢语音.wav";

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QImage imageOver(const QImage& image, const QColor& background)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter(&out).drawImage(0, 0, image);
    return out;
}

// Mean RGB distance per pixel, 0 (same) to about 441 (black against white).
double meanDistance(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::hypot(std::hypot(p.red() - q.red(), p.green() - q.green()), p.blue() - q.blue());
        }
    return sum / (a.width() * a.height());
}

int saturatedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.alpha() > 128 && c.hsvSaturation() > 128 ? 1 : 0;
        }
    return count;
}

// The samples of a 16-bit PCM WAV file; empty when it is anything else.
struct PcmSound
{
    int channels = 0;
    int sampleRate = 0;
    QVector<qint16> samples;
};

PcmSound readPcmWav(const QByteArray& file)
{
    PcmSound sound;
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return sound;
    bool pcm16 = false;
    for (int at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(file.constData() + at + 4);
        const char* body = file.constData() + at + 8;
        if (size > quint32(file.size() - at - 8))
            return PcmSound();
        if (id == "fmt " && size >= 16) {
            pcm16 = qFromLittleEndian<quint16>(body) == 1 && qFromLittleEndian<quint16>(body + 14) == 16;
            sound.channels = qFromLittleEndian<quint16>(body + 2);
            sound.sampleRate = int(qFromLittleEndian<quint32>(body + 4));
        } else if (id == "data" && pcm16) {
            for (quint32 i = 0; i + 1 < size; i += 2)
                sound.samples.append(qFromLittleEndian<qint16>(body + i));
            return sound;
        }
        at += 8 + int(size) + int(size & 1);
    }
    return PcmSound();
}

double rms(const qint16* samples, int count)
{
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return count > 0 ? std::sqrt(sum / count) / 32768.0 : 0.0;
}

// The sheet clears inherited background pictures with "background-image: url(:)", which
// loads nothing, as meant, and Qt says so; every other warning is a fault.
const QString clearedBackground = QStringLiteral("Could not create pixmap from :");

QStringList messages;
void collectMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtDebugMsg && type != QtInfoMsg && text != clearedBackground)
        messages << text;
}

QWidget* createWidget(const QString& className)
{
    static const std::map<QString, std::function<QWidget*()>> factories = {
        { "QLabel", [] { return new QLabel(QStringLiteral("文字")); } },
        { "QPushButton", [] { return new QPushButton(QStringLiteral("确认")); } },
        { "QLineEdit", [] { return new QLineEdit(QStringLiteral("30")); } },
        { "QComboBox",
          [] {
              auto* box = new QComboBox;
              box->addItems({ "标注键", "擦除键" });
              return box;
          } },
        { "QRadioButton", [] { return new QRadioButton(QStringLiteral("全屏标注")); } },
        { "QCheckBox", [] { return new QCheckBox; } },
        { "QTextEdit", [] { return new QTextEdit; } },
        { "QGroupBox", [] { return new QGroupBox; } },
        { "QSlider", [] { return new QSlider(Qt::Horizontal); } },
        { "QFrame", [] { return new QFrame; } },
        { "QWidget", [] { return new QWidget; } },
        { "QStackedWidget", [] { return new QStackedWidget; } },
    };
    const auto it = factories.find(className);
    return it == factories.end() ? nullptr : it->second();
}

// A main window with one widget of every kind and name that the style sheet styles.
struct StyledWindow
{
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);

    StyledWindow()
    {
        window.setObjectName("VornMainFrm");
        window.setStyleSheet(readText(styleSheetPath));
    }
    QWidget* add(const QString& className, const QString& objectName = QString())
    {
        QWidget* widget = createWidget(className);
        if (widget) {
            widget->setObjectName(objectName);
            layout->addWidget(widget);
        }
        return widget;
    }
};

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picture_data();
    void picture();
    void trayStatesDifferAtTraySizes_data();
    void trayStatesDifferAtTraySizes();
    void batteryPictures();
    void font_data();
    void font();
    void fontStoredOnce();
    void fontFamilyToDrawWith_data();
    void fontFamilyToDrawWith();
    void alarmIsAudiblePcm();
    void alarmLoadsAsSoundEffect();
    void styleSheetAppliesWithoutWarnings();
    void styleSheetPicturesExist();
    void styleSheetRule_data();
    void styleSheetRule();
};

void TestResources::initTestCase()
{
    vornInitResources();
    vornInitResources(); // a second call must be harmless
}

void TestResources::picture_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    const QSize battery(36, 38); // the indicator's 54 x 38 less its 18 px right padding
    QTest::newRow("tray on") << ":/Images/Trayon.png" << QSize(128, 128);
    QTest::newRow("tray off") << ":/Images/Trayoff.png" << QSize(128, 128);
    QTest::newRow("logo") << ":/Images/Logo.png" << QSize(74, 29);
    for (int level = 0; level <= 5; ++level) {
        const QString path = QString(":/Images/Battery%1.png").arg(level);
        QTest::newRow(qPrintable(path)) << path << battery;
    }
    QTest::newRow("charging") << ":/Images/chongdian.png" << battery;
    QTest::newRow("check box on") << ":/Images/check.png" << QSize(26, 12);
    QTest::newRow("check box off") << ":/Images/uncheck.png" << QSize(26, 12);
    QTest::newRow("radio on") << ":/Images/radiobutton_checked.png" << QSize(18, 18);
    QTest::newRow("radio off") << ":/Images/radiobutton_unchecked.png" << QSize(18, 18);
    QTest::newRow("combo arrow") << ":/Images/triangledown.png" << QSize(12, 8);
    QTest::newRow("wireless choice") << ":/Images/BLE_Connect.png" << QSize(172, 133);
    QTest::newRow("receiver choice") << ":/Images/USB_Connect.png" << QSize(172, 133);
    QTest::newRow("wireless steps") << ":/TutorialsImags/73420_BleOperation.png" << QSize(114, 174);
    // The tour's pen bodies, each plain and lit, drawn at the shape the full-screen pages
    // stretch them to on 16:9 screens.
    for (const char* body : { "73410", "73420" }) {
        for (const char* kind : { "front", "front_1", "front_2", "front_3", "front_4", "front_5" }) {
            const QString path = QString(":/TutorialsImags/%1_%2.png").arg(body, kind);
            QTest::newRow(qPrintable(path)) << path << QSize(222, 1000);
        }
        for (const char* kind : { "side", "side_1" }) {
            const QString path = QString(":/TutorialsImags/%1_%2.png").arg(body, kind);
            QTest::newRow(qPrintable(path)) << path << QSize(75, 1000);
        }
    }
    QTest::newRow("laser example") << ":/TutorialsImags/DigitallaserBack.png" << QSize(1000, 632);
    QTest::newRow("spotlight example") << ":/TutorialsImags/SpotLightBack.png" << QSize(1000, 632);
    QTest::newRow("magnifier example") << ":/TutorialsImags/MagnifyingGlassBack.png" << QSize(1000, 632);
    QTest::newRow("marking example") << ":/TutorialsImags/MarkBack.png" << QSize(600, 418);
    QTest::newRow("erasing example") << ":/TutorialsImags/EraseBack.png" << QSize(600, 418);
    QTest::newRow("laser example, English") << ":/TutorialsImags/DigitallaserBack_en.png" << QSize(1000, 632);
    QTest::newRow("spotlight example, English") << ":/TutorialsImags/SpotLightBack_en.png" << QSize(1000, 632);
    QTest::newRow("magnifier example, English") << ":/TutorialsImags/MagnifyingGlassBack_en.png" << QSize(1000, 632);
    QTest::newRow("marking example, English") << ":/TutorialsImags/MarkBack_en.png" << QSize(600, 418);
    QTest::newRow("erasing example, English") << ":/TutorialsImags/EraseBack_en.png" << QSize(600, 418);
    QTest::newRow("receiver going in") << ":/TutorialsImags/insertUsb73410.png" << QSize(560, 364);
    QTest::newRow("replay button") << ":/TutorialsImags/Encore.png" << QSize(142, 38);
    QTest::newRow("replay button, English") << ":/TutorialsImags/Encore_en.png" << QSize(142, 38);
    QTest::newRow("tour close cross") << ":/TutorialsImags/close_73420_21.png" << QSize(19, 19);
}

void TestResources::picture()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), size);

    // Something is drawn, in more than one colour, and the picture is not an opaque block.
    int visible = 0, opaque = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            visible += qAlpha(pixel) > 32 ? 1 : 0;
            opaque += qAlpha(pixel) == 255 ? 1 : 0;
            if (qAlpha(pixel) > 32)
                colours.insert(pixel);
        }
    const int area = image.width() * image.height();
    QVERIFY2(visible > area / 20, qPrintable(QString("%1 of %2 pixels visible").arg(visible).arg(area)));
    QVERIFY2(opaque < area, "no transparent corners");
    QVERIFY(colours.size() >= 3);
}

void TestResources::trayStatesDifferAtTraySizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QColor>("panel");
    for (int size : { 16, 22, 24 })
        for (const QColor& panel : { QColor("#f0f0f0"), QColor("#2b2b2b") })
            QTest::addRow("%d px on %s", size, qPrintable(panel.name())) << size << panel;
}

void TestResources::trayStatesDifferAtTraySizes()
{
    QFETCH(int, size);
    QFETCH(QColor, panel);
    const QImage on = imageOver(QIcon(":/Images/Trayon.png").pixmap(size).toImage(), panel);
    const QImage off = imageOver(QIcon(":/Images/Trayoff.png").pixmap(size).toImage(), panel);
    QCOMPARE(on.size(), QSize(size, size));
    QCOMPARE(off.size(), on.size());

    // Seen from afar the two must not look alike: a large mean colour distance...
    const double distance = meanDistance(on, off);
    QVERIFY2(distance > 30, qPrintable(QString("mean distance %1").arg(distance)));
    // ...and the on-line icon is the colourful one (the off-line one has only its small badge).
    QVERIFY2(saturatedPixels(on) > 2 * saturatedPixels(off),
             qPrintable(QString("%1 against %2 coloured pixels").arg(saturatedPixels(on)).arg(saturatedPixels(off))));
}

void TestResources::batteryPictures()
{
    QVector<QImage> pictures;
    for (int level = 0; level <= 5; ++level)
        pictures << QImage(QString(":/Images/Battery%1.png").arg(level));
    pictures << QImage(":/Images/chongdian.png");

    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            QVERIFY2(pictures[i] != pictures[j], qPrintable(QString("pictures %1 and %2 are the same").arg(i).arg(j)));
    // From level 1 on, each level shows more coloured fill than the one below.
    for (int level = 2; level <= 5; ++level)
        QVERIFY2(saturatedPixels(pictures[level]) > saturatedPixels(pictures[level - 1]),
                 qPrintable(QString("level %1").arg(level)));
}

void TestResources::font_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("application font") << ":/FZLTHJW.TTF";
    QTest::newRow("tour font") << ":/PingFangSC.ttf";
}

void TestResources::font()
{
    QFETCH(QString, path);
    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY2(id >= 0, qPrintable(path));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QVERIFY(!families.isEmpty());
    QVERIFY(!families.first().isEmpty());
    QVERIFY2(QFontDatabase().writingSystems(families.first()).contains(QFontDatabase::SimplifiedChinese),
             qPrintable(families.first()));
}

void TestResources::fontStoredOnce()
{
    const QResource application(":/FZLTHJW.TTF");
    const QResource tour(":/PingFangSC.ttf");
    QVERIFY(application.isValid() && tour.isValid());
    QVERIFY(application.size() > 1000000);
    QCOMPARE(tour.size(), application.size());
    QCOMPARE(tour.data(), application.data()); // one copy of the font, two names
}

void TestResources::fontFamilyToDrawWith_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("isFont");
    QTest::newRow("application font") << ":/FZLTHJW.TTF" << true;
    QTest::newRow("tour font") << ":/PingFangSC.ttf" << true;
    QTest::newRow("a style sheet") << ":/CSS/AppStyle.css" << false;
    QTest::newRow("no such file") << ":/none.ttf" << false;
}

void TestResources::fontFamilyToDrawWith()
{
    QFETCH(QString, path);
    QFETCH(bool, isFont);
    const QString family = resourceFontFamily(path);
    if (!isFont) {
        QVERIFY2(family.isEmpty(), qPrintable(family));
        return;
    }
    // The family the font registers, whichever copy is drawn, and one that text gets.
    QCOMPARE(family, QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path)).value(0));
    QCOMPARE(QFontInfo(QFont(family, 16)).family(), family);
}

void TestResources::alarmIsAudiblePcm()
{
    QFile file(alarmPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PcmSound sound = readPcmWav(file.readAll());
    QVERIFY2(!sound.samples.isEmpty(), "16-bit PCM WAV");
    QVERIFY(sound.channels == 1 || sound.channels == 2);
    QVERIFY(sound.sampleRate >= 8000 && sound.sampleRate <= 48000);

    const int frames = sound.samples.size() / sound.channels;
    const double seconds = double(frames) / sound.sampleRate;
    QVERIFY2(seconds >= 2.0 && seconds <= 4.0, qPrintable(QString("%1 s").arg(seconds)));

    int peak = 0;
    for (qint16 sample : sound.samples)
        peak = std::max(peak, std::abs(int(sample)));
    QVERIFY2(peak > 16384, "normalised: the loudest sample reaches at least half of full scale");
    // Sound all along: tones at the start, the spoken warning to the end.
    const int third = sound.samples.size() / 3;
    for (int part = 0; part < 3; ++part)
        QVERIFY2(rms(sound.samples.constData() + part * third, third) > 0.03,
                 qPrintable(QString("third %1 is too quiet").arg(part + 1)));
}

void TestResources::alarmLoadsAsSoundEffect()
{
    QSoundEffect effect;
    effect.setSource(QUrl(QStringLiteral("qrc") + alarmPath));
    QTRY_VERIFY_WITH_TIMEOUT(effect.status() != QSoundEffect::Loading && effect.status() != QSoundEffect::Null, 20000);
    QCOMPARE(effect.status(), QSoundEffect::Ready);
}

void TestResources::styleSheetAppliesWithoutWarnings()
{
    const QString sheet = readText(styleSheetPath);
    QVERIFY(sheet.size() > 1000);

    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    {
        StyledWindow styled;
        for (const char* type : { "QLabel", "QPushButton", "QLineEdit", "QComboBox", "QRadioButton", "QCheckBox",
                                  "QTextEdit", "QGroupBox", "QSlider", "QFrame", "QStackedWidget" })
            styled.add(type, "x");
        // Both states of every indicator, so that each picture is loaded and drawn.
        for (bool checked : { false, true }) {
            static_cast<QCheckBox*>(styled.add("QCheckBox"))->setChecked(checked);
            static_cast<QRadioButton*>(styled.add("QRadioButton"))->setChecked(checked);
        }
        styled.add("QLineEdit", "HomeInterfaceRightEdit")->setEnabled(false);
        for (const char* name : { "TitlePngLabel", "BatteryFrame", "MatchingBTPNGLabel", "MatchingSelectBTLabel",
                                  "MatchingSelectUSBLabel" })
            styled.add("QLabel", name);
        styled.window.resize(700, 1400);
        styled.window.grab();
    }
    qInstallMessageHandler(previous);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
}

void TestResources::styleSheetPicturesExist()
{
    const QString sheet = readText(styleSheetPath);
    static const QRegularExpression url(R"re(url\(\s*"?([^")]*)"?\s*\))re");
    QStringList pictures, missing;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QString path = it.next().captured(1);
        if (path == ":")
            continue; // "url(:)" deliberately names no picture: it clears the background image
        pictures << path;
        if (!path.startsWith(":/") || QImage(path).isNull())
            missing << path;
    }
    QVERIFY(pictures.size() >= 10);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

void TestResources::styleSheetRule_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("pixelSize"); // -1: not set by the sheet
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour"); // invalid: not set by the sheet
    // Widget sizes: Qt applies min-/max-width and -height to the contents, inside the border
    // and margins. (0, 0) and QWIDGETSIZE_MAX: not set by the sheet.
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");

    const QColor none, blue("#5386d9"), grey("#999999"), black(Qt::black), tipsBlue(21, 62, 212);
    const QSize noMin(0, 0), noMax(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QTest::newRow("title text") << "QLabel"
                                << "TitleTextLabel" << 32 << false << QColor(Qt::white) << noMin << noMax;
    QTest::newRow("logo") << "QLabel"
                          << "TitlePngLabel" << -1 << false << none << QSize(74 + 40, 29) << noMax; // right margin 40
    QTest::newRow("settings label") << "QLabel"
                                    << "FLabel" << 16 << true << black << noMin << noMax;
    QTest::newRow("anti-loss label") << "QLabel"
                                     << "ReceiverLoseLabel" << 12 << false << grey << noMin << noMax;
    QTest::newRow("autorun label") << "QLabel"
                                   << "AutoRunLabel" << 12 << false << grey << noMin << noMax;
    QTest::newRow("timer unit") << "QLabel"
                                << "TimerLabel" << 12 << false << none << noMin << noMax;
    QTest::newRow("timer field") << "QLineEdit"
                                 << "HomeInterfaceRightEdit" << 12 << false << black << noMin
                                 << QSize(72 + 2, QWIDGETSIZE_MAX); // 1 px border
    QTest::newRow("group") << "QGroupBox"
                           << "" << -1 << false << none << QSize(235, 44) << QSize(235, 44);
    QTest::newRow("settings box") << "QComboBox"
                                  << "" << 16 << true << blue << QSize(0, 22) << noMax;
    QTest::newRow("settings button") << "QPushButton"
                                     << "HomeInterfaceRight" << 16 << true << blue << noMin << noMax;
    QTest::newRow("key choice") << "QRadioButton"
                                << "" << 16 << false << none << noMin << noMax;
    QTest::newRow("key page label") << "QLabel"
                                    << "StandardKeyFrm" << 20 << false << none << noMin << noMax;
    QTest::newRow("key page button") << "QPushButton"
                                     << "StandardKeyFrm" << 20 << false << blue << noMin << noMax;
    QTest::newRow("tips title") << "QLabel"
                                << "OperationTipsTitleLabel" << 22 << true << black << noMin << noMax;
    QTest::newRow("tips text") << "QLabel"
                               << "OperationTipsTooltipLabel" << -1 << false << black << noMin << noMax;
    QTest::newRow("tips left") << "QPushButton"
                               << "OperationTipsLeftButton" << -1 << false << tipsBlue << noMin << noMax;
    QTest::newRow("tips right") << "QPushButton"
                                << "OperationTipsRightButton" << -1 << false << tipsBlue << noMin << noMax;
    QTest::newRow("pairing question") << "QLabel"
                                      << "MatchingSelectLabel" << 30 << false << none << noMin << noMax;
    QTest::newRow("pairing caption") << "QLabel"
                                     << "MatchingCapion" << 30 << false << none << noMin << noMax;
    QTest::newRow("wireless steps") << "QLabel"
                                    << "MatchingBTLabel" << 23 << false << none << noMin << noMax;
    QTest::newRow("pairing steps") << "QLabel"
                                   << "MatchingAction" << 16 << false << none << noMin << noMax;
    QTest::newRow("pairing button") << "QPushButton"
                                    << "MatchingButton" << 20 << false << blue << noMin << noMax;
    QTest::newRow("key text box") << "QTextEdit"
                                  << "MatchingTextEdit" << -1 << false << none << QSize(265, 138) << QSize(265, 138);
}

void TestResources::styleSheetRule()
{
    QFETCH(QString, className);
    QFETCH(QString, objectName);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);

    StyledWindow styled;
    QWidget* widget = styled.add(className, objectName);
    QVERIFY(widget);
    widget->ensurePolished();
    if (pixelSize > 0)
        QCOMPARE(widget->font().pixelSize(), pixelSize);
    QCOMPARE(widget->font().bold(), bold);
    if (colour.isValid())
        QCOMPARE(widget->palette().color(widget->foregroundRole()), colour);
    QCOMPARE(widget->minimumSize(), minimum);
    QCOMPARE(widget->maximumSize(), maximum);
}

QTEST_MAIN(TestResources)
#include "TestResources.moc"
