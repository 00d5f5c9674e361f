/*
 * Reads order rows and turns their sums into the JSON answers of the sales, comparison, timeseries
 * and delivery reports. Small readers take text, money and instants out of a row, and the window
 * and period helpers decide which orders belong where. The report builders take sums that are
 * already added up and only group, sort and format them; the delivery sums are the exception,
 * walked here from their own table. The seed catalogue supplies categories and translated names,
 * looked up by menu item id.
 */
#include "mock/home/sales.h"

#include "mock/home/sums.h"

#include "mock/clock.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_tables.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace velto::mock::home {

namespace json = boost::json;

namespace {

// The pointer leads into the row and holds only while the row is unchanged. A missing key gives
// nullptr, whereas a key holding JSON null gives a pointer to that null.
const json::value *field(const json::object &row, std::string_view key)
{
    const auto found = row.find(key);
    return found == row.end() ? nullptr : &found->value();
}

// Both ends are included and an absent bound leaves its side open: from 100 to 200 takes 100 and
// 200 but not 201.
bool inWindow(qint64 at, Bound from, Bound to)
{
    return (!from || at >= *from) && (!to || at <= *to);
}

bool contains(const std::vector<QString> &ids, const QString &id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Maps each menu item id to its position in seed::items(). Built once on first use, which the
// language makes thread-safe for a local static, and only read afterwards.
const QHash<QString, std::size_t> &itemsById()
{
    static const QHash<QString, std::size_t> items = [] {
        QHash<QString, std::size_t> out;
        const auto all = seed::items();
        for (std::size_t i = 0; i < all.size(); ++i)
            out.insert(MockSeed::menuItemId(seedText(all[i].key)), i);
        return out;
    }();
    return items;
}

std::optional<QString> categoryIdOf(const QString &menuItemId)
{
    const auto index = seedItemIndex(menuItemId);
    if (!index)
        return std::nullopt;
    return MockSeed::categoryId(seedText(seed::items()[*index].category));
}

// The seed holds keys rather than ids, so each category's id is derived again and compared. Gives
// nullptr for an id outside the seed.
const seed::SeedCategory *categoryById(const QString &categoryId)
{
    for (const auto &category : seed::categories())
        if (MockSeed::categoryId(seedText(category.key)) == categoryId)
            return &category;
    return nullptr;
}

// The plain name comes from the caller, the translations from the seed by id, so an item outside
// the seed keeps its name but has an empty translations object.
json::object itemSalesJson(const QString &id, const QString &name, qint64 quantity, qint64 revenue)
{
    json::object item;
    item["item_name"] = jsonString(name);
    item["item_name_translations"] = homeItemNames(id);
    item["menu_item_id"] = jsonString(id);
    item["quantity_sold"] = quantity;
    item["revenue"] = revenue;
    return item;
}

} // namespace

// A missing key, a null and a value of another type all read as an empty string, so callers test
// isEmpty() and can't tell these apart.
QString rowText(const json::object &row, std::string_view key)
{
    const json::value *value = field(row, key);
    return value && value->is_string()
               ? QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size()))
               : QString();
}

qint64 moneyOf(const json::object &row, std::string_view key)
{
    return mockIntOf(field(row, key));
}

// An order without a status counts, since an empty text equals neither of the two excluded ones.
bool isCounted(const json::object &order)
{
    const QString status = rowText(order, "status");
    return status != QLatin1String("voided") && status != QLatin1String("refunded");
}

// Tries the service's own timestamp form first, which needs neither a lock nor a QString. Other
// texts go through the general parser, with the result remembered by text. Gives nullopt for a
// missing or unreadable instant.
std::optional<qint64> createdAtOf(const json::object &row)
{
    const json::value *value = field(row, "created_at");
    if (value && value->is_string()) {
        const json::string &raw = value->get_string();
        if (const auto fast = ownFormIsoMillis(std::string_view(raw.data(), raw.size())))
            return fast;
    }
    // Parsing the same text again and again is what a report over thousands of orders costs most.
    // The rollups are made on several threads at once.
    static std::mutex mutex;
    // Failures are remembered too, as nullopt, so an unreadable text is parsed once and not on
    // every report. Every access must hold the mutex.
    static QHash<QString, std::optional<qint64>> memory;
    const QString text = rowText(row, "created_at");
    if (text.isEmpty())
        return std::nullopt;
    const std::lock_guard lock(mutex);
    const auto found = memory.constFind(text);
    if (found != memory.constEnd())
        return *found;
    // Bounds the memory by dropping it whole; a forgotten text just costs another parse.
    if (memory.size() > 500000)
        memory.clear();
    const auto parsed = parseIsoMillis(text);
    memory.insert(text, parsed);
    return parsed;
}

