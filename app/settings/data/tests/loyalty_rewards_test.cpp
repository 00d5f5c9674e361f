// The rewards tab's rows: which costs pass, which problem a row shows against the menu, what
// counts as a change from the service's answer, and the bodies the saves send.
#include "settings/data/loyalty_rewards.h"

#include <gtest/gtest.h>

namespace velto::settings {
namespace {

// Builds menu items, reward rows and stored rewards by hand and passes them straight to the reward
// and earning functions. A reward row holds its cost as typed text while a stored reward holds a
// number, so the checks, the comparison with the stored list and the body to send all depend on
// how that text is read.
api::MenuOptionItem menuItemOf(const char *id, bool active, bool deleted = false)
{
    api::MenuOptionItem item;
    item.id = QString::fromLatin1(id);
    item.name = item.id;
    item.isActive = active;
    if (deleted)
        item.deletedAt = api::ApiDateTime{};
    return item;
}

RewardRow rewardRowOf(const char *cost, const char *id)
{
    return RewardRow{QString::fromUtf8(cost), QString::fromLatin1(id), QString::fromLatin1(id)};
}

api::RewardItem rewardItemOf(const char *id, qint64 cost)
{
    api::RewardItem item;
    item.menuItemId = QString::fromLatin1(id);
    item.costAmount = cost;
    return item;
}

TEST(LoyaltyRewardsTest, CostsAreWholeFromOneToAMillion)
{
    const struct
    {
        const char *typed;
        // An empty optional marks text that is no cost. It is the value that must be whole, not
        // the spelling: 25.0 passes as 25 while 12.5 is refused.
        std::optional<qint64> cost;
    } cases[]{{"0", std::nullopt},
              {"-5", std::nullopt},
              {"1000001", std::nullopt},
              {"12.5", std::nullopt},
              {"abc", std::nullopt},
              {"", std::nullopt},
              {"1e300", std::nullopt},
              {"1000000", 1000000},
              {" 25 ", 25},
              {"25.0", 25},
              {"٢٥", 25}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(rewardCostOf(QString::fromUtf8(row.typed)), row.cost);
    }
}

TEST(LoyaltyRewardsTest, EachRowShowsItsFirstProblem)
{
    // The first row has a bad cost and still counts as the earlier use of m1, so the second row is
    // the duplicate.
    const QList<RewardRow> rows{rewardRowOf("x", "m1"),   rewardRowOf("5", "m1"),
                                rewardRowOf("5", "gone"), rewardRowOf("5", "deleted"),
                                rewardRowOf("5", "off"),  rewardRowOf("5", "m2")};
    const QList<api::MenuOptionItem> menu{menuItemOf("m1", true), menuItemOf("m2", true),
                                          menuItemOf("deleted", true, true),
                                          menuItemOf("off", false)};
    using P = RewardProblem;
    // An item absent from the menu and one with a deletion time are both unavailable, even though
    // the deleted one is flagged active; only the item switched off is inactive.
    const QList<std::optional<P>> expected{P::Cost,        P::Duplicate, P::Unavailable,
                                           P::Unavailable, P::Inactive,  std::nullopt};
    EXPECT_EQ(rewardProblems(rows, menu), expected);
    // Before the menu loads only the costs and repeats are known.
    const QList<std::optional<P>> unknown{P::Cost,      P::Duplicate, std::nullopt,
                                          std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(rewardProblems(rows, std::nullopt), unknown);
    EXPECT_FALSE(rewardBlocking(P::Inactive));
    EXPECT_TRUE(rewardBlocking(P::Unavailable));
    EXPECT_FALSE(rewardBlocking(std::nullopt));
}

TEST(LoyaltyRewardsTest, ChangesCountOrderAndCostNotHowItIsWritten)
{
    const QList<api::RewardItem> items{rewardItemOf("m1", 10), rewardItemOf("m2", 20)};
    EXPECT_FALSE(rewardsChanged(rewardRowsFrom(items), items));
    // Costs are compared as numbers, so 10.0 equals the stored 10 and the leading space is
    // ignored.
    EXPECT_FALSE(rewardsChanged({rewardRowOf("10.0", "m1"), rewardRowOf(" 20", "m2")}, items));
    EXPECT_TRUE(rewardsChanged({rewardRowOf("20", "m2"), rewardRowOf("10", "m1")}, items));
    EXPECT_TRUE(rewardsChanged({rewardRowOf("11", "m1"), rewardRowOf("20", "m2")}, items));
    // An empty cost matches no stored number, so it counts as a change.
    EXPECT_TRUE(rewardsChanged({rewardRowOf("", "m1"), rewardRowOf("20", "m2")}, items));
    EXPECT_TRUE(rewardsChanged({}, items));

    api::EarningItem a;
    a.menuItemId = QStringLiteral("a");
    api::EarningItem b;
    b.menuItemId = QStringLiteral("b");
    // Earning items are compared without regard to order, unlike rewards; only the dropped item
    // below is a change.
    const QList<EarningRow> reordered{{QStringLiteral("b"), {}}, {QStringLiteral("a"), {}}};
    EXPECT_FALSE(earningChanged(reordered, {a, b}));
    EXPECT_TRUE(earningChanged({{QStringLiteral("a"), {}}}, {a, b}));
}

TEST(LoyaltyRewardsTest, TheBodiesCarryTheScopeTheModeAndEachItemOnce)
{
    const api::PutRewardItems rewards
        = rewardsToWire(std::nullopt, {rewardRowOf(" 25.0 ", "m1")}, QStringLiteral("visits"));
    EXPECT_FALSE(rewards.branchId);
    ASSERT_EQ(rewards.items.size(), 1);
    // The text 25.0 goes out as the number 25, and the mode becomes the currency of the cost.
    EXPECT_EQ(rewards.items[0].costAmount, 25);
    EXPECT_EQ(rewards.items[0].costCurrency, QStringLiteral("visits"));
    EXPECT_TRUE(rewardsToWire(QStringLiteral("b1"), {}, QStringLiteral("points")).items.isEmpty());

    // The second a is dropped and the first keeps its place, so a, b, a is sent as a, b.
    const api::PutEarningItems earning = earningToWire(
        QStringLiteral("b1"),
        {{QStringLiteral("a"), {}}, {QStringLiteral("b"), {}}, {QStringLiteral("a"), {}}});
    EXPECT_EQ(earning.branchId, QStringLiteral("b1"));
    EXPECT_EQ(earning.menuItemIds, (QList<QString>{QStringLiteral("a"), QStringLiteral("b")}));
}

} // namespace
} // namespace velto::settings
