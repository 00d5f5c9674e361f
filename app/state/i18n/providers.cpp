/*
 * Connects the remembered language, the platform's language and the string tables into one
 * translator. LocaleNotifier holds the current language; a change goes to its state, then to the
 * sink, then to the preferences. The string tables have no default, so start-up must override
 * their provider before anything reads it.
 */
#include "state/i18n/providers.h"

#include "state/data/core_providers.h"

namespace velto::state {

const platform::Provider<std::shared_ptr<const Strings>> stringsProvider{
    "stringsProvider", [](const platform::Ref &) -> std::shared_ptr<const Strings> {
        throw std::logic_error("stringsProvider must be overridden with loadStrings() at boot");
    }};
const platform::Provider<QString> initialLocaleProvider{
    "initialLocaleProvider",
    [](const platform::Ref &) { return firstSupportedLanguage(QLocale::system().uiLanguages()); }};
const platform::Provider<LocaleSink> localeSinkProvider{
    "localeSinkProvider", [](const platform::Ref &) { return LocaleSink([](const QString &) {}); }};
const platform::NotifierProvider<LocaleNotifier> localeProvider{"localeProvider"};
const platform::Provider<Translator> tProvider{"tProvider", [](const platform::Ref &ref) {
                                                   return Translator(ref.watch(stringsProvider),
                                                                     ref.watch(localeProvider));
                                               }};

namespace {
const QString kLanguagePreference = QString::fromLatin1(kLanguagePreferenceKey);
}

QString startLanguage(const std::optional<QString> &remembered, const QString &platform)
{
    // "ar-EG" gives "ar"; an absent value or "fr" gives the platform's language.
    return asLanguage(remembered).value_or(platform);
}

QString LocaleNotifier::build()
{
    return startLanguage(ref().read(preferencesProvider)->value(kLanguagePreference),
                         ref().read(initialLocaleProvider));
}

QCoro::Task<> LocaleNotifier::set(QString code)
{
    // Held in the coroutine's frame, so the notifier outlives the wait at the end.
    auto self = strongSelf();
    const QString language = asLanguage(code).value_or(QStringLiteral("en"));
    // Both are fetched before setState(), so nothing is asked of ref() after the change.
    const auto sink = ref().read(localeSinkProvider);
    const auto preferences = ref().read(preferencesProvider);
    setState(language);
    sink(language);
    // Comes last, so the visible language does not wait for storage.
    co_await preferences->setString(kLanguagePreference, language);
}

QCoro::Task<> LocaleNotifier::toggle()
{
    return set(state() == QLatin1String("ar") ? QStringLiteral("en") : QStringLiteral("ar"));
}

} // namespace velto::state
