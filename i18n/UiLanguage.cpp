#include "i18n/UiLanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <cstdio>

namespace {

UiLanguage g_current = UiLanguage::Chinese;
QTranslator* g_translator = nullptr;

// The first part of a locale name: "zh" of "zh_CN.UTF-8", "en" of "en-GB".
QString languageCode(const QString& name)
{
    const QString trimmed = name.trimmed().toLower();
    int end = 0;
    while (end < trimmed.size() && trimmed.at(end).isLetter())
        ++end;
    return trimmed.left(end);
}

// A value from the command line or the settings file that names a language, if it does.
bool pick(const QString& value, const char* source, UiLanguage& language)
{
    if (value.isEmpty())
        return false;
    bool ok = false;
    language = uiLanguageNamed(value, &ok);
    if (!ok)
        std::fprintf(stderr, "vornapp: the %s names no language we have (\"%s\"): zh or en\n", source,
                     qPrintable(value));
    return ok;
}

} // namespace

UiLanguage uiLanguageNamed(const QString& name, bool* ok)
{
    const QString code = languageCode(name);
    // Only a whole language code counts: "zhx" or "english" name nothing.
    const bool whole = name.trimmed().size() == code.size() || !name.trimmed().at(code.size()).isLetterOrNumber();
    const bool chinese = code == QLatin1String("zh") && whole;
    const bool english = code == QLatin1String("en") && whole;
    if (ok)
        *ok = chinese || english;
    return english ? UiLanguage::English : UiLanguage::Chinese;
}

QString languageFlagValue(const QStringList& arguments)
{
    const QString flag = QStringLiteral("--lang");
    QString value;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == flag)
            value = i + 1 < arguments.size() ? arguments.at(++i) : QString();
        else if (argument.startsWith(flag + QLatin1Char('=')))
            value = argument.mid(flag.size() + 1);
    }
    return value;
}

UiLanguage chooseUiLanguage(const QString& flagValue, const QString& settingValue, const QStringList& desktopLanguages)
{
    UiLanguage language = UiLanguage::Chinese;
    if (pick(flagValue, "command line's --lang", language))
        return language;
    if (pick(settingValue, "settings file's LANGUAGE/Language", language))
        return language;
    const QString desktop = desktopLanguages.value(0);
    return languageCode(desktop) == QLatin1String("zh") ? UiLanguage::Chinese : UiLanguage::English;
}

bool applyUiLanguage(UiLanguage language)
{
    Q_INIT_RESOURCE(translations);
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator);
        delete g_translator;
        g_translator = nullptr;
    }
    g_current = UiLanguage::Chinese;
    if (language == UiLanguage::Chinese)
        return true;
    auto* translator = new QTranslator;
    if (!translator->load(QStringLiteral(":/i18n/vornapp_en.qm")) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    g_translator = translator;
    g_current = language;
    return true;
}

UiLanguage currentUiLanguage() { return g_current; }

QString pictureInUiLanguage(const QString& path)
{
    if (g_current != UiLanguage::English)
        return path;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (dot <= slash + 1)
        return path;
    const QString twin = path.left(dot) + QStringLiteral("_en") + path.mid(dot);
    return QFile::exists(twin) ? twin : path;
}

QString uiLanguageCode(UiLanguage language)
{
    return language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("zh");
}
