/*
 * Checks the navigation against the real generated tables: path comparison, legacy redirects, the
 * sidebar tree, the settings groups and who sees what. Many expectations are therefore literal
 * paths, labels, icons and counts from the table files, and a change to a table can call for a
 * change here. Users are made from a list of capabilities, or with full access, and the
 * organisation's modules are passed in as plain lists.
 */
#include "state/routes/navigation.h"

#include "platform/testing/table_rows.h"

#include <gtest/gtest.h>

using namespace velto::state;

namespace {

// By default the user is not a platform user, so only the capabilities listed can open a page.
Authz authzWith(QList<QString> capabilities, bool platform = false)
{
    AuthzAnswer answer;
    answer.capabilities = std::move(capabilities);
    answer.platform = platform;
    return Authz::from(answer);
}

const NavLeaf &leafAt(const QString &path)
{
    // Kept static because a reference into it is returned. The path must be one the sidebar lists,
    // as the search result is dereferenced without a test for the end.
    static const auto leaves = navLeaves();
    return *std::find_if(leaves.begin(), leaves.end(),
                         [&](const NavLeaf &leaf) { return leaf.path == path; });
}

TEST(NavigationTest, NormalizePath)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/", "/"}, {"", ""}, {"/a/", "/a"}, {"//", "/"}, {"/menu//", "/menu"}, {"/menu", "/menu"}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(normalizePath(in), out) << in;
}

TEST(NavigationTest, LegacyRedirects)
{
    // Compares with the number of rows in the table file, so a new redirect needs no change here.
    EXPECT_EQ(legacyRedirects().size(),
              velto::platform::testing::tableRows(QStringLiteral(VELTO_REDIRECTS_TABLE)));
    // The trailing slash is taken off before the lookup, but the capital letter in the next case
    // is not folded, so that one finds nothing.
    EXPECT_EQ(resolveLegacyRedirect(DashLocation::parse("/delivery/"))->path, "/settings/delivery");
    EXPECT_EQ(resolveLegacyRedirect(DashLocation::parse("/Delivery")), std::nullopt);
    // An address that is itself a target gets no redirect, so following one from "/menu" ends
    // there.
    EXPECT_EQ(resolveLegacyRedirect(DashLocation::parse("/menu/items")), std::nullopt);
    EXPECT_EQ(resolveLegacyRedirect(DashLocation::parse("/menu"))->path, "/menu/items");

    // "x" is not among the row's keys and is lost, while the other two are carried over.
    const auto users
        = resolveLegacyRedirect(DashLocation::parse("/users?x=1&branches=b&edit=e#frag"));
    ASSERT_TRUE(users.has_value());
    EXPECT_EQ(users->path, "/access/users");
    // Kept in the order of the row's keys; the fragment is dropped.
    EXPECT_EQ(users->query,
              (std::vector<std::pair<QString, QString>>{{"edit", "e"}, {"branches", "b"}}));
    EXPECT_TRUE(users->fragment.isEmpty());

    const auto permissions = resolveLegacyRedirect(DashLocation::parse("/permissions"));
    EXPECT_EQ(permissions->toString(), "/access/roles");
    // This row passes the whole query on, and a repeated name keeps both values in order.
    const auto shifts = resolveLegacyRedirect(DashLocation::parse("/shifts?day=1&day=2"));
    EXPECT_EQ(shifts->toString(), "/tills?day=1&day=2");
    EXPECT_EQ(redirectQueryText(RedirectQuery::Keys), "RedirectQuery.keys");
}

// The cost-missing warning's old address lost its item on the way and opened the top of the list.
TEST(NavigationTest, TheOldRecipesAddressKeepsTheItemOrAddonItNames)
{
    // Only an item that can stand as one path segment opens the studio, and the addon beside it is
    // then dropped. An empty item, or one that decodes to "a/b" or "a?b", stays a query on the
    // list; "x" is not carried at all.
    const std::pair<const char *, const char *> cases[] = {
        {"/menu/recipes?item=42", "/menu/items/42?tab=recipe"},
        {"/menu/recipes/?addon=7&item=42", "/menu/items/42?tab=recipe"},
        {"/menu/recipes?addon=7", "/menu/items?addon=7"},
        {"/menu/recipes?item=", "/menu/items?item="},
        {"/menu/recipes?item=a%2Fb", "/menu/items?item=a/b"},
        {"/menu/recipes?item=a%3Fb", "/menu/items?item=a?b"},
        {"/menu/recipes?x=1", "/menu/items"},
        {"/menu/recipes", "/menu/items"},
    };
    for (const auto &[from, to] : cases) {
        const auto target = resolveLegacyRedirect(DashLocation::parse(from));
        // Stops before the dereference below if the address has no redirect.
        ASSERT_TRUE(target.has_value()) << from;
        EXPECT_EQ(target->toString(), to) << from;
    }
}

