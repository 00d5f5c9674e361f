#include "state/i18n/providers.h"

#include "state/data/core_providers.h"

namespace velto::state {

namespace {
const QString kLanguagePreference = QStringLiteral("velto.lang");
}

QString LocaleNotifier::build()
{
    const auto stored = asLanguage(ref().read(preferencesProvider)->value(kLanguagePreference));
    return stored ? *stored : ref().read(initialLocaleProvider);
}

QCoro::Task<> LocaleNotifier::set(QString code)
{
    auto self = strongSelf();
    const QString language = asLanguage(code).value_or(QStringLiteral("en"));
    const auto sink = ref().read(localeSinkProvider);
    const auto preferences = ref().read(preferencesProvider);
    setState(language);
    sink(language);
    co_await preferences->setString(kLanguagePreference, language);
}

QCoro::Task<> LocaleNotifier::toggle()
{
    return set(state() == QLatin1String("ar") ? QStringLiteral("en") : QStringLiteral("ar"));
}

} // namespace velto::state
