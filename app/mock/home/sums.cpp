#include "mock/home/sums.h"

#include "mock/db.h"
#include "mock/response.h"

#include <algorithm>
#include <string_view>

namespace velto::mock::home {

namespace json = boost::json;

namespace {

template<class Sum> void keepFirst(Sum &sum, const FirstSeen &first)
{
    if (first < sum.first)
        sum.first = first;
}

MethodSum &methodOf(std::vector<MethodSum> &methods, const QString &method, const FirstSeen &first)
{
    for (MethodSum &sum : methods) {
        if (sum.method == method) {
            keepFirst(sum, first);
            return sum;
        }
    }
    methods.push_back({method, 0, first});
    return methods.back();
}

ItemSum &itemOf(std::vector<ItemSum> &items, const QString &menuItemId, const QString &sizeKey,
                const QString &name, const FirstSeen &first)
{
    for (ItemSum &sum : items) {
        if (sum.menuItemId == menuItemId && sum.sizeKey == sizeKey) {
            keepFirst(sum, first);
            return sum;
        }
    }
    // Room for a menu's items at once: a day's sums meet most of them.
    if (items.empty())
        items.reserve(64);
    items.push_back({menuItemId, sizeKey, name, 0, 0, first});
    return items.back();
}

ChannelSum &channelOf(std::vector<ChannelSum> &channels, const QString &channel)
{
    for (ChannelSum &sum : channels)
        if (sum.channel == channel)
            return sum;
    channels.push_back({channel});
    return channels.back();
}

} // namespace

void SalesSums::add(const json::object &order, std::size_t position, MockSeed *seed)
{
    ++orders;
    // Texts are compared as stored; only the names the sums keep become QStrings.
    const std::string_view status = mockTextView(order, "status");
    const bool voidedOrder = status == "voided";
    const bool counted = !voidedOrder && status != "refunded";
    if (mockTextView(order, "order_type") == "delivery") {
        const std::string_view channel = mockTextView(order, "delivery_channel");
        ChannelSum &sum
            = channelOf(channels, channel.empty() ? QStringLiteral("outside") : mockText(channel));
        if (!counted || status == "cancelled") {
            ++sum.cancelled;
        } else {
            ++sum.delivered;
            sum.revenue += moneyOf(order, "total_amount");
            sum.fees += moneyOf(order, "delivery_fee");
        }
    }
    if (voidedOrder)
        ++totals.voided;
    if (!counted)
        return;

    ++totals.counted;
    totals.totalAmount += moneyOf(order, "total_amount");
    totals.subtotal += moneyOf(order, "subtotal");
    totals.discount += moneyOf(order, "discount_amount");
    totals.tax += moneyOf(order, "tax_amount");
    totals.serviceCharge += moneyOf(order, "service_charge_amount");
    totals.deliveryFee += moneyOf(order, "delivery_fee");
    const qint64 tip = moneyOf(order, "tip_amount");
    totals.tips += tip;
    bool cash = false;
    if (const json::value *isCash = order.if_contains("tip_is_cash");
        isCash && !isCash->is_null()) {
        cash = isCash->is_bool() && isCash->as_bool();
    } else {
        std::string_view method = mockTextView(order, "tip_payment_method");
        if (method.empty())
            method = mockTextView(order, "payment_method");
        cash = method == "cash";
    }
    if (cash)
        totals.cashTips += tip;

    const json::value *legs = order.if_contains("payment_legs");
    if (legs && legs->is_array() && !legs->as_array().empty()) {
        std::size_t index = 0;
        for (const json::value &leg : legs->as_array()) {
            const FirstSeen first{position, index++};
            if (!leg.is_object())
                continue;
            const std::string_view method = mockTextView(leg.as_object(), "method");
            methodOf(methods, method.empty() ? QStringLiteral("cash") : mockText(method), first)
                .amount
                += moneyOf(leg.as_object(), "amount");
        }
    } else {
        const std::string_view method = mockTextView(order, "payment_method");
        methodOf(methods, method.empty() ? QStringLiteral("cash") : mockText(method), {position, 0})
            .amount
            += moneyOf(order, "total_amount");
    }

    if (!seed)
        return;
    std::size_t index = 0;
    for (const HomeLine &line : linesOf(*seed, rowText(order, "id"))) {
        lineItems += line.quantity;
        addonUnits += line.addonUnits;
        ItemSum &sum
            = itemOf(items, line.menuItemId, line.sizeKey, line.itemName, {position, index++});
        sum.quantity += line.quantity;
        sum.revenue += line.lineTotal;
    }
}

void SalesSums::add(const SalesSums &other)
{
    totals.counted += other.totals.counted;
    totals.voided += other.totals.voided;
    totals.totalAmount += other.totals.totalAmount;
    totals.subtotal += other.totals.subtotal;
    totals.discount += other.totals.discount;
    totals.tax += other.totals.tax;
    totals.serviceCharge += other.totals.serviceCharge;
    totals.deliveryFee += other.totals.deliveryFee;
    totals.tips += other.totals.tips;
    totals.cashTips += other.totals.cashTips;
    lineItems += other.lineItems;
    addonUnits += other.addonUnits;
    orders += other.orders;
    for (const MethodSum &method : other.methods)
        methodOf(methods, method.method, method.first).amount += method.amount;
    for (const ItemSum &item : other.items) {
        ItemSum &sum = itemOf(items, item.menuItemId, item.sizeKey, item.itemName, item.first);
        sum.quantity += item.quantity;
        sum.revenue += item.revenue;
    }
    for (const ChannelSum &channel : other.channels) {
        ChannelSum &sum = channelOf(channels, channel.channel);
        sum.delivered += channel.delivered;
        sum.revenue += channel.revenue;
        sum.fees += channel.fees;
        sum.cancelled += channel.cancelled;
    }
}

void SalesSums::sortByFirstSeen()
{
    std::sort(methods.begin(), methods.end(),
              [](const MethodSum &a, const MethodSum &b) { return a.first < b.first; });
    std::sort(items.begin(), items.end(),
              [](const ItemSum &a, const ItemSum &b) { return a.first < b.first; });
}

SalesSums salesSums(const MockRows &orders, MockSeed *seed)
{
    SalesSums sums;
    for (std::size_t i = 0; i < orders.size(); ++i)
        sums.add(*orders[i], i, seed);
    return sums;
}

json::object methodsJson(const SalesSums &sums)
{
    json::object map;
    for (const MethodSum &method : sums.methods)
        map[method.method.toStdString()] = method.amount;
    return map;
}

} // namespace velto::mock::home
