/*
 * Checks the Authz value by itself, with no provider or service: answers are built in memory,
 * turned into an Authz and questioned. The cases cover full access, held and askable keys, the
 * optional "everywhere" list, equality, limits, the two not-loaded values and the defaults of a
 * role. The last test leans on the capability catalogue, through a helper that counts a role's
 * defaults independently.
 */
#include "state/authz/authz.h"
#include "state/session/state.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto::state;

namespace {

// Fields other than the capabilities keep their defaults, so a test sets just those it is about.
AuthzAnswer answerWith(QList<QString> capabilities)
{
    AuthzAnswer answer;
    answer.capabilities = std::move(capabilities);
    return answer;
}

TEST(AuthzTest, PlatformStaffPassEveryTest)
{
    const auto full = Authz::fullAccess();
    EXPECT_TRUE(full.loaded());
    EXPECT_TRUE(full.owner());
    // Full access does not look keys up: one that the catalogue lacks passes as well.
    EXPECT_TRUE(full.can("not.in.the.catalogue"));
    EXPECT_TRUE(full.canEverywhere("x"));
    EXPECT_FALSE(full.canAsk("x"));
    EXPECT_FALSE(full.limitsOf("orders.void").has_value());
}

TEST(AuthzTest, EverywhereAndAskManager)
{
    auto answer = answerWith({"orders.void", "orders.read"});
    // "orders.void" is put in both lists on purpose, to show that holding a key wins over asking
    // for it.
    answer.askManager = {"orders.void", "refunds.create"};
    auto authz = Authz::from(answer);
    EXPECT_TRUE(authz.loaded());
    // Without an "everywhere" list, a held key counts everywhere.
    EXPECT_TRUE(authz.canEverywhere("orders.void"));
    EXPECT_FALSE(authz.canEverywhere("refunds.create"));
    // A held key is never asked for.
    EXPECT_FALSE(authz.canAsk("orders.void"));
    EXPECT_TRUE(authz.canAsk("refunds.create"));
    // Once the list is present it decides alone: "orders.void" is still held, yet no longer counts
    // everywhere because the list names just "orders.read".
    answer.everywhere = QList<QString>{"orders.read"};
    authz = Authz::from(answer);
    EXPECT_FALSE(authz.canEverywhere("orders.void"));
    EXPECT_TRUE(authz.canEverywhere("orders.read"));
    EXPECT_TRUE(authz.canAny({"nope", "orders.read"}));
    // An empty list of keys is satisfied by nothing, so a caller with no keys to test gets a
    // refusal.
    EXPECT_FALSE(authz.canAny({}));
}

TEST(AuthzTest, EqualByWhatItGrantsWhetherCopiedOrBuiltAgain)
{
    auto answer = answerWith({"orders.void", "orders.read"});
    answer.askManager = {"refunds.create"};
    const Authz built = Authz::from(answer);
    const Authz copy = built; // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_EQ(copy, built);
    EXPECT_TRUE(copy.can("orders.void"));
    EXPECT_EQ(Authz::from(answer), built);
    struct Case
    {
        const char *what;
        AuthzAnswer answer;
    };
    // Each variant departs from the base answer in one respect: a capability removed, the ask list
    // left empty, or an "everywhere" list added. A field that equality ignored would make its
    // variant compare equal and fail here.
    auto fewer = answerWith({"orders.void"});
    fewer.askManager = {"refunds.create"};
    auto asks = answerWith({"orders.void", "orders.read"});
    auto everywhere = answer;
    everywhere.everywhere = QList<QString>{"orders.read"};
    for (const Case &differs : std::vector<Case>{
             {"a capability fewer", fewer}, {"nothing to ask", asks}, {"everywhere", everywhere}})
        EXPECT_NE(Authz::from(differs.answer), built) << differs.what;
    EXPECT_NE(Authz::from(std::nullopt), built);
    EXPECT_EQ(Authz(), Authz::from(std::nullopt));
}

TEST(AuthzTest, LimitsAndOwner)
{
    auto answer = answerWith({"hr.deductions.create"});
    // The limit hangs on one key, so the lookup for "orders.void" must come back empty and not
    // borrow the 50000 set for deductions.
    velto::api::LimitsView limits;
    limits.maxAmount = velto::api::Piastres(50000);
    answer.limits = velto::api::ApiMap<velto::api::LimitsView>({{"hr.deductions.create", limits}});
    answer.platform = false;
    answer.owner = true;
    const auto authz = Authz::from(answer);
    ASSERT_TRUE(authz.limitsOf("hr.deductions.create").has_value());
    EXPECT_EQ(authz.limitsOf("hr.deductions.create")->maxAmount, velto::api::Piastres(50000));
    EXPECT_FALSE(authz.limitsOf("orders.void").has_value());
    EXPECT_TRUE(authz.owner());
}

TEST(AuthzTest, NoneAndFailed)
{
    const Authz none;
    EXPECT_FALSE(none.loaded());
    EXPECT_FALSE(none.failed());
    EXPECT_FALSE(none.can("orders.read"));
    // Having no answer is failed only when an error comes with it; without one the value equals a
    // default Authz.
    const auto failed = Authz::from(std::nullopt, std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_TRUE(failed.failed());
    EXPECT_EQ(none, Authz::from(std::nullopt));
}

TEST(AuthzTest, RoleDefaultsFromTheCatalogue)
{
    const auto manager = defaultsFor("branch_manager", "u1");
    ASSERT_TRUE(manager.has_value());
    // The expected size is counted from the catalogue's rows, so it follows a change to the role
    // defaults there.
    EXPECT_EQ(std::size_t(manager->capabilities.size()),
              velto::state::testing::catalogueDefaultsOf("branch_manager"));
    EXPECT_FALSE(manager->owner);
    EXPECT_EQ(manager->roleKinds, QList<QString>{"branch_manager"});
    EXPECT_EQ(manager->userId, "u1");
    for (const auto &key : manager->capabilities)
        EXPECT_NE(capabilityByKey(key.toStdString())->tier, "legacy") << key.toStdString();
    EXPECT_TRUE(defaultsFor("org_admin", "u2")->owner);
    // An empty role gives no answer: the value is neither loaded nor failed.
    EXPECT_FALSE(defaultsFor("", "u3").has_value());
    const auto empty = Authz::from(defaultsFor("", "u3"));
    EXPECT_FALSE(empty.loaded());
    EXPECT_FALSE(empty.failed());
    EXPECT_EQ(authzPrefKey("u9"), "velto.authz.u9");
}

} // namespace