// Keeps the table's order, which matters to callers that go by first sale. With no branch ids
// nothing matches, so the result is empty.
std::vector<MockHeldRow> ordersIn(MockDb &db, const std::vector<QString> &branchIds, Bound from,
                                  Bound to)
{
    // Converted once up front, so the comparison inside the loop needs no conversion per order.
    std::vector<std::string> wanted;
    for (const QString &id : branchIds)
        wanted.push_back(id.toStdString());
    std::vector<MockHeldRow> out;
    for (const MockHeldRow &held : db.table(QStringLiteral("orders")).heldRows()) {
        if (std::find(wanted.begin(), wanted.end(), held.text("branch_id")) == wanted.end())
            continue;
        // The row is read whole only when its instant is not in the service's own form.
        std::optional<qint64> at = ownFormIsoMillis(held.text("created_at"));
        if (!at)
            held.read([&](const json::object &row) { at = createdAtOf(row); });
        // An order with no readable instant can't be placed in a bounded window and is left out,
        // but a window open on both sides still takes it.
        if ((from || to) && !at)
            continue;
        if (at && !inWindow(*at, from, to))
            continue;
        out.push_back(held);
    }
    return out;
}

// The window of equal length that ends where this one starts, with now standing in for an open
// end. From 1000 to 1600 gives 400 to 1000. Without a start there is no length to go back by, so
// there is none.
std::optional<std::pair<qint64, qint64>> previousWindow(Bound from, Bound to, qint64 nowMs)
{
    if (!from)
        return std::nullopt;
    const qint64 end = to.value_or(nowMs);
    // An empty or reversed window has no predecessor; an open one that starts after now ends up
    // here as well.
    if (end <= *from)
        return std::nullopt;
    return std::make_pair(*from - (end - *from), *from);
}

std::optional<std::size_t> seedItemIndex(const QString &menuItemId)
{
    const auto &items = itemsById();
    const auto found = items.constFind(menuItemId);
    if (found == items.constEnd())
        return std::nullopt;
    return *found;
}

// An item with fewer than two sizes has the fixed key whatever its label, and sizeIndex is then
// not read. Otherwise both indexes must be in range, as neither is checked.
QString sizeKeyOf(std::size_t itemIndex, std::size_t sizeIndex)
{
    const auto &item = seed::items()[itemIndex];
    if (item.sizes.size() < 2)
        return QStringLiteral("one_size");
    return seedText(item.sizes[sizeIndex].label);
}

json::object homeItemNames(const QString &menuItemId)
{
    const auto index = seedItemIndex(menuItemId);
    if (!index)
        return {};
    const auto &item = seed::items()[*index];
    return MockSeed::tr(seedText(item.name), seedText(item.nameAr));
}

// An open bound becomes JSON null, so the key stays in the report.
json::value instantJson(Bound instant)
{
    if (!instant)
        return nullptr;
    return jsonString(isoMillis(*instant));
}

