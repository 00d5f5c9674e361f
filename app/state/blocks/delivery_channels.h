// The delivery channels block: headline figures of delivery sales and one card per channel, as
// the values the kit's strip and cards draw. Money in piastres through DashFormat.
#pragma once

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace velto::state {

// The fields of the delivery sales report and its channels that the block reads.
struct DeliveryChannelSales
{
    Piastres avgOrderValue;
    qint64 cancelledOrders = 0;
    QString channel;
    Piastres deliveryFees;
    Piastres goodsRevenue;
    qint64 orders = 0;
    Piastres revenue;
};

struct DeliverySalesReport
{
    Piastres avgOrderValue;
    qint64 cancelledOrders = 0;
    QList<DeliveryChannelSales> channels;
    Piastres totalDeliveryFees;
    Piastres totalGoodsRevenue;
    qint64 totalOrders = 0;
    Piastres totalRevenue;
};

enum class DeliveryFigureFormat { Money, Number };

struct DeliveryFigure
{
    QString id;
    QString label;
    qint64 value = 0;
    DeliveryFigureFormat format = DeliveryFigureFormat::Money;
    QString icon;
    bool loading = false;
};

struct DeliveryChannelCard
{
    QString key;
    QString icon;
    QString label;
    QString share;
    QString revenue;
    QString revenueCompact;
    QString barLabel;
    qint64 barValue = 0;
    qint64 barMaximum = 1;
    QString ordersText;
    QString feesText;
    std::optional<QString> cancelledPill;
};

// The channel cards a view makes at most; an answer with more tells the rest in one line.
inline constexpr qsizetype kDeliveryCardsAtMost = 12;

struct DeliveryChannelsView
{
    std::vector<DeliveryFigure> figures;
    std::vector<DeliveryChannelCard> cards;
    int placeholderCards = 0;
    QString moreText; // "N more" under the cards when the answer had more than they show
};

[[nodiscard]] DeliveryChannelsView
deliveryChannelsView(const std::optional<DeliverySalesReport> &report, bool loading,
                     const DashFormat &format, const Translator &t);
// Cards two to a row at 640 and wider; an odd last card shares its row with an empty slot.
[[nodiscard]] int deliveryCardsPerRow(int availableWidth);

} // namespace velto::state
