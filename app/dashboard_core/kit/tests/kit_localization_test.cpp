/*
 * Reads the kit's strings and formats from a container that starts in Arabic and has a session
 * still to be restored. The test then switches the language and resolves the session, and checks
 * after each step that the providers give the new result.
 */
#include "dashboard_core/kit/kit_localization.h"

#include "dashboard_core/data/data_core_providers.h"
#include "dashboard_core/i18n/i18n_providers.h"
#include "dashboard_core/testing/testing_gateways.h"
#include "dashboard_core/testing/testing_run_task.h"
#include "dashboard_core/testing/testing_session_gateway.h"

#include <gtest/gtest.h>

using namespace velto::core;
namespace platform = velto::platform;

namespace {

TEST(KitLocalizationTest, PluralCountAndLanguageSwitch)
{
    // The Arabic table has a "few" form and the English one does not. Neither has a bare "items"
    // key, which the checks below rely on.
    auto strings = std::make_shared<const Strings>(StringTables{
        {"en", {{"common.apply", "Apply"}, {"items_other", "{{count}} items"}}},
        {"ar",
         {{"common.apply", QStringLiteral(u"تطبيق")},
          {"items_few", QStringLiteral(u"{{count}} عناصر")},
          {"items_other", QStringLiteral(u"{{count}} عنصر")}}},
    });
    auto gateway = std::make_shared<fakes::FakeSessionGateway>();
    auto session = fakes::makeSession("u1", "org_admin", QString("o1"));
    session.currencyCode = "USD";
    gateway->restored = session;
    platform::ProviderContainer container({
        preferencesProvider.overrideWithValue(std::make_shared<fakes::MemoryPreferences>()),
        stringsProvider.overrideWithValue(strings),
        initialLocaleProvider.overrideWithValue(QString("ar")),
        sessionGatewayProvider.overrideWithValue(gateway),
    });
    // The session has not been resolved yet, so its USD is unknown and the formats use EGP.
    EXPECT_EQ(container.read(dashKitFormatsProvider).currency(), "EGP");
    auto kitStrings = container.read(dashKitStringsProvider);
    // A numeric count selects the plural form of the current language: 3 is "few" in Arabic, so
    // items_few is used.
    EXPECT_EQ(kitStrings->lookup("items", {{"count", 3}}), QStringLiteral(u"3 عناصر"));
    // A count given as text is not a plural count but is still interpolated.
    EXPECT_EQ(kitStrings->lookup("items", {{"count", "3"}}), "items");
    // With the full key no plural choice is needed, and the text "3" simply fills the placeholder.
    EXPECT_EQ(kitStrings->lookup("items_other", {{"count", "3"}}), QStringLiteral(u"3 عنصر"));
    fakes::runTask(container.notifier(localeProvider).set("en"));
    // Read from the container again, since kitStrings was fetched before the switch.
    EXPECT_EQ(container.read(dashKitStringsProvider)->lookup("common.apply"), "Apply");
    EXPECT_EQ(container.read(dashKitFormatsProvider).language(), "en");
    (void)fakes::runTask(platform::readFuture(container, sessionProvider));
    EXPECT_EQ(container.read(dashKitFormatsProvider).currency(), "USD");
}

} // namespace
