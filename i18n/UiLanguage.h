#pragma once

#include <QString>
#include <QStringList>

// The language of the user interface. The texts in the sources are the Chinese ones, so
// Chinese needs no translation; every other language comes from a compiled translation
// in the resources (":/i18n/vornapp_<code>.qm").
enum class UiLanguage {
    Chinese,
    English,
};

// What a "--lang" value or the "LANGUAGE"/"Language" setting names: "zh", "zh_CN", "zh-TW"
// and the like are Chinese, "en", "en_GB" and the like English. ok is false for anything
// else (an empty text included); the result is then Chinese and means nothing.
UiLanguage uiLanguageNamed(const QString& name, bool* ok);

// The value of "--lang VALUE" or "--lang=VALUE" in a command line (the program's name
// first); the last one counts. Empty when there is none.
QString languageFlagValue(const QStringList& arguments);

// The language at start: the command line's choice, else the settings file's, else the
// desktop's (its first user-interface language: Chinese for a Chinese locale, English for
// any other). A value that names no language is reported on the error channel and passed
// over.
UiLanguage chooseUiLanguage(const QString& flagValue, const QString& settingValue, const QStringList& desktopLanguages);

// Installs the translation of language into the application (a QCoreApplication must
// exist) in place of any installed before, and makes it the current one. False, with
// Chinese current, when its translation cannot be loaded.
bool applyUiLanguage(UiLanguage language);

// The language applied last; Chinese until applyUiLanguage runs.
UiLanguage currentUiLanguage();

// A picture with words in it, in the current language: its English twin is beside it,
// named with "_en" before the extension (":/Tour/Encore.png", ":/Tour/Encore_en.png").
// The path itself when there is no such twin or the language is Chinese.
QString pictureInUiLanguage(const QString& path);

// "zh" or "en": the name uiLanguageNamed reads back.
QString uiLanguageCode(UiLanguage language);

// The environment variable through which the programs the application starts (the
// updater) learn its language: the application sets it for itself at start, and they
// inherit it.
constexpr const char* kUiLanguageVariable = "VORN_UI_LANGUAGE";
