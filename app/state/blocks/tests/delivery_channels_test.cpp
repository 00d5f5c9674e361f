/*
 * Checks the view built for the delivery channel cards and the conversion of the service's sales
 * record into the report that view reads. The fixture gives the view tests a fixed language, time
 * zone and string table, so labels, shares and money can be compared as exact text. The conversion
 * test needs none of that and runs as a plain test.
 */
#include "state/blocks/delivery_channels.h"
#include "state/blocks/delivery_report.h"

#include "state/testing/time_port.h"

#include <gtest/gtest.h>

using namespace velto::state;

namespace {

// Builds a channel whose unnamed figures are zero, so channel("umbrella") stands for one with no
// sales at all. The amounts are in piastres.
DeliveryChannelSales channel(const char *name, qint64 cancelled = 0, qint64 fees = 0,
                             qint64 orders = 0, qint64 revenue = 0)
{
    DeliveryChannelSales sales;
    sales.cancelledOrders = cancelled;
    sales.channel = QString::fromLatin1(name);
    sales.deliveryFees = Piastres(fees);
    sales.orders = orders;
    sales.revenue = Piastres(revenue);
    return sales;
}

class DeliveryChannelsTest : public ::testing::Test
{
protected:
    // Declared ahead of format, which is built from it: members are initialised in the order they
    // are declared.
    velto::state::testing::TzTime rules;
    DashFormat format{"en", "Africa/Cairo", rules};
    Translator t{
        std::make_shared<const Strings>(StringTables{{"en",
                                                      {{"delivery.inMall", "In mall"},
                                                       {"delivery.umbrella", "Umbrella"},
                                                       {"delivery.pickup", "Pickup"},
                                                       {"delivery.otherChannel", "Other channel"},
                                                       {"delivery.cancelled", "cancelled"}}}}),
        "en"};
};

TEST_F(DeliveryChannelsTest, MissingOrEmptyReports)
{
    // A missing report still gives four figures and no cards; without loading there are no
    // placeholder cards either.
    const auto missing = deliveryChannelsView(std::nullopt, false, format, t);
    ASSERT_EQ(missing.figures.size(), 4u);
    EXPECT_EQ(missing.figures[0].id, "rev");
    EXPECT_EQ(missing.figures[0].value, 0);
    EXPECT_TRUE(missing.cards.empty());
    EXPECT_EQ(missing.placeholderCards, 0);
    const auto loading = deliveryChannelsView(DeliverySalesReport{}, true, format, t);
    EXPECT_EQ(loading.placeholderCards, 2);
    EXPECT_TRUE(loading.figures[3].loading);
}

TEST_F(DeliveryChannelsTest, ChannelCards)
{
    DeliverySalesReport report;
    report.totalRevenue = Piastres(10'000);
    report.channels = {channel("in_mall"), channel("drone", 2, 500, 4, 10'000)};
    const auto view = deliveryChannelsView(report, false, format, t);
    ASSERT_EQ(view.cards.size(), 2u);
    const auto &mall = view.cards[0];
    EXPECT_EQ(mall.key, "delivery-channel-in_mall");
    EXPECT_EQ(mall.label, "In mall");
    EXPECT_EQ(mall.share, "0%");
    // Revenue is 0 here, yet the bar is 200 of 10'000, a sliver of 2 percent rather than an empty
    // track.
    EXPECT_EQ(mall.barValue, 200);
    EXPECT_EQ(mall.barMaximum, 10'000);
    EXPECT_FALSE(mall.cancelledPill.has_value());
    const auto &drone = view.cards[1];
    // An unknown channel reads as words, never as its id.
    EXPECT_EQ(drone.label, "Other channel");
    EXPECT_EQ(drone.icon, "store");
    // 10'000 piastres of a 10'000 total give the whole share and print as 100 pounds.
    EXPECT_EQ(drone.share, "100%");
    EXPECT_EQ(drone.revenue, "EGP 100.00");
    EXPECT_EQ(drone.cancelledPill, ltr("2") + " cancelled");
    DeliverySalesReport more;
    more.channels = {channel("umbrella"), channel("pickup")};
    const auto named = deliveryChannelsView(more, false, format, t);
    ASSERT_EQ(named.cards.size(), 2u);
    EXPECT_EQ(named.cards[0].label, "Umbrella");
    EXPECT_EQ(named.cards[1].label, "Pickup");
    // 640 is the narrowest width that still takes two cards in a row.
    EXPECT_EQ(deliveryCardsPerRow(640), 2);
    EXPECT_EQ(deliveryCardsPerRow(639), 1);
}

// Goods revenue the service leaves out is revenue less fees; one it sends is kept as sent.
TEST(DeliverySalesOfTest, GoodsRevenueFallsBackToRevenueLessFees)
{
    velto::api::DeliverySalesReport report;
    report.totalRevenue = Piastres(10000);
    report.totalDeliveryFees = Piastres(1500);
    report.totalOrders = 4;
    velto::api::DeliveryChannelSales sent;
    sent.channel = QStringLiteral("talabat");
    sent.revenue = Piastres(6000);
    sent.deliveryFees = Piastres(1000);
    // Not 6000 less 1000, which is 5000, so a conversion that recomputed a sent value would fail
    // below.
    sent.goodsRevenue = Piastres(4800);
    velto::api::DeliveryChannelSales left;
    left.channel = QStringLiteral("own");
    left.revenue = Piastres(4000);
    left.deliveryFees = Piastres(500);
    report.channels = {sent, left};

    const DeliverySalesReport block = deliverySalesOf(report);
    // 10000 less 1500, from the report's own totals; adding up the channels would give 4800 + 3500
    // = 8300.
    EXPECT_EQ(block.totalGoodsRevenue, Piastres(8500));
    EXPECT_EQ(block.totalOrders, 4);
    ASSERT_EQ(block.channels.size(), 2);
    EXPECT_EQ(block.channels[0].goodsRevenue, Piastres(4800));
    EXPECT_EQ(block.channels[1].goodsRevenue, Piastres(3500));
    EXPECT_EQ(block.channels[1].channel, QStringLiteral("own"));

    report.totalGoodsRevenue = Piastres(9000);
    EXPECT_EQ(deliverySalesOf(report).totalGoodsRevenue, Piastres(9000));
}

} // namespace