// Folds the sums per size into items, ranks them, then builds the top list and the category groups
// from that one ranking. The ids in excluded must be lower case, because the item's id is lowered
// before the lookup. A limit of zero or less gives an empty top list.
json::object branchSalesReport(const QString &branchId, const QString &branchName, Bound from,
                               const SalesSums &sums, Bound to, qint64 limit,
                               const QSet<QString> &excluded)
{
    const SalesTotals &totals = sums.totals;
    struct Item
    {
        QString id;
        QString name;
        qint64 quantity = 0;
        qint64 revenue = 0;
        QString categoryId;
    };
    // Per item over its sizes, in the order the item was first sold.
    std::vector<Item> items;
    // Finds an item's entry again when another of its sizes turns up: 3 small and 2 large become
    // one entry of 5, at the place of the size met first.
    QHash<QString, std::size_t> position;
    qint64 lineItems = sums.lineItems;
    for (const ItemSum &sum : sums.items) {
        // An excluded item's lines leave the line count only: the items sold figure is what the
        // exclusion is for, and every list still shows the item.
        if (!excluded.isEmpty() && excluded.contains(sum.menuItemId.toLower()))
            lineItems -= sum.quantity;
        auto found = position.constFind(sum.menuItemId);
        std::size_t at;
        if (found == position.constEnd()) {
            at = items.size();
            position.insert(sum.menuItemId, at);
            // An item outside the seed gets an empty category id, which later collects such items
            // in one group.
            items.push_back(
                {sum.menuItemId, {}, 0, 0, categoryIdOf(sum.menuItemId).value_or(QString())});
        } else {
            at = *found;
        }
        items[at].quantity += sum.quantity;
        items[at].revenue += sum.revenue;
        // The last size met decides the name shown.
        items[at].name = sum.itemName;
    }
    // Most sold first, then the higher revenue, then by name.
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        if (a.quantity != b.quantity)
            return a.quantity > b.quantity;
        if (a.revenue != b.revenue)
            return a.revenue > b.revenue;
        return a.name < b.name;
    });

    json::array top;
    for (qint64 i = 0; i < limit && i < qint64(items.size()); ++i)
        top.push_back(
            itemSalesJson(items[i].id, items[i].name, items[i].quantity, items[i].revenue));

    // The map would order categories by id, so the order in which they are first met is kept
    // beside it. The groups point into items, which must not grow or be sorted from here on.
    std::vector<QString> groupOrder;
    std::map<QString, std::vector<const Item *>> groups;
    for (const Item &item : items) {
        auto &group = groups[item.categoryId];
        // A group is empty only right after the lookup above created it, so each category is noted
        // once.
        if (group.empty())
            groupOrder.push_back(item.categoryId);
        group.push_back(&item);
    }
    // By the category's name; the items of no seed category are "Uncategorized".
    const auto categoryName = [](const QString &categoryId) {
        const seed::SeedCategory *seedCat
            = categoryId.isEmpty() ? nullptr : categoryById(categoryId);
        return seedCat ? seedText(seedCat->name) : QStringLiteral("Uncategorized");
    };
    // Within a category the items keep the overall ranking; only the groups are reordered.
    std::stable_sort(groupOrder.begin(), groupOrder.end(), [&](const QString &a, const QString &b) {
        return categoryName(a) < categoryName(b);
    });
    json::array byCategory;
    for (const QString &categoryId : groupOrder) {
        const auto &group = groups[categoryId];
        json::object category;
        const seed::SeedCategory *seedCat
            = categoryId.isEmpty() ? nullptr : categoryById(categoryId);
        // The id is written only for a seed category, so the uncategorized group has no
        // category_id key at all.
        if (seedCat)
            category["category_id"] = jsonString(categoryId);
        category["category_name"] = jsonString(categoryName(categoryId));
        category["category_name_translations"]
            = seedCat ? MockSeed::tr(seedText(seedCat->name), seedText(seedCat->nameAr))
                      : json::object();
        // Counts distinct items, not units: an item sold 5 times adds 1 here and 5 to
        // quantity_sold.
        category["item_count"] = qint64(group.size());
        json::array list;
        qint64 quantity = 0, revenue = 0;
        for (const Item *item : group) {
            list.push_back(itemSalesJson(item->id, item->name, item->quantity, item->revenue));
            quantity += item->quantity;
            revenue += item->revenue;
        }
        category["items"] = std::move(list);
        category["quantity_sold"] = quantity;
        category["revenue"] = revenue;
        byCategory.push_back(std::move(category));
    }

    json::object report;
    report["branch_id"] = jsonString(branchId);
    report["branch_name"] = jsonString(branchName);
    report["by_category"] = std::move(byCategory);
    report["cash_tips"] = totals.cashTips;
    report["from"] = instantJson(from);
    report["gross_sales"] = totals.totalAmount;
    report["refunded_amount"] = 0;
    report["revenue_by_method"] = methodsJson(sums);
    report["service_charge_waived_amount"] = totals.serviceChargeWaived;
    report["service_charge_waived_count"] = totals.serviceChargeWaivers;
    report["subtotal"] = totals.subtotal;
    report["to"] = instantJson(to);
    report["top_items"] = std::move(top);
    report["total_delivery_fees"] = totals.deliveryFee;
    report["total_discount"] = totals.discount;
    // The only figure the exclusion changes: 10 units with 4 of an excluded item give 6, while
    // revenue and order totals stay whole.
    report["total_line_items"] = lineItems;
    report["total_orders"] = totals.counted;
    report["total_revenue"] = totals.totalAmount;
    report["total_service_charge"] = totals.serviceCharge;
    report["total_tax"] = totals.tax;
    report["total_tips"] = totals.tips;
    report["voided_orders"] = totals.voided;
    return report;
}

