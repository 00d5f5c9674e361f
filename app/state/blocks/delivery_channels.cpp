/*
 * Turns a delivery sales report into ready-to-draw values: four headline figures and a card per
 * channel up to a limit. The figures are made in every case, while loading stops before the cards
 * and asks for placeholders instead. Money on the cards is already formatted text; the figures and
 * bars keep raw numbers.
 */
#include "state/blocks/delivery_channels.h"

namespace velto::state {

DeliveryChannelsView deliveryChannelsView(const std::optional<DeliverySalesReport> &report,
                                          bool loading, const DashFormat &format,
                                          const Translator &t)
{
    // Stands in for an absent report, so the figures read zero and no cards follow. It must
    // outlive data, which refers to it.
    const DeliverySalesReport empty;
    const auto &data = report ? *report : empty;
    DeliveryChannelsView view;
    view.figures = {
        {"rev", t("delivery.revenue"), data.totalRevenue.value(), DeliveryFigureFormat::Money,
         "coins", loading},
        {"orders", t("delivery.deliveredOrders"), data.totalOrders, DeliveryFigureFormat::Number,
         "receipt", loading},
        {"avg", t("dashboard.avgTicket"), data.avgOrderValue.value(), DeliveryFigureFormat::Money,
         "trending-up", loading},
        {"fees", t("delivery.fees"), data.totalDeliveryFees.value(), DeliveryFigureFormat::Money,
         "truck", loading},
    };
    if (loading) {
        view.placeholderCards = 2;
        return view;
    }
    // Starting at 1 keeps the bar's maximum above zero when no channel has revenue. The peak
    // covers all channels, including those past the card limit.
    qint64 peak = 1;
    for (const auto &channel : data.channels)
        peak = std::max<qint64>(peak, channel.revenue.value());
    // With 15 channels, 12 cards are made and the text tells of the other 3.
    const qsizetype shown = std::min(data.channels.size(), kDeliveryCardsAtMost);
    if (shown < data.channels.size()) {
        view.moreText = moreRowsText(format, t, data.channels.size() - shown);
    }
    for (qsizetype index = 0; index < shown; ++index) {
        const auto &channel = data.channels[index];
        DeliveryChannelCard card;
        card.key = QStringLiteral("delivery-channel-") + channel.channel;
        // The id picks the label and icon; the texts come from the translator.
        if (channel.channel == QLatin1String("in_mall")) {
            card.label = t(QStringLiteral("delivery.inMall"));
            card.icon = QStringLiteral("store");
        } else if (channel.channel == QLatin1String("outside")) {
            card.label = t(QStringLiteral("delivery.outside"));
            card.icon = QStringLiteral("bike");
        } else if (channel.channel == QLatin1String("umbrella")) {
            card.label = t(QStringLiteral("delivery.umbrella"));
            card.icon = QStringLiteral("umbrella");
        } else if (channel.channel == QLatin1String("pickup")) {
            card.label = t(QStringLiteral("delivery.pickup"));
            card.icon = QStringLiteral("shopping-bag");
        } else {
            // A channel this build does not know yet still reads as words, never as its id.
            card.label = t(QStringLiteral("delivery.otherChannel"));
            card.icon = QStringLiteral("store");
        }
        // The share is taken of the total but the bar of the strongest channel: with revenues of
        // 60000 and 40000, the second has 40000 of 100000 as its share and a bar of 40000 out of
        // 60000.
        card.share = format.fmtShare(channel.revenue, data.totalRevenue);
        card.revenue = format.fmtMoney(channel.revenue);
        card.revenueCompact = format.fmtMoneyCompact(channel.revenue);
        card.barLabel = t(QStringLiteral("delivery.revenueShare"));
        // With a peak of 60000 the shortest bar is 60000 * 2 / 100 = 1200, so a channel that
        // earned 500 draws 1200 while its texts keep the true amount.
        card.barMaximum = peak;
        // Every channel shows at least a sliver of 2 % of the strongest.
        card.barValue = std::max<qint64>(channel.revenue.value(), peak * 2 / 100);
        card.ordersText = t(QStringLiteral("delivery.deliveredOrders")) + QLatin1Char(' ')
                          + ltr(format.fmtNumber(double(channel.orders)));
        card.feesText = t(QStringLiteral("delivery.fees")) + QLatin1Char(' ')
                        + format.fmtMoney(channel.deliveryFees);
        // With no cancelled orders the pill stays unset, not "0".
        if (channel.cancelledOrders > 0)
            card.cancelledPill = ltr(QString::number(channel.cancelledOrders)) + QLatin1Char(' ')
                                 + t(QStringLiteral("delivery.cancelled"));
        view.cards.push_back(std::move(card));
    }
    return view;
}

int deliveryCardsPerRow(int availableWidth)
{
    // A width of 639 gives one card per row, 640 gives two.
    return availableWidth >= 640 ? 2 : 1;
}

} // namespace velto::state
