/*
 * Draws a repeatable run of combo and deal sales for four branches and answers two reports from
 * it: sales per bundle, and what guests picked in one combo's slots. registerBundlesMocks hands
 * the table a loader that packs each sale drawSales produces; a handler then resolves branches and
 * dates through scopeOf and folds the held rows in bundlesReport or comboMix. Money is in piastres
 * throughout. The draws of a branch share one random stream, so the order of table entries and of
 * calls to it decides every later sale of that branch.
 */
#include "mock/reports/bundles.h"

#include "mock/home/handlers.h"
#include "mock/home/sales.h"
#include "mock/offers/seed.h"
#include "mock/persona.h"
#include "mock/random.h"
#include "mock/recipe_seed.h"
#include "mock/reports/staff_pool.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::intAt;
using selling::textAt;

namespace {

// One item a guest may pick. The size is a zero-based index into the item's sizes on the menu, the
// surcharge is in piastres on top of a combo's price, and the weight counts only against the other
// weights of the same list.
struct Choice
{
    std::string_view item;
    std::size_t size;
    qint64 surcharge;
    double weight;
};

// One part of a combo. Its count is how many picks a sale makes from the choices; each is drawn on
// its own, so the same choice can come up twice.
struct Slot
{
    std::string_view key, name, nameAr;
    std::vector<Choice> choices;
    int count;
};

// When and where a bundle sells, and how many a day before the branch's scale is applied; min and
// max are both included. An empty branch name sets no limit.
struct Selling
{
    int min, max;
    std::vector<int> weekdays; // empty: every day
    std::string_view only, except;

