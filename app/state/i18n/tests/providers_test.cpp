/*
 * Runs the locale providers in a container with in-memory preferences and checks the path from
 * stored preference to locale to translator, then back from a toggle to the preference and the
 * sink. The second test covers the two starting conditions: a stored language that is not
 * supported, and a container without strings.
 */
#include "state/i18n/providers.h"

#include "state/data/core_providers.h"
#include "state/testing/gateways.h"
#include "state/testing/run_task.h"

#include <gtest/gtest.h>

using namespace velto::state;
namespace platform = velto::platform;

namespace {

TEST(LocaleProvidersTest, ToggleWritesPreferenceAndCallsSink)
{
    auto preferences = std::make_shared<velto::state::testing::MemoryPreferences>();
    // A regional tag is stored, yet the locale reads as the bare "ar".
    preferences->values["velto.lang"] = "ar-EG";
    std::vector<QString> sunk;
    auto strings = std::make_shared<const Strings>(
        StringTables{{"en", {{"k", "Hello"}}}, {"ar", {{"k", "أهلا"}}}});
    platform::ProviderContainer container({
        preferencesProvider.overrideWithValue(preferences),
        stringsProvider.overrideWithValue(strings),
        localeSinkProvider.overrideWithValue(
            [&sunk](const QString &code) { sunk.push_back(code); }),
    });
    EXPECT_EQ(container.read(localeProvider), "ar");
    EXPECT_EQ(container.read(tProvider)("k"), QStringLiteral(u"أهلا"));
    // The toggle is a task, so it is run to its end before the preference and the sink are
    // checked.
    velto::state::testing::runTask(container.notifier(localeProvider).toggle());
    EXPECT_EQ(container.read(localeProvider), "en");
    EXPECT_EQ(preferences->values.at("velto.lang"), "en");
    // Exactly one entry: reading the stored locale at the start did not reach the sink.
    EXPECT_EQ(sunk, std::vector<QString>{"en"});
    EXPECT_EQ(container.read(tProvider)("k"), "Hello");
    // An unsupported language leaves the current one in place.
    velto::state::testing::runTask(container.notifier(localeProvider).set("fr"));
    EXPECT_EQ(container.read(localeProvider), "en");
}

TEST(LocaleProvidersTest, UnsupportedPreferenceFallsBackAndStringsMustBeInstalled)
{
    auto preferences = std::make_shared<velto::state::testing::MemoryPreferences>();
    preferences->values["velto.lang"] = "de";
    platform::ProviderContainer container({
        preferencesProvider.overrideWithValue(preferences),
        initialLocaleProvider.overrideWithValue(QString("ar")),
    });
    EXPECT_EQ(container.read(localeProvider), "ar");
    // Caught by hand because the message is checked as well as the type.
    try {
        (void)container.read(tProvider);
        FAIL();
    } catch (const std::logic_error &error) {
        EXPECT_STREQ(error.what(), "stringsProvider must be overridden with loadStrings() at boot");
    }
}

} // namespace
