// The language at start: the names a flag or the settings file may use, the order of the
// three sources, the translation installed, and the choice the real program makes from
// its command line, settings file and desktop, seen in the title of the window it opens.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include "i18n/UiLanguage.h"
#include "resources/VornResources.h"
#include "tests/testlib/EndProcess.h"

Q_DECLARE_METATYPE(UiLanguage)

namespace {

const char* const kChineseTitle = "沃恩数码翻页笔";
const char* const kEnglishTitle = "Vorn Digital Presenter";

// Whether a visible window on the display has exactly this title.
bool windowShown(const QString& title)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                   QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$') });
    return search.waitForFinished() && !search.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

class TestUiLanguage : public QObject
{
    Q_OBJECT

private slots:
    void namesOfLanguages_data();
    void namesOfLanguages();
    void flagValue_data();
    void flagValue();
    void choiceOrder_data();
    void choiceOrder();
    void translationInstalledAndRemoved();
    void picturesWithWords_data();
    void picturesWithWords();
    void programChoosesAtStart_data();
    void programChoosesAtStart();
};

void TestUiLanguage::namesOfLanguages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<UiLanguage>("language");
    QTest::newRow("zh") << "zh" << true << UiLanguage::Chinese;
    QTest::newRow("zh_CN") << "zh_CN" << true << UiLanguage::Chinese;
    QTest::newRow("zh-TW") << "zh-TW" << true << UiLanguage::Chinese;
    QTest::newRow("zh_CN.UTF-8") << "zh_CN.UTF-8" << true << UiLanguage::Chinese;
    QTest::newRow("en") << "en" << true << UiLanguage::English;
    QTest::newRow("EN_gb, spaces round") << " EN_gb " << true << UiLanguage::English;
    QTest::newRow("en-US") << "en-US" << true << UiLanguage::English;
    QTest::newRow("empty") << "" << false << UiLanguage::Chinese;
    QTest::newRow("French") << "fr_FR" << false << UiLanguage::Chinese;
    QTest::newRow("a word") << "english" << false << UiLanguage::Chinese;
    QTest::newRow("a longer code") << "zhx" << false << UiLanguage::Chinese;
    QTest::newRow("digits after") << "en1" << false << UiLanguage::Chinese;
    QTest::newRow("the C locale") << "C" << false << UiLanguage::Chinese;
    QTest::newRow("punctuation") << "--" << false << UiLanguage::Chinese;
}

void TestUiLanguage::namesOfLanguages()
{
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(UiLanguage, language);
    bool ok = !known;
    const UiLanguage named = uiLanguageNamed(name, &ok);
    QCOMPARE(ok, known);
    if (known)
        QCOMPARE(named, language);
}

void TestUiLanguage::flagValue_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("value");
    QTest::newRow("none") << QStringList { "vornapp" } << "";
    QTest::newRow("separate") << QStringList { "vornapp", "--lang", "en" } << "en";
    QTest::newRow("joined") << QStringList { "vornapp", "--lang=zh_CN" } << "zh_CN";
    QTest::newRow("the last counts") << QStringList { "vornapp", "--lang=zh", "--lang", "en" } << "en";
    QTest::newRow("no value at the end") << QStringList { "vornapp", "--lang=en", "--lang" } << "";
    QTest::newRow("the program's own name") << QStringList { "--lang=en" } << "";
    QTest::newRow("other options") << QStringList { "vornapp", "--language=en", "-lang", "en" } << "";
}

void TestUiLanguage::flagValue()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, value);
    QCOMPARE(languageFlagValue(arguments), value);
}

void TestUiLanguage::choiceOrder_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("desktop");
    QTest::addColumn<UiLanguage>("chosen");
    const QStringList chinese { "zh-CN", "en-US" };
    const QStringList english { "en-GB" };
    QTest::newRow("Chinese desktop") << ""
                                     << "" << chinese << UiLanguage::Chinese;
    QTest::newRow("Taiwanese desktop") << ""
                                       << "" << QStringList { "zh-TW" } << UiLanguage::Chinese;
    QTest::newRow("English desktop") << ""
                                     << "" << english << UiLanguage::English;
    QTest::newRow("German desktop") << ""
                                    << "" << QStringList { "de-DE", "zh-CN" } << UiLanguage::English;
    QTest::newRow("C locale") << ""
                              << "" << QStringList { "C" } << UiLanguage::English;
    QTest::newRow("no desktop language") << ""
                                         << "" << QStringList {} << UiLanguage::English;
    QTest::newRow("setting over desktop") << ""
                                          << "en" << chinese << UiLanguage::English;
    QTest::newRow("setting over desktop, Chinese") << ""
                                                   << "zh_CN" << english << UiLanguage::Chinese;
    QTest::newRow("flag over setting") << "zh"
                                       << "en" << english << UiLanguage::Chinese;
    QTest::newRow("flag over desktop") << "en"
                                       << "" << chinese << UiLanguage::English;
    QTest::newRow("bad flag: the setting") << "klingon"
                                           << "en" << chinese << UiLanguage::English;
    QTest::newRow("bad flag and setting: the desktop") << "xx"
                                                       << "fr" << chinese << UiLanguage::Chinese;
    QTest::newRow("bad setting: the desktop") << ""
                                              << "1" << english << UiLanguage::English;
}

