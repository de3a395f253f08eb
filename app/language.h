// The language of the user interface: Japanese (the source texts) or English. It is chosen once at
// start-up: a pinned language (TAVELIN_LANGUAGE, for tests and scripted runs), else the user's
// choice under the "language" setting, else the system's locale.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QSettings;

enum class UiLanguage { Japanese, English };

// The settings key of the user's choice, "ja" or "en".
extern const char kLanguageSetting[];

// "ja" or "en" (case-insensitive); nothing for any other text.
std::optional<UiLanguage> ParseLanguage(const QString& code);
QString LanguageCode(UiLanguage language);

// The language of a POSIX locale name as LC_ALL, LC_MESSAGES and LANG give it (the first set
// one wins): Japanese for a "ja" locale, for C, C.UTF-8 and POSIX, and when none is set;
// English for any other.
UiLanguage SystemLanguage(const QByteArray& lcAll, const QByteArray& lcMessages,
                          const QByteArray& lang);

// The language to start in: TAVELIN_LANGUAGE if it names one, else the setting, else the system's.
UiLanguage StartupLanguage(const QSettings& settings);

// The user's choice in the settings, or the running language when none is stored.
UiLanguage ChosenLanguage(const QSettings& settings);

// Installs the translations of `language` in the application: for English the program's own
// texts; for Japanese Qt's own dialogs (file, print, message boxes) in Japanese. Call once, before
// any window is built. Returns false if a translation file could not be loaded (the source texts
// then show).
bool InstallLanguage(UiLanguage language);
// The language InstallLanguage installed; Japanese before it is called.
UiLanguage CurrentLanguage();
