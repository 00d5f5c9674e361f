/*
 * Folds orders one at a time into running sums, and folds finished sums into one another, so that
 * a report over several days can be put together from parts. Each order is read in a single pass
 * over its keys and then feeds the channel, service, method and item groups, which small helpers
 * find or append. Methods and items carry the earliest place they were met, and sorting by it
 * restores the order of one walk, provided the positions passed in come from one common table. The
 * helpers return references into vectors, so each is used before the next group is appended.
 */
#include "mock/home/sums.h"

#include "mock/db.h"
#include "mock/response.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace velto::mock::home {

namespace json = boost::json;

namespace {

// Pairs compare by table position first and by leg or line second, so {2, 5} replaces {3, 1}.
// Keeping the smaller one gives the same place whichever set is added first.
template<class Sum> void keepFirst(Sum &sum, const FirstSeen &first)
{
    if (first < sum.first)
        sum.first = first;
}

// Scans for the method and, if it is new, appends it with an amount of 0 for the caller to add to.
// The reference points into the vector and does not survive another append.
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

// The cast matters where char is signed: a UTF-8 byte such as 0xD9 would be negative there and
// pass as being below 0x80.
bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; });
}

// The method as stored ("cash" when empty): an ASCII name already met is found without making a
// QString of it, as every order names one.
MethodSum &methodOf(std::vector<MethodSum> &methods, std::string_view method,
                    const FirstSeen &first)
{
    if (method.empty())
        method = "cash";
    if (!isAscii(method))
        return methodOf(methods, mockText(method), first);
    // Reading the bytes as Latin-1 is right only because they are all below 0x80, where Latin-1
    // and UTF-8 agree. The comparison then needs no conversion.
    const QLatin1StringView name(method.data(), qsizetype(method.size()));
    for (MethodSum &sum : methods) {
        if (sum.method == name) {
            keepFirst(sum, first);
            return sum;
        }
    }
    methods.push_back({QString(name), 0, first});
    return methods.back();
}

// An order's id as the seed's index takes it, made in a buffer kept for the thread when it is
// ASCII, as seed ids are: one allocation less per order.
const QString &orderIdOf(std::string_view id)
{
    // The returned reference is to this one buffer, which the next call on the same thread
    // overwrites. An id that is needed for longer has to be copied.
    thread_local QString buffer;
    if (!isAscii(id)) {
        buffer = mockText(id);
        return buffer;
    }
    buffer.resize(qsizetype(id.size()));
    QChar *out = buffer.data();
    for (char c : id)
        *out++ = QLatin1Char(c);
    return buffer;
}

ChannelSum &channelOf(std::vector<ChannelSum> &channels, const QString &channel)
{
    for (ChannelSum &sum : channels)
        if (sum.channel == channel)
            return sum;
    channels.push_back({channel});
    return channels.back();
}

ServiceSum &serviceOf(std::vector<ServiceSum> &services, const QString &orderType)
{
    for (ServiceSum &sum : services)
        if (sum.orderType == orderType)
            return sum;
    services.push_back({orderType});
    return services.back();
}

std::string_view textOf(const json::value *value)
{
    if (!value || !value->is_string())
        return {};
    const json::string &text = value->get_string();
    return {text.data(), text.size()};
}

// Whether a key of the order is the name: most keys differ in their first letter, which is
// compared before the rest.
template<std::size_t N> bool is(std::string_view key, const char (&name)[N])
{
    // N counts the literal's closing zero, so "id" has N = 3 and matches keys of 2 characters. The
    // size is tested first, which keeps front() and memcmp inside the key.
    return key.size() == N - 1 && key.front() == name[0]
           && std::memcmp(key.data(), name, N - 1) == 0;
}

// The fields of an order the sums read, taken in one walk over its keys instead of a lookup
// each: the daily sums read every field of thousands of orders. Keys are unique in an object.
struct OrderFields
{
    const json::value *id = nullptr;
    const json::value *status = nullptr;
    const json::value *orderType = nullptr;
    const json::value *deliveryChannel = nullptr;
    const json::value *totalAmount = nullptr;
    const json::value *subtotal = nullptr;
    const json::value *discount = nullptr;
    const json::value *tax = nullptr;
    const json::value *serviceCharge = nullptr;
    const json::value *serviceChargeWaived = nullptr;
    const json::value *deliveryFee = nullptr;
    const json::value *tip = nullptr;
    const json::value *tipIsCash = nullptr;
    const json::value *tipMethod = nullptr;
    const json::value *paymentMethod = nullptr;
    const json::value *legs = nullptr;

