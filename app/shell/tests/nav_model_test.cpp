#include "shell/nav_model.h"
#include "shell/strings.h"
#include "state/routes/table.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace velto::shell;
namespace state = velto::state;

namespace {

TEST(PaletteScoreTest, ScoringTable)
{
    struct Row
    {
        const char *label;
        const char *query;
        double expected;
    };
    const Row rows[] = {
        {"Orders", "", 1},
        {"Orders", "   ", 1},
        {"Orders", "ord", 4},
        {"Orders", "ORD", 4}, // case does not matter
        {"Orders", "x", 0},
        {"Tax orders", "ord", 3.2},   // a later word start
        {"Tax orders", "tax ord", 4}, // the whole query as typed
        {"Tax orders", "t o", 1},     // each typed word starts a word, in order
        {"Tax orders", "o t", 0},     // out of order
        {"Attendance rules", "att ru", 1},
        {"Payroll run sheets", "pay sh", 0.5}, // one word passed over
        {"Recorder", "ord", 0},                // not inside a word
        {"Orders", "ors", 0},                  // nor letters scattered through a word
        {"Zone rings /settings/delivery-zones", "ord", 0},
        {"Dashboard /", "ord", 0},
        {"Menu /menu/items", "items", 3 + 1.0 / 12}, // after "/"
        {"Stock-counts", "counts", 3 + 1.0 / 7},     // after "-"
        // The Arabic article: "كومبو" finds "الكومبو", as does the whole word.
        {"\u0627\u0644\u0643\u0648\u0645\u0628\u0648", "\u0643\u0648\u0645\u0628\u0648",
         3 + 1.0 / 3},
        {"\u0627\u0644\u0643\u0648\u0645\u0628\u0648", "\u0627\u0644\u0643\u0648", 4},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.label) + " / " + row.query);
        EXPECT_NEAR(paletteScore(QString::fromUtf8(row.label), QString::fromUtf8(row.query)),
                    row.expected, 1e-9);
    }
}

TEST(NavActiveTest, TheMostSpecificTargetWins)
{
    struct Row
    {
        const char *entry;
        const char *current;
        bool active;
    };
    const Row rows[] = {
        {"/", "/", true},
        {"/", "/orders", false},
        {"/orders", "/orders", true},
        {"/orders", "/orders/o-1", true},
        {"/orders", "/ordersx", false},
        {"/menu", "/menu/items", false},       // "/menu/items" is a leaf of its own
        {"/menu/items", "/menu/items/", true}, // the current path is normalised
        {"/menu/items", "/menu/items/5", true},
        {"/menu", "/menu/items/5", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.entry) + " at " + row.current);
        EXPECT_EQ(navActive(QString::fromLatin1(row.entry), QString::fromLatin1(row.current)),
                  row.active);
    }
}

TEST(VisibleNavGroupsTest, GroupWhoseOnlyParentHasNoVisibleChildIsLeftOut)
{
    std::vector<state::NavGroup> groups;
    state::NavParent parent{
        "nav.menu",
        "Menu",
        "x",
        "/menu",
        {state::NavLeaf{"nav.items", "Items", "x", "/menu/items", std::nullopt, std::nullopt}}};
    groups.push_back({"nav.catalog", "Catalog", {parent}});
    groups.push_back(
        {"nav.sell",
         "Sell",
         {state::NavLeaf{"nav.orders", "Orders", "x", "/orders", std::nullopt, std::nullopt}}});
    const auto shown = visibleNavGroups(
        [](const state::NavLeaf &leaf) { return leaf.path == "/orders"; }, groups);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].group->labelKey, QStringLiteral("nav.sell"));
}

TEST(BottomShortcutsTest, OrdersNeedTheirLeafAndReportsTakeTheFirstVisibleReport)
{
    const auto all = bottomShortcuts([](const state::NavLeaf &) { return true; });
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].id, QStringLiteral("home"));
    EXPECT_EQ(all[1].id, QStringLiteral("orders"));
    EXPECT_EQ(all[2].id, QStringLiteral("reports"));
    EXPECT_EQ(all[2].path, QStringLiteral("/reports/operations"));
    EXPECT_EQ(all[2].glyph, QStringLiteral("bar-chart-3"));
    // Active for any report page, also one the user cannot see.
    EXPECT_TRUE(all[2].isActive(QStringLiteral("/reports/legal")));
    EXPECT_EQ(activeShortcut(all, QStringLiteral("/orders/o-1")), std::optional<std::size_t>(1));
    EXPECT_EQ(activeShortcut(all, QStringLiteral("/settings/qr")), std::nullopt);

    // Before the modules load every module leaf is hidden, and with it the orders shortcut.
    const auto noModules
        = bottomShortcuts([](const state::NavLeaf &leaf) { return !leaf.module.has_value(); });
    ASSERT_EQ(noModules.size(), 2u);
    EXPECT_EQ(noModules[1].id, QStringLiteral("reports"));
    EXPECT_EQ(noModules[1].path, QStringLiteral("/reports/legal"));
}

