/*
 * Installs a scope on a parent widget and checks lookup from a child, the change signal, and the
 * lookup of a widget without any scope.
 */
#include "dashboard_core/i18n/i18n_widget_scope.h"

#include "dashboard_core/i18n/i18n_providers.h"

#include "platform/provider_container.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace velto::core;

namespace {

TEST(DashI18nTest, NearestScopeWinsAndOnlyChangesNotify)
{
    auto strings = std::make_shared<const Strings>(
        StringTables{{"en", {{"k", "Hi"}}}, {"ar", {{"k", "أهلا"}}}});
    QWidget root;
    auto *child = new QWidget(&root);
    auto *scope = DashI18n::install(&root, Translator(strings, "ar"));
    EXPECT_EQ(DashI18n::maybeOf(child), scope);
    int notified = 0;
    QObject::connect(scope, &DashI18n::changed, [&] { ++notified; });
    // Same strings and same language make an equal translator, so setTranslator returns before the
    // signal.
    DashI18n::install(&root, Translator(strings, "ar"));
    EXPECT_EQ(notified, 0);
    // This updates the scope in place, so the connection made above still counts it.
    DashI18n::install(&root, Translator(strings, "en"));
    EXPECT_EQ(notified, 1);
    velto::platform::ProviderContainer container({stringsProvider.overrideWithValue(strings)});
    EXPECT_EQ(translatorFor(child, container)("k"), "Hi");
    QWidget alone;
    EXPECT_EQ(DashI18n::maybeOf(&alone), nullptr);
}

} // namespace