    explicit OrderFields(const json::object &order)
    {
        for (const json::key_value_pair &field : order) {
            const std::string_view key = field.key();
            const json::value *value = &field.value();
            // The length picks the few names worth comparing: a key of 10 characters is tested
            // against three names, one of 7 against none. A new field has to go under the case of
            // its exact length, or it is never found and its pointer stays null.
            switch (key.size()) {
            case 2:
                if (is(key, "id"))
                    id = value;
                break;
            case 6:
                if (is(key, "status"))
                    status = value;
                break;
            case 8:
                if (is(key, "subtotal"))
                    subtotal = value;
                break;
            case 10:
                if (is(key, "order_type"))
                    orderType = value;
                else if (is(key, "tax_amount"))
                    tax = value;
                else if (is(key, "tip_amount"))
                    tip = value;
                break;
            case 11:
                if (is(key, "tip_is_cash"))
                    tipIsCash = value;
                break;
            case 12:
                if (is(key, "total_amount"))
                    totalAmount = value;
                else if (is(key, "delivery_fee"))
                    deliveryFee = value;
                else if (is(key, "payment_legs"))
                    legs = value;
                break;
            case 14:
                if (is(key, "payment_method"))
                    paymentMethod = value;
                break;
            case 15:
                if (is(key, "discount_amount"))
                    discount = value;
                break;
            case 16:
                if (is(key, "delivery_channel"))
                    deliveryChannel = value;
                break;
            case 18:
                if (is(key, "tip_payment_method"))
                    tipMethod = value;
                break;
            case 21:
                if (is(key, "service_charge_amount"))
                    serviceCharge = value;
                break;
            case 28:
                if (is(key, "service_charge_waived_amount"))
                    serviceChargeWaived = value;
                break;
            default:
                break;
            }
        }
    }
};

} // namespace

// Delivery channels take voided and refunded orders too; after them only counted orders go on to
// the totals, services, methods and items. The position has to be the order's place in the table
// shared by all sets that will be added together, or sorting mixes up the order.
void SalesSums::add(const json::object &order, std::size_t position, const OrderLines *lines)
{
    ++orders;
    const OrderFields fields(order);
    // Texts are compared as stored; only the names the sums keep become QStrings.
    const std::string_view status = textOf(fields.status);
    const bool voidedOrder = status == "voided";
    const bool counted = !voidedOrder && status != "refunded";
    const qint64 totalAmount = mockIntOf(fields.totalAmount);
    const qint64 deliveryFee = mockIntOf(fields.deliveryFee);
    if (textOf(fields.orderType) == "delivery") {
        const std::string_view channel = textOf(fields.deliveryChannel);
        ChannelSum &sum
            = channelOf(channels, channel.empty() ? QStringLiteral("outside") : mockText(channel));
        if (!counted || status == "cancelled") {
            ++sum.cancelled;
        } else {
            ++sum.delivered;
            sum.revenue += totalAmount;
            sum.fees += deliveryFee;
        }
    }
    // A refunded order leaves here without raising either count, so counted and voided together
    // can come to less than orders.
    if (voidedOrder)
        ++totals.voided;
    if (!counted)
        return;

    ++totals.counted;
    totals.totalAmount += totalAmount;
    ServiceSum &service = serviceOf(services, mockText(textOf(fields.orderType)));
    ++service.orders;
    service.revenue += totalAmount;
    totals.subtotal += mockIntOf(fields.subtotal);
    totals.discount += mockIntOf(fields.discount);
    totals.tax += mockIntOf(fields.tax);
    totals.serviceCharge += mockIntOf(fields.serviceCharge);
    if (fields.serviceChargeWaived) {
        totals.serviceChargeWaived += mockIntOf(fields.serviceChargeWaived);
        ++totals.serviceChargeWaivers;
    }
    totals.deliveryFee += deliveryFee;
    const qint64 tip = mockIntOf(fields.tip);
    totals.tips += tip;
    bool cash = false;
    // A "tip_is_cash" that is present and not null settles the matter, and just the boolean true
    // means cash: a number or a text there does not. Otherwise the tip's own method decides, and
    // the order's payment method when the tip names none.
    if (fields.tipIsCash && !fields.tipIsCash->is_null()) {
        cash = fields.tipIsCash->is_bool() && fields.tipIsCash->as_bool();
    } else {
        std::string_view method = textOf(fields.tipMethod);
        if (method.empty())
            method = textOf(fields.paymentMethod);
        cash = method == "cash";
    }
    if (cash)
        totals.cashTips += tip;

    const json::value *legs = fields.legs;
    // With legs, the methods take the legs' amounts and not the order's total, so they need not
    // add up to totalAmount. An empty array falls back to the single payment method.
    if (legs && legs->is_array() && !legs->as_array().empty()) {
        std::size_t index = 0;
        for (const json::value &leg : legs->as_array()) {
            // The index moves on before the object test, so a skipped entry still takes a number:
            // in card, junk, cash the cash leg is leg 2.
            const FirstSeen first{position, index++};
            if (!leg.is_object())
                continue;
            const std::string_view method = mockTextView(leg.as_object(), "method");
            methodOf(methods, method, first).amount += moneyOf(leg.as_object(), "amount");
        }
    } else {
        const std::string_view method = textOf(fields.paymentMethod);
        methodOf(methods, method, {position, 0}).amount += totalAmount;
    }

    if (!lines)
        return;
    static const QString noId;
    // Bound, not copied: a copy would share the buffer and the next order's id would allocate.
    const QString &id = fields.id && fields.id->is_string() ? orderIdOf(textOf(fields.id)) : noId;
    std::size_t index = 0;
    lines->visit(id, [&](const HomeLine &line) {
        lineItems += line.quantity;
        addonUnits += line.addonUnits;
        // Two lines of the same item and size in one order meet in one sum, which keeps the index
        // of the first of them.
        ItemSum &sum = itemOf(line.menuItemId, line.sizeKey, line.itemName, {position, index++});
        sum.quantity += line.quantity;
        sum.revenue += line.lineTotal;
    });
}