TEST(BottomShortcutsTest, EveryShortcutOpensARegisteredRoute)
{
    // Whichever single report the user may see, each shortcut goes to a page of the route table
    // (a path outside it opens the not-found page).
    std::vector<QString> reportPaths;
    for (const auto &group : state::navGroups()) {
        if (group.labelKey == QLatin1String("nav.reports"))
            for (const auto &leaf : state::navLeaves({group}))
                reportPaths.push_back(leaf.path);
    }
    ASSERT_FALSE(reportPaths.empty());
    for (const auto &only : reportPaths) {
        const auto shortcuts = bottomShortcuts([&only](const state::NavLeaf &leaf) {
            return leaf.path == only || leaf.path == QLatin1String("/orders");
        });
        ASSERT_EQ(shortcuts.size(), 3u) << only.toStdString();
        EXPECT_EQ(shortcuts[2].path, only);
        for (const auto &shortcut : shortcuts) {
            EXPECT_NO_THROW((void)state::dashRouteInfo(shortcut.path))
                << shortcut.id.toStdString() << " " << shortcut.path.toStdString();
            EXPECT_TRUE(shortcut.isActive(shortcut.path)) << shortcut.path.toStdString();
        }
    }
}

TEST(PaletteGroupsTest, RanksOnlyWithAQueryAndFindsPaths)
{
    const auto strings = std::make_shared<const state::Strings>(state::StringTables{{"en", {}}});
    const state::Translator t(strings, QStringLiteral("en"));
    const state::NavLeafVisible all = [](const state::NavLeaf &) { return true; };
    const auto groups = visibleNavGroups(all);
    const auto listed = paletteGroups(groups, t, all, QStringLiteral("  "));
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed[0].title, QStringLiteral("Overview"));
    EXPECT_EQ(listed[0].items[0].path, QStringLiteral("/"));
    // Every sidebar leaf and every settings page once, the zone rings included.
    std::set<QString> paths;
    std::size_t count = 0;
    for (const auto &group : listed) {
        count += group.items.size();
        for (const auto &item : group.items)
            paths.insert(item.path);
    }
    EXPECT_EQ(count, paths.size());
    for (const auto &leaf : state::navLeaves())
        EXPECT_TRUE(paths.count(leaf.path)) << leaf.path.toStdString();
    for (const auto &group : state::settingsNavGroups()) {
        for (const auto &leaf : group.leaves)
            EXPECT_TRUE(paths.count(leaf.path)) << leaf.path.toStdString();
    }
    EXPECT_TRUE(paths.count(QStringLiteral("/settings/delivery-zones")));
    EXPECT_EQ(listed.back().title, QStringLiteral("Settings"));

    // The zone rings follow Delivery's rights; the platform-only WhatsApp page needs the platform.
    const state::NavLeafVisible noDelivery = [](const state::NavLeaf &leaf) {
        return leaf.needs != std::optional<std::vector<QString>>{{"delivery.settings.read"}}
               && !leaf.platformOnly;
    };
    std::set<QString> limited;
    for (const auto &group : paletteGroups(visibleNavGroups(noDelivery), t, noDelivery, {})) {
        for (const auto &item : group.items)
            limited.insert(item.path);
    }
    EXPECT_FALSE(limited.count(QStringLiteral("/settings/delivery-zones")));
    EXPECT_FALSE(limited.count(QStringLiteral("/settings/delivery")));
    EXPECT_FALSE(limited.count(QStringLiteral("/settings/whatsapp")));
    EXPECT_TRUE(limited.count(QStringLiteral("/settings/brand")));

    // "staff-pool" is only in the path of "Staff drinks".
    const auto byPath = paletteGroups(groups, t, all, QStringLiteral("staff-pool"));
    ASSERT_FALSE(byPath.empty());
    EXPECT_EQ(byPath[0].items[0].path, QStringLiteral("/reports/staff-pool"));

    // Groups reorder by their best score: "till" matches the Tills of Sell and of Reports equally
    // (the tables' default labels), and equals keep the table order.
    const auto tills = paletteGroups(groups, t, all, QStringLiteral("tills"));
    ASSERT_GE(tills.size(), 2u);
    EXPECT_EQ(tills[0].title, QStringLiteral("Sell"));
    EXPECT_EQ(tills[0].items[0].path, QStringLiteral("/tills"));
    EXPECT_TRUE(paletteGroups(groups, t, all, QStringLiteral("zzzz")).empty());
}

