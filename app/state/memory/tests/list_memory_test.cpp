/*
 * Checks the list memory on its own, with a scope made of two plain fields that a test reassigns
 * to switch branch or organisation. No container or page takes part.
 */
#include "state/memory/list_memory.h"

#include "state/routes/navigation.h"

#include <gtest/gtest.h>

using namespace velto::state;

namespace {

enum class Tab { All, Open };

class ListMemoryTest : public ::testing::Test
{
protected:
    std::optional<QString> branch;
    std::optional<QString> org = QString("o1");
    // The lambda reads the fields at each call, so an assignment takes effect at the next use of
    // the memory.
    DashListMemory memory{[this] { return std::make_pair(branch, org); }};
};

TEST_F(ListMemoryTest, RecallCarriesTheBranch)
{
    EXPECT_TRUE(memory.recall("orders").values().isEmpty());
    // Nothing remembered counts as the same scope, so an unknown key does not look like a branch
    // change.
    EXPECT_TRUE(memory.recall("orders").sameScope());
    branch = QString("b1");
    memory.remember("orders", {{"tab", "Open"}, {"page", 3}, {"search", ""}});
    auto memo = memory.recall("orders");
    EXPECT_TRUE(memo.sameScope());
    EXPECT_EQ(memo.getOr<int>("page", 1), 3);
    // The value was stored as an int and the types must match exactly: 3 is not turned into the
    // text "3".
    EXPECT_EQ(memo.get<QString>("page"), std::nullopt);
    EXPECT_EQ(memo.string("search"), std::nullopt);
    const std::vector<std::pair<Tab, QString>> tabs = {{Tab::All, "All"}, {Tab::Open, "Open"}};
    EXPECT_EQ(memo.enumOr("tab", tabs, Tab::All), Tab::Open);
    EXPECT_EQ(memo.enumOrNull("missing", tabs), std::nullopt);
    branch = QString("b2");
    // The entry is still there after the branch change; only the flag differs.
    EXPECT_FALSE(memory.recall("orders").sameScope());
}

TEST_F(ListMemoryTest, OrganisationChangeForgetsEverything)
{
    memory.remember("orders", {{"page", 2}});
    memory.rememberQuery("/tills", {{"status", "open"}});
    auto bucket = memory.bucketFor("/orders");
    (*bucket)["scroll"] = 120;
    EXPECT_EQ(memory.bucketFor("/orders"), bucket);
    org = QString("o2");
    EXPECT_TRUE(memory.recall("orders").values().isEmpty());
    EXPECT_EQ(memory.recallQuery("/tills"), std::nullopt);
    // The local pointer keeps the old bucket alive, so a new one cannot happen to get the same
    // address.
    EXPECT_NE(memory.bucketFor("/orders"), bucket);
    org.reset();
    memory.remember("x", {{"a", 1}});
    // Having no organisation is a state like any other: staying in it is no change, and the value
    // 1 survives.
    org.reset();
    EXPECT_EQ(memory.recall("x").getOr<int>("a", 0), 1);
}

TEST_F(ListMemoryTest, BackTargetsLeadToTheListTheChainStartedFrom)
{
    memory.openedFrom("/menu/items/1", DashLocation::parse("/menu/items?cat=drinks"));
    // The item page already has an origin, so the combo takes over that list, query included, and
    // not the item's own path.
    memory.openedFrom("/menu/combos/7", DashLocation::parse("/menu/items/1"));
    EXPECT_EQ(memory.backTarget("/menu/combos/7", "/menu/combos"), "/menu/items?cat=drinks");
    // Opening a page from itself must not overwrite its origin.
    memory.openedFrom("/menu/items/1", DashLocation::parse("/menu/items/1"));
    EXPECT_EQ(memory.backTarget("/menu/items/1", "/menu/items"), "/menu/items?cat=drinks");
    EXPECT_EQ(memory.backTarget("/nowhere", "/fallback"), "/fallback");
}

TEST(DashStaleTest, OnlyKnownOptionsMakeAValueStale)
{
    const std::optional<QString> value = QString("b9");
    // Options that are not known yet prove nothing about the value.
    EXPECT_FALSE(dashStale(value, std::optional<std::vector<QString>>()));
    EXPECT_TRUE(dashStale(value, std::optional<std::vector<QString>>(std::vector<QString>{"b1"})));
    EXPECT_FALSE(dashStale(value, std::optional<std::vector<QString>>(std::vector<QString>{"b9"})));
    // A missing value is not stale, even against a known but empty list.
    EXPECT_FALSE(dashStale(std::optional<QString>(),
                           std::optional<std::vector<QString>>(std::vector<QString>{})));
}

} // namespace
