// The capability check and the terminal role over grants, legacy permissions and legacy roles.
#include "core/session/capability.h"

#include <gtest/gtest.h>

using namespace velto::core;

namespace {

SessionState capability_session(std::optional<std::vector<std::string>> caps, bool loaded,
                                std::string role)
{
    SessionState s;
    s.snapshot.role = std::move(role);
    s.snapshot.permissions_loaded = loaded;
    if (caps) {
        s.authz = velto::authz::AuthzGrants{};
        s.authz->capabilities = *caps;
    }
    return s;
}

TEST(SessionCapability, GrantsThenLegacyPermissionThenLegacyRole)
{
    // A key outside the catalogue is refused even when the grants list it.
    EXPECT_FALSE(session_has_capability(
        capability_session(std::vector<std::string>{"not.a.cap"}, true, "teller"), "not.a.cap"));
    EXPECT_TRUE(session_has_capability(
        capability_session(std::vector<std::string>{"orders.void"}, false, "teller"),
        "orders.void"));
    EXPECT_FALSE(session_has_capability(
        capability_session(std::vector<std::string>{}, false, "org_admin"), "orders.read"));
    // Without grants the legacy pair decides through the built-in default set: orders/read yes,
    // orders/delete (legacy.order_items.delete is order_items) no.
    auto plain = capability_session(std::nullopt, false, "teller");
    EXPECT_TRUE(session_has_capability(plain, "orders.read"));
    EXPECT_FALSE(session_has_capability(plain, "orders.void"));
    // No legacy pair: the legacy role set, once permissions are loaded.
    EXPECT_FALSE(session_has_capability(plain, "pos.sign_in"));
    EXPECT_TRUE(
        session_has_capability(capability_session(std::nullopt, true, "kitchen"), "pos.sign_in"));
    EXPECT_FALSE(session_has_capability(capability_session(std::nullopt, true, "super_admin"),
                                        "pos.sign_in"));
    EXPECT_FALSE(legacy_role_parse("super_admin"));
}

TEST(SessionCapability, TerminalRole)
{
    const struct
    {
        const char *name;
        SessionState session;
        const char *role;
    } rows[] = {
        {"display and tickets",
         capability_session(std::vector<std::string>{"kitchen.display.read", "tickets.open"}, false,
                            "teller"),
         "waiter"},
        {"display only",
         capability_session(std::vector<std::string>{"kitchen.display.read"}, false, "teller"),
         "kitchen"},
        {"till open wins",
         capability_session(std::vector<std::string>{"kitchen.display.read", "till.open"}, false,
                            "kitchen"),
         "teller"},
        {"nothing held", capability_session(std::vector<std::string>{}, false, "teller"), "waiter"},
        {"legacy manager", capability_session(std::nullopt, false, "branch_manager"), "teller"},
        {"legacy kitchen", capability_session(std::nullopt, false, "kitchen"), "kitchen"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(session_terminal_role(row.session), row.role) << row.name;
}

} // namespace
