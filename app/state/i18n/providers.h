// The app language as reactive state (remembered in "velto.lang") and the translator built from
// the string tables that start-up installs.
#pragma once

#include "state/i18n/strings.h"

#include "platform/provider.h"

#include <QCoroTask>
#include <QLocale>

#include <functional>

namespace velto::state {

inline const platform::Provider<std::shared_ptr<const Strings>> stringsProvider{
    "stringsProvider", [](const platform::Ref &) -> std::shared_ptr<const Strings> {
        throw std::logic_error("stringsProvider must be overridden with loadStrings() at boot");
    }};

// The platform's preferred languages reduced to "en" or "ar".
inline const platform::Provider<QString> initialLocaleProvider{
    "initialLocaleProvider",
    [](const platform::Ref &) { return firstSupportedLanguage(QLocale::system().uiLanguages()); }};

using LocaleSink = std::function<void(const QString &)>;
inline const platform::Provider<LocaleSink> localeSinkProvider{
    "localeSinkProvider", [](const platform::Ref &) { return LocaleSink([](const QString &) {}); }};

class LocaleNotifier : public platform::Notifier<QString>
{
public:
    [[nodiscard]] QString build() override;
    [[nodiscard]] QCoro::Task<> set(QString code);
    [[nodiscard]] QCoro::Task<> toggle();
};

inline const platform::NotifierProvider<LocaleNotifier> localeProvider{"localeProvider"};

inline const platform::Provider<Translator> tProvider{
    "tProvider", [](const platform::Ref &ref) {
        return Translator(ref.watch(stringsProvider), ref.watch(localeProvider));
    }};

} // namespace velto::state
