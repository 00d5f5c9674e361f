/*
 * Checks the name choice and search behind the item exclusion list, then works the real control in
 * a shown window, once in English and once in Arabic. The harness serves two menu items and opens
 * nothing by itself. A test activates the trigger or a row, lets testing::settle() run, and looks
 * the widgets up again by object name. What was excluded is read back from the container's
 * provider, so the checks cover the stored state as well as what is on screen.
 */
#include "orders/testing/orders_fixture.h"

#include "orders/data/orders_queries.h"

#include "pages/exclude_items.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "state/data/excluded_items.h"

#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace velto::orders {
namespace {

// Sets the "ar" translation only when one is given, so leaving the third argument out makes an
// item that has to fall back to its plain name.
api::MenuItem item(const char *id, const char *name, const char *arabic = nullptr)
{
    api::MenuItem menuItem;
    menuItem.id = QString::fromLatin1(id);
    menuItem.name = QString::fromUtf8(name);
    if (arabic)
        menuItem.nameTranslations["ar"] = arabic;
    return menuItem;
}

TEST(ExcludeEntries, NamesByLanguageAndSearchIgnoresCaseAndBlanks)
{
    const QList<api::MenuItem> items{item("m1", "Iced Latte", "لاتيه مثلج"),
                                     item("m2", "Hot Latte"), item("m3", "Croissant")};
    // The language picks the name while entries are built, so the same items are built twice; the
    // search below then works on names already chosen.
    const auto english = pages::excludeEntries(items, QStringLiteral("en"));
    const auto arabic = pages::excludeEntries(items, QStringLiteral("ar"));
    EXPECT_EQ(english[0].name, QStringLiteral("Iced Latte"));
    EXPECT_EQ(arabic[0].name, QString::fromUtf8("لاتيه مثلج"));
    EXPECT_EQ(arabic[1].name, QStringLiteral("Hot Latte")); // no Arabic entry: the name
    const auto ids = [](const std::vector<pages::ExcludeEntry> &entries) {
        QStringList out;
        for (const auto &entry : entries)
            out << entry.id;
        return out;
    };
    // The query is cut to "latte" and compared without case, so it finds "Iced Latte" and "Hot
    // Latte" but not "Croissant". Comparing id lists also pins the order of the items.
    EXPECT_EQ(ids(pages::visibleEntries(english, QStringLiteral("  LATTE "))),
              (QStringList{"m1", "m2"}));
    EXPECT_EQ(ids(pages::visibleEntries(english, QString())), (QStringList{"m1", "m2", "m3"}));
    EXPECT_TRUE(pages::visibleEntries(english, QStringLiteral("tea")).empty());
}

// Pastes id and name in as they are, so neither may hold a quote or a backslash. The translations
// stay empty, so both languages show the same names.
std::string menuItemJson(const std::string &id, const std::string &name)
{
    return R"({"id":")" + id + R"(","name":")" + name
           + R"(","base_price":4500,"created_at":"2026-01-01T00:00:00Z",
        "description_translations":{},"is_active":true,"name_translations":{},"org_id":"o1",
        "updated_at":"2026-01-01T00:00:00Z"})";
}

// The window is a member and the container belongs to the base, so the window and its widgets are
// destroyed first, while the container they were built on still exists.
struct ExcludeHarness : testing::OrdersFixture
{
    QMainWindow window;
    pages::ExcludeItemsControl *control = nullptr;

