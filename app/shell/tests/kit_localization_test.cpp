/*
 * Checks that the strings, formats and rules given to the kit come from the app's providers and
 * follow its language. Each test builds a container with in-memory preferences, a fake session
 * gateway and Arabic as the first language, then switches to English. Values are read from the
 * container again after the switch, and the second test passes them to a widget through
 * installAppLanguage() each time.
 */
#include "shell/kit_localization.h"

#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"
#include "state/testing/session_gateway.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace velto::shell;
namespace platform = velto::platform;
namespace state = velto::state;

namespace {

TEST(KitLocalizationTest, PluralCountAndLanguageSwitch)
{
    auto strings = std::make_shared<const state::Strings>(state::StringTables{
        {"en", {{"common.apply", "Apply"}, {"items_other", "{{count}} items"}}},
        {"ar",
         {{"common.apply", QStringLiteral(u"تطبيق")},
          {"items_few", QStringLiteral(u"{{count}} عناصر")},
          {"items_other", QStringLiteral(u"{{count}} عنصر")}}},
    });
    auto gateway = std::make_shared<state::testing::FakeSessionGateway>();
    auto session = state::testing::makeSession("u1", "org_admin", QString("o1"));
    // A currency other than the expected one, so that the money check at the end would fail if the
    // format took it from the session.
    session.currencyCode = "USD";
    gateway->restored = session;
    platform::ProviderContainer container({
        state::preferencesProvider.overrideWithValue(
            std::make_shared<state::testing::MemoryPreferences>()),
        state::stringsProvider.overrideWithValue(strings),
        state::initialLocaleProvider.overrideWithValue(QString("ar")),
        state::sessionGatewayProvider.overrideWithValue(gateway),
    });
    // Read before the session is restored, so this label comes with the Arabic language alone.
    EXPECT_EQ(container.read(dashKitFormatProvider).currencyLabel(), QStringLiteral(u"ج.م"));
    auto kitStrings = container.read(dashKitStringsProvider);
    // Arabic puts 3 in its "few" plural form, so the number turns items into items_few and then
    // fills the placeholder.
    EXPECT_EQ(kitStrings->lookup("items", {{"count", 3}}), QStringLiteral(u"3 عناصر"));
    // A count given as text is not a plural count but is still interpolated.
    EXPECT_EQ(kitStrings->lookup("items", {{"count", "3"}}), "items");
    // The full key names its form, so no plural is chosen: the "other" text is used with 3. The
    // bare key above has no entry of its own and comes back unchanged.
    EXPECT_EQ(kitStrings->lookup("items_other", {{"count", "3"}}), QStringLiteral(u"3 عنصر"));
    state::testing::runTask(container.notifier(state::localeProvider).set("en"));
    EXPECT_EQ(container.read(dashKitStringsProvider)->lookup("common.apply"), "Apply");
    EXPECT_FALSE(container.read(dashKitFormatProvider).isArabic());
    // The kit writes money as the app does: the session's currency code changes nothing.
    (void)state::testing::runTask(platform::readFuture(container, state::sessionProvider));
    // A pound is 100 piastres, so 150 gives 1.50. The session with USD has been loaded by now.
    EXPECT_EQ(container.read(dashKitFormatProvider).fmtMoney(state::Piastres(150)), "EGP 1.50");
    // No rules until start-up gives them: the kit's rule widgets say so rather than guess.
    EXPECT_EQ(container.read(dashKitRulesProvider), nullptr);
}

// Answers nothing to every question. The test below only follows which object arrives, so the
// answers do not matter.
class NoRules : public velto::kit::DashRulesPort
{
public:
    std::optional<QString> weekStart(const QString &) override { return std::nullopt; }
    std::optional<velto::kit::DashPayPeriod> payPeriod(const QString &, qint64) override
    {
        return std::nullopt;
    }
    std::optional<QString> foodCostBand(qint64, qint64) override { return std::nullopt; }
};

TEST(KitLocalizationTest, TheScopeCarriesTheRulesStartUpGaveThroughALanguageSwitch)
{
    auto rules = std::make_shared<NoRules>();
    platform::ProviderContainer container({
        state::preferencesProvider.overrideWithValue(
            std::make_shared<state::testing::MemoryPreferences>()),
        state::stringsProvider.overrideWithValue(
            std::make_shared<const state::Strings>(state::StringTables{})),
        state::initialLocaleProvider.overrideWithValue(QString("ar")),
        state::sessionGatewayProvider.overrideWithValue(
            std::make_shared<state::testing::FakeSessionGateway>()),
        dashKitRulesProvider.overrideWithValue(std::shared_ptr<velto::kit::DashRulesPort>(rules)),
    });
    QWidget root;
    // Reads the providers on each call, so the second call hands over the English values.
    const auto install = [&] {
        installAppLanguage(
            &root, container.read(state::tProvider), *container.read(dashKitStringsProvider),
            container.read(dashKitFormatProvider), container.read(dashKitRulesProvider));
    };
    install();
    // Compares addresses: the widget must reach the very object that was given, not an equal one.
    EXPECT_EQ(&velto::kit::dashRules(&root), rules.get());
    EXPECT_TRUE(velto::kit::dashFormat(&root).isArabic());
    state::testing::runTask(container.notifier(state::localeProvider).set("en"));
    install();
    EXPECT_FALSE(velto::kit::dashFormat(&root).isArabic());
    // The second install must keep the rules while it replaces the language.
    EXPECT_EQ(velto::kit::dashRulesPort(&root), rules);
}

} // namespace
