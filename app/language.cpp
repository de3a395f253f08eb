/*
 * Keeps the running interface language in file-local state. StartupLanguage picks a language from
 * the environment override, then the stored setting, then the locale variables. InstallLanguage
 * records the language and swaps the single installed translator; CurrentLanguage and
 * ChosenLanguage read it back. ParseLanguage accepts only "ja" and "en" after trimming and
 * lowercasing.
 */
#include "app/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <cstdlib>

const char kLanguageSetting[] = "language";

namespace {

// Japanese until InstallLanguage runs, so CurrentLanguage and ChosenLanguage fall back to Japanese
// before then.
UiLanguage g_current = UiLanguage::Japanese;
// The translator from the last successful InstallLanguage, or null when none loaded; it is deleted
// here before a new one is made.
QTranslator* g_translator = nullptr;

}  // namespace

std::optional<UiLanguage> ParseLanguage(const QString& code) {
    const QString lower = code.trimmed().toLower();
    if (lower == QLatin1String("ja")) {
        return UiLanguage::Japanese;
    }
    if (lower == QLatin1String("en")) {
        return UiLanguage::English;
    }
    return std::nullopt;
}

QString LanguageCode(UiLanguage language) {
    return language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("ja");
}

UiLanguage SystemLanguage(const QByteArray& lcAll, const QByteArray& lcMessages,
                          const QByteArray& lang) {
    // Only emptiness decides which variable wins. With LC_ALL unset and LC_MESSAGES "en_US.UTF-8",
    // English is chosen whatever LANG says.
    QByteArray locale = !lcAll.isEmpty() ? lcAll : !lcMessages.isEmpty() ? lcMessages : lang;
    // "ja_JP.UTF-8@modifier": the language is what comes before "_", "." or "@".
    const int end = locale.indexOf('.');
    // Cutting at the first "." turns "C.UTF-8" into "C", so it counts as Japanese, like "POSIX".
    const QByteArray base = end < 0 ? locale : locale.left(end);
    if (locale.isEmpty() || base == "C" || base == "POSIX") {
        return UiLanguage::Japanese;
    }
    QByteArray language = base;
    // Example: "ja_JP@euro" becomes "ja_JP" and then "ja", giving Japanese; "de_DE" becomes "de",
    // giving English.
    for (const char separator : {'_', '@'}) {
        const int at = language.indexOf(separator);
        if (at >= 0) {
            language.truncate(at);
        }
    }
    return language == "ja" ? UiLanguage::Japanese : UiLanguage::English;
}

UiLanguage StartupLanguage(const QSettings& settings) {
    if (const auto pinned = ParseLanguage(QString::fromLocal8Bit(qgetenv("TAVELIN_LANGUAGE")))) {
        return *pinned;
    }
    if (const auto chosen = ParseLanguage(settings.value(kLanguageSetting).toString())) {
        return *chosen;
    }
    return SystemLanguage(qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG"));
}

UiLanguage ChosenLanguage(const QSettings& settings) {
    return ParseLanguage(settings.value(kLanguageSetting).toString()).value_or(g_current);
}

bool InstallLanguage(UiLanguage language) {
    g_current = language;
    // A second start in the same process (tests) replaces the first one's translation.
    if (g_translator != nullptr) {
        QCoreApplication::removeTranslator(g_translator);
        delete g_translator;
        g_translator = nullptr;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    // English loads the program's own translation from the Qt resource path. Japanese loads Qt's
    // bundled qtbase translations from the Qt installation, since the source texts are already
    // Japanese.
    const bool loaded = language == UiLanguage::English
                            ? translator->load(QStringLiteral(":/i18n/tavelin_en.qm"))
                            : translator->load(QStringLiteral("qtbase_ja"),
                                               QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded) {
        QCoreApplication::installTranslator(translator);
        g_translator = translator;
    } else {
        // A failed load leaves no translator installed and g_translator null, while g_current
        // still records the requested language.
        delete translator;
    }
    return loaded;
}

UiLanguage CurrentLanguage() {
    return g_current;
}