    explicit ExcludeHarness(const QString &language)
    {
        // Set before start(), so that even a request made while starting meets this handler. Every
        // path but the menu's ends in a 404.
        transport->handler = [](const api::ApiRequest &request) -> api::ApiResponse {
            if (request.path == QStringLiteral("/menu-items"))
                return velto::state::testing::jsonAnswer("[" + menuItemJson("m1", "Iced Latte")
                                                         + "," + menuItemJson("m2", "Croissant")
                                                         + "]");
            throw api::ApiException(404, std::nullopt, QStringLiteral("Not found"));
        };
        start(language);
        window.setLayoutDirection(language == QStringLiteral("ar") ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        platform::widgets::setProviderContainer(&window, container.get());
        window.resize(1024, 768);
        auto *host = new QWidget;
        control = new pages::ExcludeItemsControl(*container, scope.orgId, ordersMenuItemsProvider,
                                                 {}, host);
        window.setCentralWidget(host);
        // Qt reports a child as visible only once its window is shown; without this the badge
        // checks could not tell shown from hidden.
        window.show();
        testing::settle();
    }
    // Returns the list only while it is visible, so nullptr means closed even if a hidden one is
    // still in the widget tree.
    pages::ExcludeItemsList *list() const
    {
        for (auto *widget : window.findChildren<QWidget *>(QStringLiteral("exclude-items-list"))) {
            if (auto *typed = dynamic_cast<pages::ExcludeItemsList *>(widget);
                typed && typed->isVisible())
                return typed;
        }
        return nullptr;
    }
    // Gives nullptr both for an id without a row and for a row that is hidden. Tests call it again
    // after each change instead of keeping the pointer, as the list may rebuild its rows.
    kit::DashPressable *row(const QString &id) const
    {
        for (auto *widget :
             window.findChildren<kit::DashPressable *>(QStringLiteral("exclude-items-") + id)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    state::ItemIds excluded() const
    {
        return container->read(state::excludedItemsProvider(scope.orgId));
    }
};

// The parameter is the language code, and "ar" also turns the window right to left.
class ExcludeControlTest : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ExcludeControlTest, TogglesItemsClearsAndForgetsTheSearch)
{
    ExcludeHarness harness(QString::fromLatin1(GetParam()));
    EXPECT_FALSE(harness.control->badge()->isVisible());
    // An id whose item no longer exists still counts.
    harness.container->notifier(state::excludedItemsProvider(harness.scope.orgId))
        .toggle(QStringLiteral("gone"));
    // The set already holds "gone" before the list is first opened, though no menu item has that
    // id, so no row may appear for it.
    harness.control->trigger()->activate();
    testing::settle();
    ASSERT_NE(harness.list(), nullptr);
    ASSERT_NE(harness.row(QStringLiteral("m1")), nullptr);
    EXPECT_EQ(harness.row(QStringLiteral("gone")), nullptr);

    // m2 goes before m1, against the menu's order, so the expected ids show that the set keeps the
    // order of exclusion.
    harness.row(QStringLiteral("m2"))->activate();
    testing::settle();
    harness.row(QStringLiteral("m1"))->activate();
    testing::settle();
    EXPECT_EQ(harness.excluded(),
              (state::ItemIds{QStringLiteral("gone"), QStringLiteral("m2"), QStringLiteral("m1")}));
    EXPECT_EQ(harness.row(QStringLiteral("m1"))->selected(), std::optional<bool>(true));
    // Counts gone, m2 and m1, although only two of them have a row.
    EXPECT_EQ(harness.control->badge()->text(), QStringLiteral("3"));
    EXPECT_TRUE(harness.control->badge()->isVisible());
    // Twice gives back the set; excluded again it goes to the end.
    harness.row(QStringLiteral("m2"))->activate();
    testing::settle();
    harness.row(QStringLiteral("m2"))->activate();
    testing::settle();
    // From gone, m2, m1 the first press leaves gone, m1 and the second adds m2 at the end.
    EXPECT_EQ(harness.excluded(),
              (state::ItemIds{QStringLiteral("gone"), QStringLiteral("m1"), QStringLiteral("m2")}));

    harness.list()->setQuery(QStringLiteral(" CROIS "));
    testing::settle();
    EXPECT_EQ(harness.row(QStringLiteral("m1")), nullptr);
    EXPECT_NE(harness.row(QStringLiteral("m2")), nullptr);
    // Matches neither item. This query is left in place up to the closing below, which is what
    // gives the reopening check its meaning.
    harness.list()->setQuery(QStringLiteral("tea"));
    testing::settle();
    auto *empty = harness.list()->findChild<QLabel *>(QStringLiteral("exclude-items-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(),
              harness.container->read(state::tProvider)(QStringLiteral("common.noResults")));

    // The button is there although the search shows no rows, and it also removes "gone", which has
    // no row to toggle.
    auto *clear
        = harness.list()->findChild<kit::DashButton *>(QStringLiteral("exclude-items-clear"));
    ASSERT_NE(clear, nullptr);
    clear->activate();
    testing::settle();
    EXPECT_TRUE(harness.excluded().empty());
    EXPECT_FALSE(harness.control->badge()->isVisible());
    // findChild finds hidden children too, so the button must have left the list, not just be
    // hidden.
    EXPECT_EQ(harness.list()->findChild<kit::DashButton *>(QStringLiteral("exclude-items-clear")),
              nullptr);

    // Closing and opening again starts with an empty search.
    harness.control->trigger()->activate();
    testing::settle();
    // The trigger works both ways: the press above closed the list and this one opens it. Had
    // "tea" been kept, m1 would have no row.
    harness.control->trigger()->activate();
    testing::settle();
    ASSERT_NE(harness.list(), nullptr);
    EXPECT_NE(harness.row(QStringLiteral("m1")), nullptr);
}

TEST_P(ExcludeControlTest, WithoutAnOrganisationNothingIsListedOrSaved)
{
    ExcludeHarness harness(QString::fromLatin1(GetParam()));
    harness.transport->requests.clear(); // the first control may have warmed its list on focus
    auto *host = new QWidget;
    auto *control = new pages::ExcludeItemsControl(*harness.container, std::nullopt,
                                                   ordersMenuItemsProvider, {}, host);
    // The window deletes its former central widget when given a new one, so harness.control must
    // not be used from here on.
    harness.window.setCentralWidget(host);
    testing::settle();
    control->trigger()->activate();
    testing::settle();
    auto *empty = harness.window.findChild<QLabel *>(QStringLiteral("exclude-items-empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(),
              harness.container->read(state::tProvider)(QStringLiteral("common.noResults")));
    // Opening the list without an organisation must not ask for the menu; having sent no request
    // at all passes too.
    for (const auto &request : harness.transport->requests)
        EXPECT_NE(request.path, QStringLiteral("/menu-items"));
}

INSTANTIATE_TEST_SUITE_P(BothDirections, ExcludeControlTest, ::testing::Values("en", "ar"));

} // namespace
} // namespace velto::orders