// In Arabic the palette found nothing for "القائمة" (Menu): a folder's pages are found by the
// folder's name in the app's language, and Arabic is matched as typed, a bare alef for a hamza
// one. The English names and the paths still find them.
TEST(PaletteGroupsTest, FindsAFoldersPagesByItsNameInArabicAsTyped)
{
    const auto strings = std::make_shared<const state::Strings>(
        state::StringTables{{"en", {}},
                            {"ar",
                             {{QStringLiteral("nav.menu"), QStringLiteral(u"القائمة")},
                              {QStringLiteral("nav.items"), QStringLiteral(u"الأصناف")}}}});
    const state::NavLeafVisible all = [](const state::NavLeaf &) { return true; };
    const auto groups = visibleNavGroups(all);
    struct Row
    {
        const char *language;
        const char16_t *query;
        const char *found; // a page of the best group found
    };
    const Row rows[] = {
        {"ar", u"القائمة", "/menu/items"},      {"ar", u"قائمة", "/menu/items"},
        {"ar", u"الاصناف", "/menu/items"},      {"ar", u"اصناف", "/menu/items"},
        {"ar", u"menu", "/menu/items"},         {"en", u"menu", "/menu/items"},
        {"en", u"Menu combos", "/menu/combos"},
    };
    for (const Row &row : rows) {
        const QString query = QString::fromUtf16(row.query);
        SCOPED_TRACE(std::string(row.language) + " / " + query.toStdString());
        const state::Translator t(strings, QString::fromLatin1(row.language));
        const auto found = paletteGroups(groups, t, all, query);
        ASSERT_FALSE(found.empty());
        std::vector<QString> paths;
        for (const auto &item : found[0].items)
            paths.push_back(item.path);
        EXPECT_NE(std::find(paths.begin(), paths.end(), QString::fromLatin1(row.found)),
                  paths.end());
    }
}

// The attendance-only owner's sidebar read "Staff" twice (the Reports entry and the Team
// section) and, in Arabic, a third time for Employees: each row it shows is named once.
TEST(NavGroupsTest, ATeamOnlyShopsSidebarNamesEachEntryOnce)
{
    const auto strings = buildDashStrings({}, readBundledAsset);
    const state::NavLeafVisible teamOnly = [](const state::NavLeaf &leaf) {
        return !leaf.platformOnly && (!leaf.module || *leaf.module == u"sulvane");
    };
    for (const char *language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const state::Translator t(strings, QString::fromLatin1(language));
        std::map<QString, QString> named; // label → the path that took it first
        const auto take = [&](const QString &labelKey, const QString &path) {
            const QString label = t(labelKey);
            const auto [at, fresh] = named.emplace(label, path);
            EXPECT_TRUE(fresh) << label.toStdString() << ": " << at->second.toStdString() << " and "
                               << path.toStdString();
        };
        for (const VisibleNavGroup &group : visibleNavGroups(teamOnly)) {
            for (const state::NavEntry *entry : group.entries) {
                if (const auto *leaf = std::get_if<state::NavLeaf>(entry)) {
                    take(leaf->labelKey, leaf->path);
                    continue;
                }
                const auto &section = std::get<state::NavParent>(*entry);
                take(section.labelKey, section.path);
                for (const state::NavLeaf &child : section.children)
                    if (teamOnly(child))
                        take(child.labelKey, child.path);
            }
        }
        EXPECT_TRUE(named.count(t(QStringLiteral("nav.reportsStaff"))));
    }
}

