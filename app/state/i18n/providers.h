// The app language as reactive state (remembered in "velto.lang") and the translator built from
// the string tables that start-up installs.
#pragma once

#include "state/i18n/strings.h"

#include "platform/provider.h"

#include <QCoroTask>
#include <QLocale>

#include <functional>

namespace velto::state {

extern const platform::Provider<std::shared_ptr<const Strings>> stringsProvider;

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