TEST(NavigationTest, FiftyLeaves)
{
    const auto leaves = navLeaves();
    // A fixed number: adding or removing a page or child row of the sidebar changes it, while
    // sections do not count.
    EXPECT_EQ(leaves.size(), 50u);
    EXPECT_EQ(navGroups().size(), 9u);
    // An empty list given explicitly takes the place of the default argument, the full tree.
    EXPECT_TRUE(navLeaves({}).empty());
}

TEST(NavigationTest, EntriesTakeFromTheirRouteWhatTheirRowLeavesOpen)
{
    struct Case
    {
        const char *path;
        const char *labelKey;
        const char *label;
        const char *glyph;
        const char *module; // "": none
        bool setupOnly;
        bool platformOnly;
    };
    // Title and icon from the route unless the row names its own; module and set-up from the route.
    const Case cases[] = {
        {"/", "nav.dashboard", "Dashboard", "square.grid.2x2", "pos", false, false},
        {"/floor", "nav.floor", "Floor", "table", "pos", false, false},
        {"/inventory/today", "nav.invToday", "Today", "house", "pos", false, false},
        {"/staff/setup", "nav.staffSetup", "Set-up", "list.bullet", "sulvane", true, false},
        {"/reports/legal", "nav.reportsLegal", "Legal", "building.columns", "", false, false},
        {"/settings", "nav.settings", "Settings", "gearshape", "", false, false},
        {"/settings/staff-pool", "nav.staffPool", "Staff drinks", "cat.drink", "pos", false, false},
        {"/orgs", "nav.orgs", "Organizations", "building.2", "", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Looks among the sidebar's leaves only; the settings rail is checked separately further
        // down.
        const NavLeaf &leaf = leafAt(c.path);
        EXPECT_EQ(leaf.labelKey, c.labelKey);
        EXPECT_EQ(leaf.label, c.label);
        EXPECT_EQ(leaf.glyph, c.glyph);
        // A leaf without a module is compared as an empty string, matching the "" in the cases.
        EXPECT_EQ(leaf.module.value_or(QString()), c.module);
        EXPECT_EQ(leaf.setupOnly, c.setupOnly);
        EXPECT_EQ(leaf.platformOnly, c.platformOnly);
    }
    // Nothing listed must arrive as nullopt, not as an empty vector, for the page to show to
    // everyone.
    EXPECT_EQ(leafAt("/").needs, std::nullopt);
    EXPECT_EQ(leafAt("/inventory/purchasing").needs,
              (std::vector<QString>{"purchasing.orders.read", "purchasing.suppliers.read"}));

    // A section is open on any page its pages' paths share.
    std::vector<QString> sections;
    // Collects sections only, in display order; pages that stand directly in a group are passed
    // over.
    for (const auto &group : navGroups())
        for (const auto &entry : group.entries)
            if (const auto *section = std::get_if<NavParent>(&entry))
                sections.push_back(section->path);
    EXPECT_EQ(sections, (std::vector<QString>{"/menu", "/inventory", "/staff"}));

    // The rail says what the route's description says; the sidebar's own icon is not the rail's.
    const SettingsNavLeaf *appearance = nullptr;
    const SettingsNavLeaf *bookings = nullptr;
    for (const auto &group : settingsNavGroups())
        for (const auto &leaf : group.leaves) {
            if (leaf.path == "/settings")
                appearance = &leaf;
            if (leaf.path == "/settings/bookings")
                bookings = &leaf;
        }
    // Fatal on purpose: the checks below dereference both pointers.
    ASSERT_TRUE(appearance && bookings);
    // The same route is "nav.settings" with a gear in the sidebar, so this shows that two rows can
    // place one route under different names and icons.
    EXPECT_EQ(appearance->labelKey, "nav.appearance");
    EXPECT_EQ(appearance->railGlyph, "palette");
    EXPECT_EQ(bookings->descriptionKey, "nav.bookingsDesc");
    EXPECT_EQ(bookings->description, "Slots, party sizes, holds and the phone code.");
    EXPECT_EQ(bookings->railGlyph, "utensils");
    EXPECT_EQ(bookings->needs, (std::vector<QString>{"bookings.edit"}));
}

TEST(NavigationTest, UnknownModulesHideModuleLeaves)
{
    // Full access takes capabilities out of the question: with an empty module list, what remains
    // is just the leaves that belong to no module. The set-up flag is off, so it adds none.
    const auto platform = Authz::fullAccess();
    std::vector<QString> shown;
    for (const auto &leaf : navLeaves()) {
        if (leafVisible(leaf, platform, {}, false))
            shown.push_back(leaf.path);
    }
    EXPECT_EQ(shown, (std::vector<QString>{"/reports/legal", "/settings", "/orgs", "/branches",
                                           "/access/users"}));
}

TEST(NavigationTest, VisibilityRules)
{
    const std::vector<QString> both = {"pos", "sulvane"};
    // These two capabilities are enough for the set-up page and for the orders, but not for the
    // floor, and the user is not a platform user.
    const auto manager = authzWith({"hr.rules.edit", "orders.read"});
    const auto &setup = leafAt("/staff/setup");
    EXPECT_TRUE(leafVisible(setup, manager, both, true));
    // Hidden once the set-up is complete, whatever the capabilities.
    EXPECT_FALSE(leafVisible(setup, manager, both, false));
    // A pending set-up alone does not show the page; a capability is needed as well.
    EXPECT_FALSE(leafVisible(setup, authzWith({}), both, true));
    // The platform flag decides here, as the leaf has no module to hide it.
    EXPECT_FALSE(leafVisible(leafAt("/orgs"), manager, both, false));
    EXPECT_TRUE(leafVisible(leafAt("/orgs"), Authz::fullAccess(), both, false));
    EXPECT_TRUE(leafVisible(leafAt("/orders"), manager, both, false));
    // The same user saw this page one line above; taking away the "pos" module hides it although
    // the capability is still held.
    EXPECT_FALSE(leafVisible(leafAt("/orders"), manager, {"sulvane"}, false));
    EXPECT_FALSE(leafVisible(leafAt("/floor"), manager, both, false));
    // The dashboard lists no needs, so its module is enough for a user without capabilities.
    EXPECT_TRUE(leafVisible(leafAt("/"), authzWith({}), {"pos"}, false));
}

TEST(NavigationTest, SettingsGroups)
{
    EXPECT_EQ(settingsNavGroups().size(), 6u);
    // Without modules and capabilities only the appearance page is left.
    const auto bare = visibleSettings(authzWith({}), {});
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].labelKey, "nav.groupThisApp");
    ASSERT_EQ(bare[0].leaves.size(), 1u);
    EXPECT_EQ(bare[0].leaves[0].path, "/settings");
    // One capability and one module bring in two more groups; the order is still that of the
    // table.
    const auto kitchen = visibleSettings(authzWith({"kitchen.stations.edit"}), {"pos"});
    std::vector<QString> labels;
    for (const auto &group : kitchen)
        labels.push_back(group.labelKey);
    EXPECT_EQ(labels,
              (std::vector<QString>{"nav.groupThisApp", "nav.groupChannels", "nav.groupKitchen"}));
    // With no modules given, a page that shows up here cannot depend on one. It is the last leaf
    // of the last group, so a row added after it changes this check.
    const auto platform = visibleSettings(Authz::fullAccess(), {});
    EXPECT_EQ(platform.back().leaves.back().path, "/settings/whatsapp");
    // The counterpart for a user without capabilities: even with the module present, the page must
    // not be listed in any group.
    for (const auto &group : visibleSettings(authzWith({}), {"pos"})) {
        for (const auto &leaf : group.leaves)
            EXPECT_NE(leaf.path, "/settings/whatsapp");
    }
    // The links page is listed to whoever may read the organisation's settings only (a teller
    // was shown it, then told it was out of reach).
    const auto listsLinks = [](const Authz &authz) {
        for (const auto &group : visibleSettings(authz, {"pos"}))
            for (const auto &leaf : group.leaves)
                if (leaf.path == "/settings/links")
                    return true;
        return false;
    };
    EXPECT_FALSE(listsLinks(authzWith({"orders.read"})));
    EXPECT_TRUE(listsLinks(authzWith({"org.settings.read"})));
}

} // namespace
