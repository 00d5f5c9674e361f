// The app language as reactive state (remembered in "velto.lang") and the translator built from
// the string tables that start-up installs.
#pragma once

#include "state/i18n/strings.h"

#include "platform/provider.h"

#include <QCoroTask>
#include <QLocale>

#include <functional>
#include <optional>

namespace velto::state {

extern const platform::Provider<std::shared_ptr<const Strings>> stringsProvider;

// The preference the app's language is remembered in.
inline constexpr const char *kLanguagePreferenceKey = "velto.lang";
// The app's language at start: the remembered one when it names English or Arabic, else the
// platform's.
[[nodiscard]] QString startLanguage(const std::optional<QString> &remembered,
                                    const QString &platform);

// The platform's preferred languages reduced to "en" or "ar".
extern const platform::Provider<QString> initialLocaleProvider;

using LocaleSink = std::function<void(const QString &)>;
extern const platform::Provider<LocaleSink> localeSinkProvider;

class LocaleNotifier : public platform::Notifier<QString>
{
public:
    [[nodiscard]] QString build() override;
    [[nodiscard]] QCoro::Task<> set(QString code);
    [[nodiscard]] QCoro::Task<> toggle();
};

extern const platform::NotifierProvider<LocaleNotifier> localeProvider;

extern const platform::Provider<Translator> tProvider;

} // namespace velto::state
