/*
 * Checks that a translator installed on a widget is found from its child, that installing again on
 * the same widget signals through the existing scope only when the language differs, and that a
 * widget outside the tree finds none.
 */
#include "shell/translator_scope.h"

#include "state/i18n/providers.h"

#include "platform/provider_container.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace velto::shell;
namespace state = velto::state;

namespace {

TEST(DashI18nTest, NearestScopeWinsAndOnlyChangesNotify)
{
    auto strings = std::make_shared<const state::Strings>(
        state::StringTables{{"en", {{"k", "Hi"}}}, {"ar", {{"k", "أهلا"}}}});
    QWidget root;
    auto *child = new QWidget(&root);
    auto *scope = DashI18n::install(&root, state::Translator(strings, "ar"));
    EXPECT_EQ(DashI18n::maybeOf(child), scope);
    int notified = 0;
    // Connected after the first install, so only repeats count: "ar" again leaves 0, "en" makes it
    // 1.
    QObject::connect(scope, &DashI18n::changed, [&] { ++notified; });
    DashI18n::install(&root, state::Translator(strings, "ar"));
    EXPECT_EQ(notified, 0);
    DashI18n::install(&root, state::Translator(strings, "en"));
    EXPECT_EQ(notified, 1);
    velto::platform::ProviderContainer container(
        {state::stringsProvider.overrideWithValue(strings)});
    EXPECT_EQ(translatorFor(child, container)("k"), "Hi");
    QWidget alone;
    EXPECT_EQ(DashI18n::maybeOf(&alone), nullptr);
}

} // namespace