// The palette found nothing for "Inventory reports", the page's own title, where the sidebar
// calls it "Inventory": every page it lists is found by its title. The titles are the app's own
// words (a route and its entry that share a key read alike, whatever their English defaults).
TEST(PaletteGroupsTest, FindsEveryListedPageByItsOwnTitle)
{
    const state::Translator t(buildDashStrings({}, readBundledAsset), QStringLiteral("en"));
    const state::NavLeafVisible all = [](const state::NavLeaf &) { return true; };
    const auto groups = visibleNavGroups(all);
    std::set<QString> listed;
    for (const auto &group : paletteGroups(groups, t, all, {}))
        for (const auto &item : group.items)
            listed.insert(item.path);
    int checked = 0;
    for (const auto &spec : state::dashRouteSpecs()) {
        if (!listed.count(spec.route.path))
            continue;
        const QString title = state::textOr(t, spec.route.titleKey, spec.route.title);
        SCOPED_TRACE(title.toStdString());
        bool found = false;
        for (const auto &group : paletteGroups(groups, t, all, title))
            for (const auto &item : group.items)
                found = found || item.path == spec.route.path;
        EXPECT_TRUE(found) << spec.route.path.toStdString();
        ++checked;
    }
    EXPECT_TRUE(listed.count(QStringLiteral("/reports/inventory")));
    EXPECT_GT(checked, 1);
}

// The palette found nothing for "Roles": the access pages the sidebar reaches through Users &
// Permissions are found by their own titles, for whoever sees that entry only.
TEST(PaletteGroupsTest, FindsTheAccessPagesByTheirTitles)
{
    const auto strings = std::make_shared<const state::Strings>(state::StringTables{{"en", {}}});
    const state::Translator t(strings, QStringLiteral("en"));
    const state::NavLeafVisible all = [](const state::NavLeaf &) { return true; };
    const auto found = [&](const state::NavLeafVisible &visible, const char *query) {
        std::vector<QString> paths;
        for (const auto &group :
             paletteGroups(visibleNavGroups(visible), t, visible, QString::fromLatin1(query)))
            for (const auto &item : group.items)
                paths.push_back(item.path);
        return paths;
    };
    const auto roles = found(all, "roles");
    ASSERT_FALSE(roles.empty());
    EXPECT_EQ(roles.front(), QStringLiteral("/access/roles"));
    const auto review = found(all, "review");
    EXPECT_NE(std::find(review.begin(), review.end(), QStringLiteral("/access/review")),
              review.end());
    // Hidden by the rights of the entry that reaches them, not by their path.
    const state::NavLeafVisible noStaff = [](const state::NavLeaf &leaf) {
        return leaf.needs
               != std::optional<std::vector<QString>>{
                   {"staff.users.read", "staff.permissions.read"}};
    };
    EXPECT_TRUE(found(noStaff, "roles").empty());
    // Review is offered only to whoever may review: a branch manager who reads the users but may
    // not review finds roles and no review page (it would only say it could not load).
    const std::vector<QString> modules{QStringLiteral("pos"), QStringLiteral("sulvane")};
    const auto rightsOf = [&](QList<QString> capabilities) {
        state::AuthzAnswer answer;
        answer.capabilities = std::move(capabilities);
        const state::Authz authz = state::Authz::from(answer);
        return state::NavLeafVisible([authz, modules](const state::NavLeaf &leaf) {
            return state::leafVisible(leaf, authz, modules, false);
        });
    };
    const auto manager = rightsOf({QStringLiteral("staff.users.read")});
    EXPECT_FALSE(found(manager, "roles").empty());
    const auto managerReview = found(manager, "review");
    EXPECT_EQ(
        std::find(managerReview.begin(), managerReview.end(), QStringLiteral("/access/review")),
        managerReview.end());
    const auto reviewer
        = found(rightsOf({QStringLiteral("staff.users.read"), QStringLiteral("approvals.review")}),
                "review");
    EXPECT_NE(std::find(reviewer.begin(), reviewer.end(), QStringLiteral("/access/review")),
              reviewer.end());
    const auto settingsOnly = found(all, "zone");
    EXPECT_EQ(std::count(settingsOnly.begin(), settingsOnly.end(),
                         QStringLiteral("/settings/delivery-zones")),
              1);
}