// Names the hour, day or month an instant falls in, by the local clock of the zone. 22:30 UTC on 5
// March 2024 at UTC+2 is 00:30 on the 6th, so its daily period is 2024-03-06T00:00:00. Any
// granularity other than hourly and monthly means daily.
QString periodIn(qint64 instantMs, const QString &granularity, const QTimeZone &timeZone)
{
    const QDateTime local
        = QDateTime::fromMSecsSinceEpoch(instantMs, QTimeZone::utc()).toTimeZone(timeZone);
    const QDate date = local.date();
    const QString year = QString::number(date.year());
    // Zero padding keeps names the same width, so that sorting them as text sorts them by time;
    // the period maps depend on it.
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    // The name carries no UTC offset, so when clocks go back the repeated local hour falls into a
    // single period.
    if (granularity == QLatin1String("hourly"))
        return year + u'-' + two(date.month()) + u'-' + two(date.day()) + u'T'
               + two(local.time().hour()) + QStringLiteral(":00:00");
    if (granularity == QLatin1String("monthly"))
        return year + u'-' + two(date.month()) + QStringLiteral("-01T00:00:00");
    return year + u'-' + two(date.month()) + u'-' + two(date.day()) + QStringLiteral("T00:00:00");
}

// An unknown or empty zone name falls back to UTC, so callers get a usable zone in every case.
QTimeZone reportTimeZone(const QString &zone)
{
    QTimeZone timeZone(zone.toUtf8());
    return timeZone.isValid() ? timeZone : QTimeZone::utc();
}

// Looks the zone up on each call; a loop over many orders should resolve it once and call
// periodIn.
QString periodOf(qint64 instantMs, const QString &granularity, const QString &zone)
{
    return periodIn(instantMs, granularity, reportTimeZone(zone));
}

// Walks the orders one by one. Periods exist only where an order fell, so quiet hours or days are
// absent rather than zero.
std::map<QString, SalesSums> salesPeriods(const OrderLines &lines, const MockRows &orders,
                                          const QString &granularity, const QString &zone)
{
    const QTimeZone timeZone = reportTimeZone(zone);
    std::map<QString, SalesSums> periods;
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const auto at = createdAtOf(*orders[i]);
        // Without an instant there is no period to add it to. The position passed below still
        // counts the skipped order, as it is the index in orders.
        if (!at)
            continue;
        periods[periodIn(*at, granularity, timeZone)].add(*orders[i], i, &lines);
    }
    return periods;
}

// The points come out in time order because the map is sorted by period name.
json::array salesTimeseries(const std::map<QString, SalesSums> &periods)
{
    json::array points;
    for (const auto &[period, sums] : periods) {
        json::object point;
        point["addons"] = sums.addonUnits;
        point["discount"] = sums.totals.discount;
        point["line_items"] = sums.lineItems;
        point["orders"] = sums.totals.counted;
        point["period"] = jsonString(period);
        point["refunded"] = 0;
        point["revenue"] = sums.totals.totalAmount;
        point["revenue_by_method"] = methodsJson(sums);
        point["tax"] = sums.totals.tax;
        point["voided"] = sums.totals.voided;
        points.push_back(std::move(point));
    }
    return points;
}

// The branch's own zone wins, then its organisation's, then the default. For all branches, or an
// unknown branch, the organisation passed in decides.
QString scopeZone(MockDb &db, const QString &branchId, const QString &orgId)
{
    MockRow branch;
    if (branchId != kAllBranches)
        branch = db.table(QStringLiteral("branches")).find(branchId);
    QString org = orgId;
    if (branch) {
        const QString own = rowText(*branch, "org_id");
        // The organisation on the branch row takes precedence over the one the caller named.
        if (!own.isEmpty())
            org = own;
    }
    if (branch) {
        const QString zone = rowText(*branch, "timezone");
        if (!zone.isEmpty())
            return zone;
    }
    if (MockRow row = db.table(QStringLiteral("orgs")).find(org)) {
        const QString zone = rowText(*row, "timezone");
        if (!zone.isEmpty())
            return zone;
    }
    return QStringLiteral("Africa/Cairo");
}

