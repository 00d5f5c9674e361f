#include "state/blocks/delivery_channels.h"
#include "state/blocks/delivery_report.h"

#include "state/testing/time_port.h"

#include <gtest/gtest.h>

using namespace velto::state;

namespace {

class DeliveryChannelsTest : public ::testing::Test
{
protected:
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
    report.totalRevenue = 10'000;
    report.channels = {{0, 0, "in_mall", 0, 0, 0, 0}, {0, 2, "drone", 500, 0, 4, 10'000}};
    const auto view = deliveryChannelsView(report, false, format, t);
    ASSERT_EQ(view.cards.size(), 2u);
    const auto &mall = view.cards[0];
    EXPECT_EQ(mall.key, "delivery-channel-in_mall");
    EXPECT_EQ(mall.label, "In mall");
    EXPECT_EQ(mall.share, "0%");
    EXPECT_EQ(mall.barValue, 200);
    EXPECT_EQ(mall.barMaximum, 10'000);
    EXPECT_FALSE(mall.cancelledPill.has_value());
    const auto &drone = view.cards[1];
    // An unknown channel reads as words, never as its id.
    EXPECT_EQ(drone.label, "Other channel");
    EXPECT_EQ(drone.icon, "store");
    EXPECT_EQ(drone.share, "100%");
    EXPECT_EQ(drone.revenue, "EGP 100.00");
    EXPECT_EQ(drone.cancelledPill, ltr("2") + " cancelled");
    DeliverySalesReport more;
    more.channels = {{0, 0, "umbrella", 0, 0, 0, 0}, {0, 0, "pickup", 0, 0, 0, 0}};
    const auto named = deliveryChannelsView(more, false, format, t);
    ASSERT_EQ(named.cards.size(), 2u);
    EXPECT_EQ(named.cards[0].label, "Umbrella");
    EXPECT_EQ(named.cards[1].label, "Pickup");
    EXPECT_EQ(deliveryCardsPerRow(640), 2);
    EXPECT_EQ(deliveryCardsPerRow(639), 1);
}

// Goods revenue the service leaves out is revenue less fees; one it sends is kept as sent.
TEST(DeliverySalesOfTest, GoodsRevenueFallsBackToRevenueLessFees)
{
    velto::api::DeliverySalesReport report;
    report.totalRevenue = 10000;
    report.totalDeliveryFees = 1500;
    report.totalOrders = 4;
    velto::api::DeliveryChannelSales sent;
    sent.channel = QStringLiteral("talabat");
    sent.revenue = 6000;
    sent.deliveryFees = 1000;
    sent.goodsRevenue = 4800;
    velto::api::DeliveryChannelSales left;
    left.channel = QStringLiteral("own");
    left.revenue = 4000;
    left.deliveryFees = 500;
    report.channels = {sent, left};

    const DeliverySalesReport block = deliverySalesOf(report);
    EXPECT_EQ(block.totalGoodsRevenue, 8500);
    EXPECT_EQ(block.totalOrders, 4);
    ASSERT_EQ(block.channels.size(), 2);
    EXPECT_EQ(block.channels[0].goodsRevenue, 4800);
    EXPECT_EQ(block.channels[1].goodsRevenue, 3500);
    EXPECT_EQ(block.channels[1].channel, QStringLiteral("own"));

    report.totalGoodsRevenue = 9000;
    EXPECT_EQ(deliverySalesOf(report).totalGoodsRevenue, 9000);
}

} // namespace