// "ord" lists the pages with a word starting so, Orders first, and none whose letters only
// happen to come in that order (Zone rings, Dashboard, Bundles).
TEST(PaletteGroupsTest, AQueryFindsWordStartsOnly)
{
    const auto strings = std::make_shared<const state::Strings>(state::StringTables{{"en", {}}});
    const state::Translator t(strings, QStringLiteral("en"));
    const state::NavLeafVisible all = [](const state::NavLeaf &) { return true; };
    const auto found = paletteGroups(visibleNavGroups(all), t, all, QStringLiteral("ord"));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].items[0].path, QStringLiteral("/orders"));
    for (const auto &group : found) {
        for (const auto &item : group.items) {
            SCOPED_TRACE(item.label.toStdString());
            const QString words = (item.label + QLatin1Char(' ') + item.path).toLower();
            EXPECT_TRUE(words.startsWith(QStringLiteral("ord"))
                        || words.contains(QRegularExpression(QStringLiteral("[ /._-]ord"))));
        }
    }
}

// The sidebar lists "/settings" as "Settings"; the palette still finds it by its rail name.
TEST(PaletteGroupsTest, FindsASidebarPathByItsSettingsName)
{
    const auto strings = std::make_shared<const state::Strings>(state::StringTables{{"en", {}}});
    const state::Translator t(strings, QStringLiteral("en"));
    const state::NavLeafVisible all = [](const state::NavLeaf &) { return true; };
    const auto found = paletteGroups(visibleNavGroups(all), t, all, QStringLiteral("appear"));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].items[0].path, QStringLiteral("/settings"));
    EXPECT_EQ(found[0].items[0].label, QStringLiteral("Settings"));
}

// A page found by its name comes before one found only by its path; paths tie from their own
// start. In Arabic the shorter name of Loyalty put "/settings/loyalty" ahead of "/settings".
TEST(PaletteGroupsTest, ANameFoundBeatsAPathAndPathsTieFromTheirStart)
{
    const auto strings = std::make_shared<const state::Strings>(
        state::StringTables{{"ar",
                             {{"nav.settings", QString::fromUtf8("الإعدادات")},
                              {"nav.loyalty", QString::fromUtf8("الولاء")}}}});
    const state::Translator t(strings, QStringLiteral("ar"));
    const state::NavLeafVisible all = [](const state::NavLeaf &) { return true; };
    const auto typed = paletteGroups(visibleNavGroups(all), t, all, QStringLiteral("settings"));
    const auto setup = std::find_if(typed.begin(), typed.end(), [](const PaletteGroup &group) {
        return std::any_of(group.items.begin(), group.items.end(), [](const PaletteItem &item) {
            return item.path == QLatin1String("/settings/loyalty");
        });
    });
    ASSERT_NE(setup, typed.end());
    EXPECT_EQ(setup->items[0].path, QStringLiteral("/settings"));
}

} // namespace

// The onboarding page, outside the navigation, is found under its route title by whoever may
// change the organisation's settings, and only by them, until the organisation goes live.
TEST(PaletteGroupsTest, ListsOnboardingUnderItsRouteTitleForWhoMayOpenIt)
{
    const auto strings = std::make_shared<const state::Strings>(
        state::StringTables{{"en", {{"onboarding.title", "Set up"}}}});
    const state::Translator t(strings, QStringLiteral("en"));
    const struct
    {
        const char *name;
        QList<QString> capabilities;
        bool setupPending;
        bool listed;
    } rows[] = {
        {"may change the settings", {QStringLiteral("org.settings.edit")}, true, true},
        {"may not", {}, true, false},
        {"gone live", {QStringLiteral("org.settings.edit")}, false, false},
    };
    for (const auto &row : rows) {
        state::AuthzAnswer answer;
        answer.capabilities = row.capabilities;
        const state::Authz authz = state::Authz::from(answer);
        const std::vector<QString> modules{QStringLiteral("pos"), QStringLiteral("sulvane")};
        const state::NavLeafVisible visible = [&](const state::NavLeaf &leaf) {
            return state::leafVisible(leaf, authz, modules, row.setupPending);
        };
        std::optional<PaletteItem> found;
        for (const auto &group : paletteGroups(visibleNavGroups(visible), t, visible, {}))
            for (const auto &item : group.items)
                if (item.path == QLatin1String("/onboarding"))
                    found = item;
        EXPECT_EQ(found.has_value(), row.listed) << row.name;
        if (found) {
            EXPECT_EQ(found->label, QStringLiteral("Set up")) << row.name;
        }
    }
    // Found by its title when searched for.
    const state::NavLeafVisible all = [](const state::NavLeaf &) { return true; };
    const auto searched = paletteGroups(visibleNavGroups(all), t, all, QStringLiteral("set up"));
    ASSERT_FALSE(searched.empty());
    EXPECT_EQ(searched[0].items[0].path, QStringLiteral("/onboarding"));
}
