// Which settings entry a path activates, and which entries a user sees while the organisation's
// modules load, fail or are known.
#include "settings/data/settings_nav.h"

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

// Builds an Authz through the same from() step as a real answer, so the rows test how capabilities
// and the platform flag are read. The flag is off unless a test asks for it.
state::Authz authzWith(QList<QString> capabilities, bool platform = false)
{
    state::AuthzAnswer answer;
    answer.capabilities = std::move(capabilities);
    answer.platform = platform;
    return state::Authz::from(answer);
}

std::vector<QString> pathsOf(const std::vector<state::SettingsNavGroup> &groups)
{
    std::vector<QString> paths;
    for (const auto &group : groups) {
        for (const auto &leaf : group.leaves)
            paths.push_back(leaf.path);
    }
    return paths;
}

// An entry also covers the paths below it, but the match has to end at a slash:
// /settings/brand/logo activates /settings/brand, while /settings/branding activates nothing.
// /settings itself takes no unknown child, or /settings/unknown would light it up.
TEST(SettingsNavTest, ActiveEntryOfAPath)
{
    const auto all = state::visibleSettings(state::Authz::fullAccess(), {"pos"});
    const struct
    {
        const char *path;
        const char *active; // nullptr: none
    } rows[] = {
        {"/settings", "/settings"},
        {"/settings/", "/settings"},
        {"/settings/brand", "/settings/brand"},
        {"/settings/brand/logo", "/settings/brand"},
        {"/settings/branding", nullptr},
        {"/settings/delivery-zones", "/settings/delivery-zones"},
        {"/settings/delivery", "/settings/delivery"},
        {"/settings/unknown", nullptr},
        {"/orders", nullptr},
    };
    for (const auto &row : rows) {
        const auto *leaf = activeSettingsLeaf(all, QString::fromLatin1(row.path));
        if (!row.active)
            EXPECT_EQ(leaf, nullptr) << row.path;
        else
            EXPECT_TRUE(leaf && leaf->path == QLatin1String(row.active)) << row.path;
    }
}

// The same module list, pos, is given in three states. It counts in the last one alone, where
// loaded is set and there is no error.
TEST(SettingsNavTest, ModulesCountOnlyOnceLoaded)
{
    const auto owner = authzWith({"integrations.read", "delivery.settings.read"});
    state::OrgModulesState loading;
    loading.modules = {"pos"};
    EXPECT_EQ(pathsOf(settingsGroupsFor(owner, loading)), std::vector<QString>{"/settings"});

    // Copies the loading state, so pos is still in the list: the error has to win over both the
    // list and the loaded flag.
    state::OrgModulesState failed = loading;
    failed.loaded = true;
    failed.error = std::make_exception_ptr(std::runtime_error("down"));
    EXPECT_EQ(pathsOf(settingsGroupsFor(owner, failed)), std::vector<QString>{"/settings"});

    state::OrgModulesState loaded = loading;
    loaded.loaded = true;
    // Brand and QR show up here too, though the user holds just the integrations and delivery
    // capabilities.
    EXPECT_EQ(pathsOf(settingsGroupsFor(owner, loaded)),
              (std::vector<QString>{"/settings", "/settings/brand", "/settings/delivery",
                                    "/settings/delivery-zones", "/settings/qr",
                                    "/settings/integrations"}));

    // The platform operator also sees WhatsApp, which names no module.
    const auto platform = pathsOf(settingsGroupsFor(authzWith({}, true), failed));
    EXPECT_EQ(platform, (std::vector<QString>{"/settings", "/settings/whatsapp"}));
}

} // namespace
} // namespace velto::settings