void TestUiLanguage::choiceOrder()
{
    QFETCH(QString, flag);
    QFETCH(QString, setting);
    QFETCH(QStringList, desktop);
    QFETCH(UiLanguage, chosen);
    QCOMPARE(chooseUiLanguage(flag, setting, desktop), chosen);
}

void TestUiLanguage::translationInstalledAndRemoved()
{
    const auto title = [] { return QCoreApplication::translate("VornMainFrm", kChineseTitle); };
    QCOMPARE(currentUiLanguage(), UiLanguage::Chinese);
    QCOMPARE(title(), QString::fromUtf8(kChineseTitle));
    QVERIFY(applyUiLanguage(UiLanguage::English));
    QVERIFY(applyUiLanguage(UiLanguage::English)); // in place of the first: one translator
    QCOMPARE(currentUiLanguage(), UiLanguage::English);
    QCOMPARE(title(), QString::fromLatin1(kEnglishTitle));
    QVERIFY(applyUiLanguage(UiLanguage::Chinese));
    QCOMPARE(currentUiLanguage(), UiLanguage::Chinese);
    QCOMPARE(title(), QString::fromUtf8(kChineseTitle));
}

void TestUiLanguage::picturesWithWords_data()
{
    QTest::addColumn<UiLanguage>("language");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    const QString encore = QStringLiteral(":/TutorialsImags/Encore.png");
    const QString logo = QStringLiteral(":/TutorialsImags/VornLogo.gif");
    const QString pen = QStringLiteral(":/TutorialsImags/73410_front.png");
    QTest::newRow("replay, Chinese") << UiLanguage::Chinese << encore << encore;
    QTest::newRow("replay, English") << UiLanguage::English << encore << ":/TutorialsImags/Encore_en.png";
    QTest::newRow("logo, English") << UiLanguage::English << logo << ":/TutorialsImags/VornLogo_en.gif";
    QTest::newRow("no words, English") << UiLanguage::English << pen << pen;
    QTest::newRow("no extension") << UiLanguage::English << ":/TutorialsImags"
                                  << ":/TutorialsImags";
    QTest::newRow("dot in a folder") << UiLanguage::English << ":/a.b/c"
                                     << ":/a.b/c";
}

void TestUiLanguage::picturesWithWords()
{
    QFETCH(UiLanguage, language);
    QFETCH(QString, path);
    QFETCH(QString, shown);
    vornInitResources();
    QVERIFY(applyUiLanguage(language));
    const QString picture = pictureInUiLanguage(path);
    applyUiLanguage(UiLanguage::Chinese);
    QCOMPARE(picture, shown);
}

void TestUiLanguage::programChoosesAtStart_data()
{
    QTest::addColumn<QString>("desktop"); // LANGUAGE, as the desktop session sets it
    QTest::addColumn<QString>("setting"); // LANGUAGE/Language in the settings file
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title");
    QTest::newRow("Chinese desktop") << "zh_CN"
                                     << "" << QStringList {} << kChineseTitle;
    QTest::newRow("English desktop") << "en_US"
                                     << "" << QStringList {} << kEnglishTitle;
    QTest::newRow("setting") << "zh_CN"
                             << "en" << QStringList {} << kEnglishTitle;
    QTest::newRow("flag") << "zh_CN"
                          << "en" << QStringList { "--lang", "zh" } << kChineseTitle;
    QTest::newRow("bad flag") << "en_US"
                              << "" << QStringList { "--lang=xx" } << kEnglishTitle;
}

// The real program on a display without a tray host opens its main window at once; its
// title is what the desktop shows for it.
void TestUiLanguage::programChoosesAtStart()
{
    QFETCH(QString, desktop);
    QFETCH(QString, setting);
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);

    const QString confDir = QDir::homePath() + QStringLiteral("/.config/VornApp");
    QVERIFY(QDir().mkpath(confDir));
    QFile conf(confDir + QStringLiteral("/VornApp.conf"));
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A returning user: the guided tour does not open over the window.
    conf.write("[TUTORIALS]\nCount=1\n");
    if (!setting.isEmpty())
        conf.write("[LANGUAGE]\nLanguage=" + setting.toUtf8() + "\n");
    conf.close();

    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANGUAGE"), desktop);
    env.insert(QStringLiteral("VORNPEN_DEVICES"), QStringLiteral("none"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString bin = qEnvironmentVariable("VORN_BIN_DIR");
    app.start(bin + QStringLiteral("/vornpen"),
              QStringList { "run", "--", bin + QStringLiteral("/vornapp") } + arguments);
    QVERIFY(app.waitForStarted());

    const auto end = qScopeGuard([&app] { endProcess(app); });
    QTRY_VERIFY_WITH_TIMEOUT(windowShown(title), 20000);
}

QTEST_GUILESS_MAIN(TestUiLanguage)
#include "TestUiLanguage.moc"