json::object branchComparisonRow(const json::object &branchRow, const SalesSums &sums)
{
    const SalesTotals &totals = sums.totals;
    json::object row;
    // Integer division drops the fraction: 1000 over 3 orders gives 333. With no counted orders it
    // is 0 instead of a division by zero.
    row["avg_order_value"] = totals.counted > 0 ? totals.totalAmount / totals.counted : 0;
    row["branch_id"] = jsonString(rowText(branchRow, "id"));
    row["branch_name"] = jsonString(rowText(branchRow, "name"));
    row["cash_tips"] = totals.cashTips;
    row["gross_sales"] = totals.totalAmount;
    row["refunded_amount"] = 0;
    row["revenue_by_method"] = methodsJson(sums);
    row["total_orders"] = totals.counted;
    row["total_revenue"] = totals.totalAmount;
    row["total_tips"] = totals.tips;
    const qint64 all = totals.counted + totals.voided;
    // The share of voided among counted and voided orders together: 2 voided beside 18 counted is
    // 10.0 percent.
    row["void_rate_pct"] = all > 0 ? double(totals.voided) / double(all) * 100.0 : 0.0;
    row["voided_orders"] = totals.voided;
    return row;
}

// Gives nullopt when the table is missing or holds no rows, and an empty list when it has rows but
// none match, so a caller can tell the two apart.
std::optional<std::vector<ChannelSum>>
deliveryTableSums(MockDb &db, const std::vector<QString> &branchIds, Bound from, Bound to)
{
    const QString table = QStringLiteral("delivery_orders");
    if (!db.hasTable(table) || db.table(table).isEmpty())
        return std::nullopt;
    std::vector<ChannelSum> out;
    for (const MockRow &row : db.table(table).rows()) {
        if (!contains(branchIds, rowText(*row, "branch_id")))
            continue;
        const auto at = createdAtOf(*row);
        if ((from || to) && (!at || !inWindow(*at, from, to)))
            continue;
        QString channel = rowText(*row, "channel");
        // A delivery row with no channel is filed under outside, so its money still reaches a
        // channel of the report.
        if (channel.isEmpty())
            channel = QStringLiteral("outside");
        auto sum = std::find_if(out.begin(), out.end(),
                                [&](const ChannelSum &c) { return c.channel == channel; });
        if (sum == out.end())
            sum = out.insert(out.end(), ChannelSum{channel});
        const QString status = rowText(*row, "status");
        // Only delivered orders bring revenue and fees. One in another state, such as still under
        // way, adds nothing, though it may already have created its channel's entry with zeros.
        if (status == QLatin1String("delivered")) {
            ++sum->delivered;
            sum->revenue += moneyOf(*row, "total");
            sum->fees += moneyOf(*row, "delivery_fee");
        } else if (status == QLatin1String("cancelled")) {
            ++sum->cancelled;
        }
    }
    return out;
}

json::object deliverySalesReport(const std::vector<ChannelSum> &sums, Bound from, Bound to)
{
    // All four channels appear in this order even when nothing was sold on them, and the totals
    // below add up exactly these.
    static const char *const kChannels[] = {"in_mall", "outside", "umbrella", "pickup"};
    json::array channels;
    qint64 orders = 0, revenue = 0, fees = 0, cancelled = 0;
    for (const char *channel : kChannels) {
        qint64 chOrders = 0, chRevenue = 0, chFees = 0, chCancelled = 0;
        for (const ChannelSum &sum : sums) {
            if (sum.channel != QLatin1String(channel))
                continue;
            chOrders += sum.delivered;
            chRevenue += sum.revenue;
            chFees += sum.fees;
            chCancelled += sum.cancelled;
        }
        json::object entry;
        entry["avg_order_value"] = chOrders > 0 ? chRevenue / chOrders : 0;
        entry["cancelled_orders"] = chCancelled;
        entry["channel"] = channel;
        entry["delivery_fees"] = chFees;
        // The order's total includes the delivery fee, so it is taken off to leave the goods: 5000
        // with a fee of 800 is 4200.
        entry["goods_revenue"] = chRevenue - chFees;
        entry["orders"] = chOrders;
        entry["revenue"] = chRevenue;
        channels.push_back(std::move(entry));
        orders += chOrders;
        revenue += chRevenue;
        fees += chFees;
        cancelled += chCancelled;
    }
    json::object report;
    // Taken from the overall sums, not from the channel averages: one order of 2000 and three
    // adding up to 3000 give 5000 / 4 = 1250, where averaging 2000 and 1000 would give 1500.
    report["avg_order_value"] = orders > 0 ? revenue / orders : 0;
    report["cancelled_orders"] = cancelled;
    report["channels"] = std::move(channels);
    report["from"] = instantJson(from);
    report["to"] = instantJson(to);
    report["total_delivery_fees"] = fees;
    report["total_goods_revenue"] = revenue - fees;
    report["total_orders"] = orders;
    report["total_revenue"] = revenue;
    return report;
}

} // namespace velto::mock::home