    // All three limits must pass. Weekdays follow QDate, Monday 1 to Sunday 7, so {5, 6} means
    // Friday and Saturday.
    [[nodiscard]] bool on(std::string_view branch, int weekday) const
    {
        if (!only.empty() && only != branch)
            return false;
        if (!except.empty() && except == branch)
            return false;
        return weekdays.empty()
               || std::find(weekdays.begin(), weekdays.end(), weekday) != weekdays.end();
    }
};

// A fixed price for one pick set per slot. Without a Selling the combo has no sales but keeps its
// name and id, so the reports can still look it up.
struct Combo
{
    std::string_view key, name, nameAr;
    qint64 price;
    std::vector<Slot> slotList;
    std::optional<Selling> sells;
};

// Bought items with either a set price for the lot or a percentage off the items in the get list.
// When the price is present, dealSale ignores getPercent.
struct Deal
{
    std::string_view key, name, nameAr;
    std::vector<Choice> buy;
    std::optional<Selling> sells;
    int buyCount;
    std::optional<qint64> price;
    std::vector<Choice> get;
    int getCount;
    int getPercent;
};

// The values are min, max, weekdays, the only branch and the excepted branch. kS3, for instance,
// sells 2 to 5 a day on Fridays and Saturdays at zamalek alone, while kS6 sells every day
// everywhere but there.
const Selling kS1{4, 9, {}, {}, {}};
const Selling kS2{2, 6, {}, {}, {}};
const Selling kS3{2, 5, {5, 6}, "zamalek", {}};
const Selling kS4{1, 4, {5, 6}, {}, {}};
const Selling kS5{1, 4, {1, 2, 3, 4, 5}, {}, {}};
const Selling kS6{1, 4, {}, {}, "zamalek"};

// Shared by a combo slot and a deal. The weights add up to 23, so the first latte size comes up
// about 5 times in 23. Only the combo charges the surcharges; the deal prices the larger size from
// the menu.
const std::vector<Choice> &coffeeChoices()
{
    static const std::vector<Choice> choices = {
        {"americano", 0, 0, 3},     {"americano", 1, 1500, 1}, {"cappuccino", 0, 0, 4},
        {"cappuccino", 1, 1500, 2}, {"latte", 0, 0, 5},        {"latte", 1, 1500, 2},
        {"spanish", 0, 0, 3},       {"flatwhite", 0, 0, 2},    {"cortado", 0, 0, 1},
    };
    return choices;
}

const std::vector<Choice> &mainsChoices()
{
    static const std::vector<Choice> choices = {{"halloumi", 0, 0, 4},
                                                {"turkey_croissant", 0, 0, 3},
                                                {"avocado", 0, 0, 3},
                                                {"shakshuka", 0, 0, 2}};
    return choices;
}

const std::vector<Combo> &combos()
{
    // Built on the first call from copies of the kS values, so it must not be called before those
    // globals are initialised. Entries are drawn in this order, and moving one changes the sales
    // drawn after it. suhoor-box has neither slots nor a Selling: comboById finds it, and its mix
    // comes back with no slots.
    static const std::vector<Combo> table = {
        {"morning-croissant",
         "Morning Croissant Combo",
         "كومبو كرواسون الصباح",
         16500,
         {{"pastry",
           "Pastry",
           "مخبوزات",
           {{"croissant", 0, 0, 6}, {"almond_croissant", 0, 2000, 2}, {"pain_choc", 0, 1500, 3}},
           1},
          {"coffee", "Coffee", "قهوة", coffeeChoices(), 1}},
         kS1},
        {"coffee-cookie",
         "Coffee & Cookie",
         "قهوة وكوكيز",
         12000,
         {{"coffee", "Coffee", "قهوة", {{"americano", 0, 0, 1}}, 1},
          {"cookie", "Cookie", "كوكيز", {{"cookie", 0, 0, 1}}, 1}},
         kS2},
        {"brunch-for-two",
         "Brunch for Two",
         "برانش لشخصين",
         52000,
         {{"mains", "Mains", "أطباق رئيسية", mainsChoices(), 2},
          {"drinks",
           "Drinks",
           "مشروبات",
           {{"cappuccino", 0, 0, 3},
            {"latte", 0, 0, 3},
            {"americano", 0, 0, 2},
            {"orange", 0, 0, 2},
            {"mango", 0, 0, 2}},
           2}},
         kS3},
        {"iced-afternoon",
         "Iced Afternoon",
         "عصرية مثلجة",
         23000,
         {{"iced",
           "Iced coffee",
           "قهوة مثلجة",
           {{"iced_latte", 0, 0, 5},
            {"iced_spanish", 0, 0, 4},
            {"iced_americano", 0, 0, 2},
            {"cold_brew", 0, 0, 2},
            {"iced_mocha", 0, 0, 2}},
           1},
          {"sweet",
           "Something sweet",
           "شيء حلو",
           {{"fudge", 0, 0, 4}, {"cheesecake", 0, 1500, 3}, {"lemon_tart", 0, 0, 2}},
           1}},
         kS2},
        {"suhoor-box", "Ramadan Suhoor Box", "صندوق السحور", 27000, {}, std::nullopt},
        {"kids-cocoa",
         "Kids' Cocoa & Cookie",
         "كاكاو وكوكيز للأطفال",
         15000,
         {{"cocoa", "Hot chocolate", "شوكولاتة ساخنة", {{"hot_choc", 0, 0, 1}}, 1},
          {"cookie", "Cookie", "كوكيز", {{"cookie", 0, 0, 1}}, 1}},
         kS4},
    };
    return table;
}

const std::vector<Deal> &deals()
{
    // An entry with an empty get list has a getCount of 0, and the one with an empty buy list has
    // no Selling, so weighted() is never asked to choose from nothing. With a new entry, keep
    // these pairs in step.
    static const std::vector<Deal> table = {
        {"pastry-pair",
         "Any 2 pastries for 150",
         "أي قطعتين مخبوزات بـ 150",
         {{"croissant", 0, 0, 3},
          {"almond_croissant", 0, 0, 3},
          {"pain_choc", 0, 0, 3},
          {"cinnamon", 0, 0, 2}},
         kS2,
         2,
         15000,
         {},
         0,
         0},
        {"coffee-cookie-free",
         "Buy 2 coffees, get a cookie free",
         "اشترِ قهوتين واحصل على كوكيز مجانًا",
         coffeeChoices(),
         kS6,
         2,
         std::nullopt,
         {{"cookie", 0, 0, 1}},
         1,
         100},
        {"iced-latte-half",
         "Second iced latte half price",
         "اللاتيه المثلج الثاني بنصف السعر",
         {{"iced_latte", 1, 0, 1}},
         kS5,
         1,
         std::nullopt,
         {{"iced_latte", 1, 0, 1}},
         1,
         50},
        {"juice-trio",
         "Juice trio for 270",
         "ثلاثة عصائر بـ 270",
         {},
         std::nullopt,
         3,
         27000,
         {},
         0,
         0},
        {"weekend-breakfast",
         "Weekend breakfast pair for 330",
         "فطور نهاية الأسبوع لشخصين بـ 330",
         mainsChoices(),
         kS4,
         2,
         33000,
         {},
         0,
         0},
    };
    return table;
}

// The length is passed because a string_view need not end in a zero byte, and the text is read as
// UTF-8 for the sake of the Arabic names.
QString textOf(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Null for a key the menu does not hold; the callers test for it and fall back to a zero price, a
// missing cost or the raw key.
const seed::SeedItem *itemOf(std::string_view key)
{
    for (const seed::SeedItem &item : seed::items())
        if (item.key == key)
            return &item;
    return nullptr;
}

// A choice naming an item or size the menu lacks counts at no price and no cost.
const seed::SeedSize *sizeOf(const Choice &choice)
{
    const seed::SeedItem *item = itemOf(choice.item);
    if (!item || choice.size >= item->sizes.size())
        return nullptr;
    return &item->sizes[choice.size];
}

// Menu prices are in whole pounds, so 85 becomes 8500. The cast comes before the multiplication to
// keep it in 64 bits.
qint64 priceOf(const Choice &choice)
{
    const seed::SeedSize *size = sizeOf(choice);
    return size ? qint64(size->price) * 100 : 0;
}

// None, not zero, when the item, the size or a cost on its recipe is missing, so that a sale can
// flag its cost as incomplete.
std::optional<qint64> costOf(const Choice &choice)
{
    const seed::SeedItem *item = itemOf(choice.item);
    if (!item || choice.size >= item->sizes.size())
        return std::nullopt;
    return seed::menuUnitCost(*item, choice.size);
}

// Items with a single size go by "one_size", as in the recipes. An unknown item or an index past
// the end gets the same label.
QString sizeLabelOf(std::string_view itemKey, std::size_t size)
{
    const seed::SeedItem *item = itemOf(itemKey);
    if (!item || item->sizes.size() <= 1 || size >= item->sizes.size())
        return QStringLiteral("one_size");
    return textOf(item->sizes[size].label);
}

// Splits the weights into a list parallel to the choices, index for index. Each call draws from
// the branch's stream, so an extra call shifts every draw after it.
const Choice &weighted(MockRandom &random, const std::vector<Choice> &choices)
{
    std::vector<double> weights;
    weights.reserve(choices.size());
    for (const Choice &choice : choices)
        weights.push_back(choice.weight);
    return random.weighted(std::span<const Choice>(choices), std::span<const double>(weights));
}

// std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
qint64 roundHalfAway(double value)
{
    return qint64(std::round(value));
}

struct PickedSlot
{
    std::string_view slot;
    Choice choice;
};

// The fields both kinds of sale share. The key is stored beside the id because the report uses it
// as the name when the id is in neither table.
json::object saleHead(std::string_view kind, const QString &bundleId, std::string_view key,
                      const QString &branchId, const QString &date, const QString &orderId)
{
    json::object row;
    row["kind"] = json::string(kind);
    row["bundle_id"] = jsonString(bundleId);
    row["bundle_key"] = json::string(key);
    row["branch_id"] = jsonString(branchId);
    row["business_date"] = jsonString(date);
    row["order_id"] = jsonString(orderId);
    return row;
}

// Prices one combo sale. With morning-croissant at 16500, an almond croissant (2000) and the
// larger latte (1500), the revenue is 20000.
json::object comboSale(const Combo &combo, const QString &branchId, const QString &date,
                       const QString &orderId, const std::vector<PickedSlot> &picks)
{
    qint64 list = 0, surcharges = 0, cost = 0;
    bool missing = false;
    json::array pickRows;
    for (const PickedSlot &pick : picks) {
        list += priceOf(pick.choice);
        surcharges += pick.choice.surcharge;
        if (const auto unit = costOf(pick.choice))
            cost += *unit;
        else
            missing = true;
        // The slot key and size index are kept with each pick because comboMix later counts by
        // exactly these.
        pickRows.push_back(json::object{{"slot", json::string(pick.slot)},
                                        {"item", json::string(pick.choice.item)},
                                        {"size", std::int64_t(pick.choice.size)},
                                        {"surcharge", pick.choice.surcharge}});
    }
    json::object row = saleHead("combo", offers::OffersSeed::comboId(textOf(combo.key)), combo.key,
                                branchId, date, orderId);
    row["revenue"] = combo.price + surcharges;
    // The surcharges are added to both sides, so they cancel out in the saving: list value less
    // revenue is always the items' menu prices less the combo's price.
    row["list_value"] = list + surcharges;
    // Covers only the picks whose cost is known; cost_missing tells the reader that the sum is
    // short.
    row["cost"] = cost;
    row["cost_missing"] = missing;
    row["picks"] = std::move(pickRows);
    return row;
}

// Prices one deal sale, or gives none when the deal would not have lowered the bill. The choices'
// surcharges play no part here, as the list value already uses each size's own menu price.
std::optional<json::object> dealSale(const Deal &deal, const QString &branchId, const QString &date,
                                     const QString &orderId, const std::vector<Choice> &buys,
                                     const std::vector<Choice> &gets)
{
    std::vector<Choice> all = buys;
    all.insert(all.end(), gets.begin(), gets.end());
    qint64 list = 0;
    for (const Choice &choice : all)
        list += priceOf(choice);
    // A set price replaces the whole list value; otherwise only the get items are reduced. For a
    // second iced latte at half price, with the item at 9000, the list is 18000 and the revenue
    // 18000 - 4500 = 13500.
    qint64 revenue = list;
    if (deal.price) {
        revenue = *deal.price;
    } else {
        for (const Choice &choice : gets)
            revenue -= roundHalfAway(double(priceOf(choice)) * deal.getPercent / 100.0);
    }
    // A deal that saves nothing was not taken.
    if (revenue >= list)
        return std::nullopt;
    qint64 cost = 0;
    bool missing = false;
    for (const Choice &choice : all) {
        if (const auto unit = costOf(choice))
            cost += *unit;
        else
            missing = true;
    }
    json::object row = saleHead("deal", offers::OffersSeed::dealId(textOf(deal.key)), deal.key,
                                branchId, date, orderId);
    row["revenue"] = revenue;
    row["list_value"] = list;
    row["cost"] = cost;
    row["cost_missing"] = missing;
    // Deals have no slots, so the array stays empty, but the field is there to give both kinds of
    // row the same shape.
    row["picks"] = json::array();
    return row;
}

// A branch's trade against the mean of the four: its orders a day over theirs.
double branchScale(std::string_view branchKey)
{
    // With 100, 200, 300 and 400 orders a day the mean is 250, and the busiest branch gets 400 /
    // 250 = 1.6. A key not among the branches keeps the neutral 1.0.
    double total = 0, own = 1.0;
    const auto branches = seed::branches();
    for (const seed::SeedBranch &branch : branches)
        total += branch.ordersPerDay;
    for (const seed::SeedBranch &branch : branches)
        if (branch.key == branchKey)
            own = branch.ordersPerDay / (total / double(branches.size()));
    return own;
}

// Draws a whole number from min to max and scales it. For 4 to 9, a draw of 0.5 gives 4 +
// floor(0.5 * 6) = 7, and a scale of 1.6 makes that 11.2, so 11. The scaled count may fall outside
// min and max, down to 0 in a quiet branch.
int salesCount(MockRandom &random, const Selling &selling, double scale)
{
    const double drawn
        = selling.min + std::floor(random.nextDouble() * (selling.max - selling.min + 1));
    return int(roundHalfAway(drawn * scale));
}

// Hands each sale to `sink` as it is drawn, so a table that packs them never holds them all whole.
void drawSales(const std::function<void(json::object)> &sink)
{
    for (const char *branch : {"heliopolis", "maadi", "new-cairo", "zamalek"}) {
        const QString branchKey = QString::fromLatin1(branch);
        const QString branchId = MockSeed::branchIdOf(branchKey);
        // Seeded from the branch's key, so each run draws the same sales, and a change to one
        // branch's draws leaves the others as they were.
        MockRandom random(QStringLiteral("bundle-sales:") + branchKey);
        const double scale = branchScale(branch);
        const QDate last(2026, 10, 8);
        // Runs over 38 days, both ends included. The last one stands for a day still under way:
        // one combo, about a third of its usual count, and no deals.
        for (QDate day(2026, 9, 1); day <= last; day = day.addDays(1)) {
            const bool lastDay = day == last;
            const QString date = day.toString(Qt::ISODate);
            const int weekday = day.dayOfWeek();
            // Reset each day and shared by combos and deals, so one order can hold several bundles
            // of either kind but never spans two days.
            std::optional<QString> orderId;
            int orderCount = 0;
            // Keeps the current order when the draw falls below the threshold, about 12 in 100 for
            // combos and 8 in 100 for deals, and opens a new one otherwise. The day's first sale
            // takes no draw, since the left side of the test already decides. The id comes from
            // branch, date and running number, so it is the same on each run.
            const auto orderFor = [&](double threshold) {
                if (!orderId || random.nextDouble() >= threshold) {
                    ++orderCount;
                    orderId
                        = mockUuid(QStringLiteral("bundle-order:") + branchKey + QLatin1Char(':')
                                   + date + QLatin1Char(':') + QString::number(orderCount));
                }
                return *orderId;
            };
            for (const Combo &combo : combos()) {
                if (!combo.sells || !combo.sells->on(branch, weekday))
                    continue;
                if (lastDay && combo.key != "morning-croissant")
                    continue;
                int n = salesCount(random, *combo.sells, scale);
                // A third rounded up: 7 becomes 3, 1 stays 1, and 0 stays 0.
                if (lastDay)
                    n = (n + 2) / 3;
                for (int i = 0; i < n; ++i) {
                    std::vector<PickedSlot> picks;
                    for (const Slot &slot : combo.slotList)
                        for (int c = 0; c < slot.count; ++c)
                            picks.push_back({slot.key, weighted(random, slot.choices)});
                    const QString order = orderFor(0.12);
                    sink(comboSale(combo, branchId, date, order, picks));
                }
            }
            if (lastDay)
                continue;
            for (const Deal &deal : deals()) {
                if (!deal.sells || !deal.sells->on(branch, weekday))
                    continue;
                const int n = salesCount(random, *deal.sells, scale);
                for (int i = 0; i < n; ++i) {
                    std::vector<Choice> buys, gets;
                    for (int c = 0; c < deal.buyCount; ++c)
                        buys.push_back(weighted(random, deal.buy));
                    for (int c = 0; c < deal.getCount; ++c)
                        gets.push_back(weighted(random, deal.get));
                    // Taken before the deal is priced, so a deal dealSale turns down has still
                    // used its draw and perhaps an order number; the numbers can have gaps.
                    const QString order = orderFor(0.08);
                    if (auto row = dealSale(deal, branchId, date, order, buys, gets))
                        sink(std::move(*row));
                }
            }
        }
    }
}

// Both ends of the range count. The dates are compared as text, which matches calendar order only
// because they are all written year, month, day with leading zeros.
bool inScope(const json::object &sale, const std::set<QString> &branches, const QString &from,
             const QString &to)
{
    const QString date = textAt(sale, "business_date");
    return branches.contains(textAt(sale, "branch_id")) && date >= from && date <= to;
}

json::object translations(std::string_view en, std::string_view ar)
{
    return json::object{{"en", json::string(en)}, {"ar", json::string(ar)}};
}

// Four decimals, the magnitude rounded half away from zero and the sign kept.
QString marginText(qint64 revenue, qint64 cost)
{
    const double margin = double(revenue - cost) / double(revenue);
    const double scaled = std::round(std::abs(margin) * 10000.0) / 10000.0;
    return QString::number(margin < 0 ? -scaled : scaled, 'f', 4);
}

const Combo *comboById(const QString &id)
{
    for (const Combo &combo : combos())
        if (offers::OffersSeed::comboId(textOf(combo.key)) == id)
            return &combo;
    return nullptr;
}

// Checks the request and settles which branches it may read, filling from and to for the caller on
// the way. The order of the checks decides which refusal a request with several problems gets: the
// branch id's form, then the capability, then the dates, then access to the branch.
std::vector<QString> scopeOf(const MockRequest &request, QString &from, QString &to)
{
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    const std::optional<QString> branch = request.q(QStringLiteral("branch_id"));
    if (branch && !uuid.match(*branch).hasMatch())
        request.badRequest(QStringLiteral("Query deserialize error: UUID parsing failed"));
    request.requireCap("reports.bundles");
    from = *reportDateParam(request, QStringLiteral("from"), true);
    to = *reportDateParam(request, QStringLiteral("to"), true);
    if (to < from)
        request.badRequest(QStringLiteral("`to` is before `from`"));
    // A single named branch must be known and open to the caller. The value for all branches falls
    // through to the list below, after passing the same pattern check as a real id.
    if (branch && *branch != home::kAllBranches) {
        requireKnownReportBranch(request, *branch);
        request.requireBranch(*branch);
        return {*branch};
    }
    // The sales are seeded for the first tenant's branches only; another organisation has none
    // (rather than the first tenant's, which the service would never show it).
    std::vector<QString> out;
    if (request.orgId() != SeedIds::oakrunOrg())
        return out;
    // No list means the persona is not limited to certain branches, so all of the tenant's
    // branches are taken; otherwise only those it holds.
    const auto seen = personaBranchIds(request.persona());
    for (const QString &id : SeedIds::oakrunBranches())
        if (!seen || std::find(seen->begin(), seen->end(), id) != seen->end())
            out.push_back(id);
    return out;
}

} // namespace

// Keeps the whole run in memory as plain objects, unlike the table's loader, which packs each sale
// as it arrives.
std::vector<json::object> bundleSales()
{
    std::vector<json::object> sales;
    drawSales([&](json::object sale) { sales.push_back(std::move(sale)); });
    return sales;
}

// Groups the sales in scope by bundle and gives one row for each, plus totals over the rows. An
// empty kind takes both; an empty branch list matches no sale and leaves no rows and zero totals.
json::object bundlesReport(const std::vector<QString> &branches, const QString &from,
                           const QString &to, const QString &kind,
                           const std::vector<MockHeldRow> &sales)
{
    std::map<QString, std::pair<std::string_view, std::string_view>> names;
    for (const Combo &combo : combos())
        names[offers::OffersSeed::comboId(textOf(combo.key))] = {combo.name, combo.nameAr};
    for (const Deal &deal : deals())
        names[offers::OffersSeed::dealId(textOf(deal.key))] = {deal.name, deal.nameAr};
    const std::set<QString> scope(branches.begin(), branches.end());
    json::array rows;
    qint64 sold = 0, revenue = 0, list = 0, saving = 0, cost = 0;
    // Combos are finished before deals, and the sort works within one kind, so a deal stays below
    // every combo whatever it earned.
    for (const char *each : {"combo", "deal"}) {
        if (!kind.isEmpty() && kind != QLatin1String(each))
            continue;
        struct Group
        {
            QString id, key;
            qint64 sold = 0, revenue = 0, list = 0, cost = 0;
            bool missing = false;
            std::set<QString> orders;
        };
        std::vector<Group> groups;
        // Maps a bundle id to its index in groups. An index stays valid when the vector grows,
        // where a pointer or reference to a group would not.
        std::map<QString, std::size_t> at;
        // Each sale read in passing: a packed one is unpacked on scratch memory, one at a time.
        for (const MockHeldRow &held : sales) {
            // Tested before the row is read, so rows of the other kind are not unpacked.
            if (held.text("kind") != each)
                continue;
            held.readInPassing([&](const json::object &sale) {
                if (!inScope(sale, scope, from, to))
                    return;
                const QString id = textAt(sale, "bundle_id");
                auto found = at.find(id);
                if (found == at.end()) {
                    found = at.emplace(id, groups.size()).first;
                    Group group;
                    group.id = id;
                    group.key = textAt(sale, "bundle_key");
                    groups.push_back(std::move(group));
                }
                Group &group = groups[found->second];
                ++group.sold;
                group.revenue += intAt(sale, "revenue");
                group.list += intAt(sale, "list_value");
                group.cost += intAt(sale, "cost");
                const json::value *missing = sale.if_contains("cost_missing");
                group.missing
                    = group.missing || (missing && missing->is_bool() && missing->get_bool());
                // A set, so two bundles on one order count as 2 sold and 1 order. As an order can
                // also appear under several bundles, the rows' order counts cannot be added up,
                // and the totals carry none.
                group.orders.insert(textAt(sale, "order_id"));
            });
        }
        std::vector<json::object> kindRows;
        for (const Group &group : groups) {
            const auto name = names.find(group.id);
            const QString en = name != names.end() ? textOf(name->second.first) : group.key;
            const QString ar = name != names.end() ? textOf(name->second.second) : QString();
            json::object row;
            row["kind"] = each;
            row["id"] = jsonString(group.id);
            row["name"] = jsonString(en);
            row["name_translations"] = json::object{{"en", jsonString(en)}, {"ar", jsonString(ar)}};
            row["sold"] = group.sold;
            row["orders"] = std::int64_t(group.orders.size());
            row["revenue"] = group.revenue;
            row["list_value"] = group.list;
            row["saving"] = group.list - group.revenue;
            row["cost"] = group.cost;
            row["cost_missing"] = group.missing;
            // Revenue is the divisor, so a group that earned nothing gets null, not a number.
            row["margin"] = group.revenue == 0
                                ? json::value(nullptr)
                                : json::value(jsonString(marginText(group.revenue, group.cost)));
            sold += group.sold;
            revenue += group.revenue;
            list += group.list;
            saving += group.list - group.revenue;
            cost += group.cost;
            kindRows.push_back(std::move(row));
        }
        // Highest revenue first, then name, then id. Ids differ between groups, so the order does
        // not depend on which sale was read first.
        std::stable_sort(kindRows.begin(), kindRows.end(),
                         [](const json::object &a, const json::object &b) {
                             const qint64 ra = intAt(a, "revenue"), rb = intAt(b, "revenue");
                             if (ra != rb)
                                 return ra > rb;
                             const QString na = textAt(a, "name"), nb = textAt(b, "name");
                             if (na != nb)
                                 return na < nb;
                             return textAt(a, "id") < textAt(b, "id");
                         });
        for (json::object &row : kindRows)
            rows.push_back(std::move(row));
    }
    json::object answer;
    answer["from"] = jsonString(from);
    answer["to"] = jsonString(to);
    answer["rows"] = std::move(rows);
    answer["totals"] = json::object{{"sold", sold},
                                    {"revenue", revenue},
                                    {"list_value", list},
                                    {"saving", saving},
                                    {"cost", cost}};
    return answer;
}

// Counts, slot by slot, how often each item and size was picked in one combo. An unknown key gives
// an answer with an empty slot list, not an error.
json::object comboMix(const std::vector<QString> &branches, const QString &from, const QString &to,
                      const QString &comboKey, const std::vector<MockHeldRow> &sales)
{
    const QString comboId = offers::OffersSeed::comboId(comboKey);
    const std::set<QString> scope(branches.begin(), branches.end());
    json::array slotList;
    const Combo *combo = nullptr;
    for (const Combo &each : combos())
        if (textOf(each.key) == comboKey)
            combo = &each;
    if (combo) {
        // The held rows are read once for each slot, which keeps the sections in the combo's own
        // slot order.
        for (const Slot &slot : combo->slotList) {
            struct Tally
            {
                QString item;
                std::int64_t size;
                qint64 count = 0, surcharge = 0;
            };
            std::vector<Tally> tallies;
            for (const MockHeldRow &held : sales) {
                if (held.text("kind") != "combo")
                    continue;
                held.readInPassing([&](const json::object &sale) {
                    if (textAt(sale, "bundle_id") != comboId || !inScope(sale, scope, from, to))
                        return;
                    const json::value *picks = sale.if_contains("picks");
                    if (!picks || !picks->is_array())
                        return;
                    for (const json::value &value : picks->as_array()) {
                        if (!value.is_object())
                            continue;
                        const json::object &pick = value.as_object();
                        if (textAt(pick, "slot") != textOf(slot.key))
                            continue;
                        const QString item = textAt(pick, "item");
                        const std::int64_t size = intAt(pick, "size");
                        // Two sizes of one item are separate tallies. They stay in the order the
                        // sales first show them, as nothing sorts them afterwards.
                        auto found
                            = std::find_if(tallies.begin(), tallies.end(), [&](const Tally &t) {
                                  return t.item == item && t.size == size;
                              });
                        if (found == tallies.end()) {
                            Tally tally;
                            tally.item = item;
                            tally.size = size;
                            tallies.push_back(std::move(tally));
                            // push_back may move the tallies and leave the old iterator dangling,
                            // so it is taken again from the new end.
                            found = tallies.end() - 1;
                        }
                        ++found->count;
                        found->surcharge += intAt(pick, "surcharge");
                    }
                });
            }
            // A slot nobody picked from in this range is left out altogether, not shown with an
            // empty list.
            if (tallies.empty())
                continue;
            json::array picks;
            for (const Tally &tally : tallies) {
                // Holds the bytes itemKey points into, so it has to live until the row is built.
                const QByteArray key = tally.item.toUtf8();
                const std::string_view itemKey(key.constData(), std::size_t(key.size()));
                const seed::SeedItem *item = itemOf(itemKey);
                const std::string_view en = item ? item->name : itemKey;
                const std::string_view ar = item ? item->nameAr : std::string_view();
                json::object row;
                row["menu_item_id"] = jsonString(MockSeed::menuItemId(tally.item));
                row["name"] = json::string(en);
                row["name_translations"] = translations(en, ar);
                row["size_label"] = jsonString(sizeLabelOf(itemKey, std::size_t(tally.size)));
                row["count"] = tally.count;
                row["surcharge_total"] = tally.surcharge;
                picks.push_back(std::move(row));
            }
            json::object section;
            section["slot_id"] = jsonString(offers::OffersSeed::slotId(comboKey, textOf(slot.key)));
            section["name"] = json::string(slot.name);
            section["name_translations"] = translations(slot.name, slot.nameAr);
            section["picks"] = std::move(picks);
            slotList.push_back(std::move(section));
        }
    }
    json::object answer;
    answer["combo_id"] = jsonString(comboId);
    answer["from"] = jsonString(from);
    answer["to"] = jsonString(to);
    answer["slots"] = std::move(slotList);
    return answer;
}

// Sets up the sales table and the two operations that read it. The handlers copy the table's name,
// since they run long after this function has returned.
void registerBundlesMocks(MockServer &server, MockDb &db)
{
    const QString table = QStringLiteral("reports_bundle_sales");
    (void)db.lazyTableIfAbsent(table, [] {
        // Runs when the table's rows are loaded, not at registration, and keeps just the packed
        // form of each sale.
        std::vector<MockPackedRowRef> packed;
        drawSales([&](const json::object &sale) { packed.push_back(MockPackedRow::pack(sale)); });
        return MockLoadedRows(std::move(packed));
    });
    server.onOperation("bundles_report", [table](const MockRequest &request) {
        const QString kind = request.q(QStringLiteral("kind")).value_or(QString());
        QString from, to;
        const std::vector<QString> branches = scopeOf(request, from, to);
        // Comes after scopeOf, so a request without access is refused before its kind is looked
        // at.
        if (!kind.isEmpty() && kind != QLatin1String("combo") && kind != QLatin1String("deal"))
            request.badRequest(QStringLiteral("`kind` is `combo` or `deal`"));
        return MockResponse::ok(
            bundlesReport(branches, from, to, kind, request.db().table(table).heldRows()));
    });
    server.onOperation("combo_mix", [table](const MockRequest &request) {
        QString from, to;
        const std::vector<QString> branches = scopeOf(request, from, to);
        // The id is matched against the combos' derived ids, not against the sales, so a combo
        // with no sales is still found. combo is dereferenced below, which relies on notFound not
        // returning.
        const Combo *combo = comboById(request.param(QStringLiteral("id")));
        if (!combo)
            request.notFound(QStringLiteral("Combo not found"));
        return MockResponse::ok(
            comboMix(branches, from, to, textOf(combo->key), request.db().table(table).heldRows()));
    });
}

} // namespace velto::mock::reports