// Fields are added one by one, so a new one in the totals or the sums needs its line here too, or
// it is lost when sets are put together. Groups new to this set go to the end; sortByFirstSeen
// belongs after the last add.
void SalesSums::add(const SalesSums &other)
{
    totals.counted += other.totals.counted;
    totals.voided += other.totals.voided;
    totals.totalAmount += other.totals.totalAmount;
    totals.subtotal += other.totals.subtotal;
    totals.discount += other.totals.discount;
    totals.tax += other.totals.tax;
    totals.serviceCharge += other.totals.serviceCharge;
    totals.serviceChargeWaived += other.totals.serviceChargeWaived;
    totals.serviceChargeWaivers += other.totals.serviceChargeWaivers;
    totals.deliveryFee += other.totals.deliveryFee;
    totals.tips += other.totals.tips;
    totals.cashTips += other.totals.cashTips;
    lineItems += other.lineItems;
    addonUnits += other.addonUnits;
    orders += other.orders;
    for (const MethodSum &method : other.methods)
        methodOf(methods, method.method, method.first).amount += method.amount;
    for (const ItemSum &item : other.items) {
        ItemSum &sum = itemOf(item.menuItemId, item.sizeKey, item.itemName, item.first);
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
    for (const ServiceSum &service : other.services) {
        ServiceSum &sum = serviceOf(services, service.orderType);
        sum.orders += service.orders;
        sum.revenue += service.revenue;
    }
}

void SalesSums::sortByFirstSeen()
{
    std::sort(methods.begin(), methods.end(),
              [](const MethodSum &a, const MethodSum &b) { return a.first < b.first; });
    std::sort(items.begin(), items.end(),
              [](const ItemSum &a, const ItemSum &b) { return a.first < b.first; });
    // Sorting has moved the items, so each index in the lookup is written anew; with the old ones
    // the next add would credit another item. After compact this fills the emptied lookup.
    for (std::size_t i = 0; i < items.size(); ++i)
        m_itemAt[{items[i].menuItemId, items[i].sizeKey}] = i;
}

void SalesSums::compact()
{
    items.shrink_to_fit();
    methods.shrink_to_fit();
    m_itemAt = {};
}

ItemSum &SalesSums::itemOf(const QString &menuItemId, const QString &sizeKey, const QString &name,
                           const FirstSeen &first)
{
    // Compacted sums look their items up again from the first add on.
    if (m_itemAt.size() != qsizetype(items.size())) {
        // Each key occurs once in items, so a complete lookup has exactly as many entries as there
        // are items. Unequal sizes mean it has to be built from the start.
        m_itemAt.clear();
        m_itemAt.reserve(qsizetype(items.size()));
        for (std::size_t i = 0; i < items.size(); ++i)
            m_itemAt.insert({items[i].menuItemId, items[i].sizeKey}, i);
    }
    std::pair<QString, QString> key{menuItemId, sizeKey};
    if (const auto at = m_itemAt.constFind(key); at != m_itemAt.constEnd()) {
        ItemSum &sum = items[*at];
        keepFirst(sum, first);
        return sum;
    }
    // The size is read before the push, when it is the index the new item is about to take.
    m_itemAt.insert(std::move(key), items.size());
    // Room for a menu's items at once: a day's sums meet most of them.
    if (items.empty())
        items.reserve(64);
    items.push_back({menuItemId, sizeKey, name, 0, 0, first});
    return items.back();
}

// Positions start at 0 in each call, so two results made from different rows overlap in their
// positions. Sets that must merge in table order need their orders added with table positions
// instead.
SalesSums salesSums(const MockRows &orders, const OrderLines *lines)
{
    SalesSums sums;
    for (std::size_t i = 0; i < orders.size(); ++i)
        sums.add(*orders[i], i, lines);
    return sums;
}

// Boost.JSON objects keep insertion order, so the keys follow sums.methods. Sums merged from
// several sets are sorted first if the first-met order matters.
json::object methodsJson(const SalesSums &sums)
{
    json::object map;
    for (const MethodSum &method : sums.methods)
        map[method.method.toStdString()] = method.amount;
    return map;
}

} // namespace velto::mock::home
