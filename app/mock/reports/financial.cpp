/*
 * Turns orders and sales sums into the JSON of the channel, peak-time and margin ledger reports,
 * and keeps each organisation's margin targets behind a lock. The caller passes the target in
 * force into the ledger, which is then built in a fixed order: rows, price advice, cost flags,
 * removal of suppressed flags, and classes. Suppression has to follow the steps that add or
 * rewrite flags, or a hidden kind would reappear.
 */
#include "mock/reports/financial.h"

#include "mock/reports/report_stock.h"

#include "mock/home/sales.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace velto::mock::reports {

namespace json = boost::json;

json::array channelBreakdown(const home::SalesSums &sums)
{
    // Sorted as a copy, since the sums are const; channels with equal revenue keep the order they
    // came in.
    std::vector<home::ServiceSum> services = sums.services;
    std::stable_sort(
        services.begin(), services.end(),
        [](const home::ServiceSum &a, const home::ServiceSum &b) { return a.revenue > b.revenue; });
    json::array out;
    for (const home::ServiceSum &service : services) {
        json::object row;
        // Integer division drops the fraction: 1000 over 3 orders gives 333. A channel without
        // orders gets 0 instead of a division by zero.
        row["avg_order_value"] = service.orders > 0 ? service.revenue / service.orders : 0;
        row["channel"] = jsonString(service.orderType);
        row["orders"] = service.orders;
        row["revenue"] = service.revenue;
        out.push_back(std::move(row));
    }
    return out;
}

// Starts with one organisation that has both levels set, so inForce gives 72 for the named branch
// and 68 for its other branches.
MarginTargetStore::MarginTargetStore()
{
    Org &oakrun = m_orgs[SeedIds::oakrunOrg()];
    oakrun.orgDefault = 68.0;
    oakrun.branches.emplace_back(SeedIds::zamalek(), 72.0);
}

json::object MarginTargetStore::answer(const QString &orgId) const
{
    const std::lock_guard lock(m_lock);
    // Takes a copy without adding an entry: an organisation not yet stored answers with no
    // branches and only the built-in default.
    const Org org = m_orgs.value(orgId);
    json::array branches;
    for (const auto &[branchId, pct] : org.branches) {
        json::object row;
        row["branch_id"] = jsonString(branchId);
        row["target_pct"] = pct;
        branches.push_back(std::move(row));
    }
    json::object out;
    out["branches"] = std::move(branches);
    out["builtin_default_pct"] = kBuiltinTargetPct;
    if (org.orgDefault)
        out["org_default_pct"] = *org.orgDefault;
    return out;
}

// Without a branch this sets the organisation's default and leaves the branch targets alone. The
// first write for an organisation creates its entry.
void MarginTargetStore::put(const QString &orgId, const std::optional<QString> &branchId,
                            double pct)
{
    const std::lock_guard lock(m_lock);
    Org &org = m_orgs[orgId];
    if (!branchId) {
        org.orgDefault = pct;
        return;
    }
    // Replacing in place keeps one entry per branch and its position in the answer; a new branch
    // goes to the end.
    for (auto &[id, value] : org.branches) {
        if (id == *branchId) {
            value = pct;
            return;
        }
    }
    org.branches.emplace_back(*branchId, pct);
}

// The most specific target wins: the branch's own, then the organisation's default, then a
// default-constructed result. The source goes with the percentage so that the report can say where
// it came from.
TargetInForce MarginTargetStore::inForce(const QString &orgId, const QString &branchId) const
{
    const std::lock_guard lock(m_lock);
    const auto org = m_orgs.constFind(orgId);
    if (org == m_orgs.constEnd())
        return {};
    for (const auto &[id, pct] : org->branches)
        if (id == branchId)
            return {pct, QStringLiteral("branch")};
    if (org->orgDefault)
        return {*org->orgDefault, QStringLiteral("org")};
    return {};
}

// Classes each sold row with a known margin against the averages of those same rows, so it takes
// two passes. Rows selling 60, 30 and 10 with margins 600, 600 and 50 have an even share of 33.3%,
// a popularity bar of 23.3% and a mean unit margin of 12.5. Their unit margins are 10, 20 and 5,
// which makes them workhorse, star and dog.
void classifyLedgerRows(std::vector<json::object> &rows)
{
    qint64 units = 0;
    qint64 marginSum = 0;
    int classed = 0;
    for (const json::object &row : rows) {
        const qint64 q = row.at("quantity_sold").as_int64();
        if (q > 0 && !row.at("margin").is_null()) {
            units += q;
            marginSum += row.at("margin").as_int64();
            ++classed;
        }
    }
    // With nothing to average, the rows stay without a class, and the divisions below never see
    // zero.
    if (classed == 0 || units == 0)
        return;
    const double evenShare = 100.0 / double(classed);
    const double meanUnitMargin = double(marginSum) / double(units);
    for (json::object &row : rows) {
        const qint64 q = row.at("quantity_sold").as_int64();
        if (q <= 0 || row.at("margin").is_null())
            continue;
        const double popularity = double(q) / double(units) * 100.0;
        const double unitMargin = double(row.at("margin").as_int64()) / double(q);
        // Decided on the unrounded share; the one-decimal popularity_pct below is only for the
        // answer.
        const bool popular = popularity >= 0.7 * evenShare;
        const bool profitable = unitMargin >= meanUnitMargin;
        row["popularity_pct"] = std::round(popularity * 10.0) / 10.0;
        row["class"]
            = popular ? (profitable ? "star" : "workhorse") : (profitable ? "challenge" : "dog");
    }
}

namespace {

// A share or an average to `places` decimals, halves away from zero.
double roundedTo(double value, int places)
{
    // With one place the scale is 10: 12.34 becomes 123.4, then 123, then 12.3.
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

} // namespace

// Groups orders by local hour or weekday and always returns 24 or 7 points, empty buckets
// included. The period only sets the divisors of the daily averages; it does not filter the
// orders, so the caller must pass orders that belong to it.
json::array peakPoints(MockDb &db, const std::vector<MockHeldRow> &orders, const QString &zone,
                       bool hours, std::pair<qint64, qint64> period)
{
    const QTimeZone timeZone = home::reportTimeZone(zone);
    const QDate first = QDateTime::fromMSecsSinceEpoch(period.first, timeZone).date();
    const QDate last = QDateTime::fromMSecsSinceEpoch(period.second, timeZone).date();
    // Starting at 1 keeps the averages defined when the period runs backwards.
    std::vector<double> days(hours ? 24 : 7, 1.0);
    if (hours) {
        const qint64 spanned = first.daysTo(last);
        // Each hour comes once per date, and both end dates count: dates six days apart make 7.
        std::fill(days.begin(), days.end(), spanned > 0 ? double(spanned + 1) : 1.0);
    } else if (first <= last) {
        // Whole weeks give each weekday once; the days left over start at the first date's.
        const qint64 dates = first.daysTo(last) + 1;
        // Qt numbers Monday 1 to Sunday 7, so the remainder makes Sunday 0 and Saturday 6. The
        // order buckets below use the same numbering and must keep matching it.
        const int start = first.dayOfWeek() % 7;
        for (int i = 0; i < 7; ++i) {
            // Ten dates from a Friday: start is 5, one whole week, three dates left over. Friday,
            // Saturday and Sunday lie 0, 1 and 2 days after the start and occur twice, the other
            // four once, which adds up to 10.
            const qint64 occurs = dates / 7 + ((i - start + 7) % 7 < dates % 7 ? 1 : 0);
            // In a period shorter than a week some weekdays do not occur; they divide by 1 instead
            // of 0.
            days[std::size_t(i)] = double(std::max<qint64>(1, occurs));
        }
    }
    std::vector<home::SalesSums> buckets(hours ? 24 : 7);
    const home::OrderLines lines(db);
    std::size_t position = 0;
    for (const MockHeldRow &held : orders) {
        held.read([&](const json::object &orderRow) {
            const json::object *order = &orderRow;
            const auto at = home::createdAtOf(*order);
            // Advanced before the time check, so an order without a creation time still uses up
            // its position.
            ++position;
            if (!at)
                return;
            const QDateTime local = QDateTime::fromMSecsSinceEpoch(*at, timeZone);
            const int bucket = hours ? local.time().hour() : local.date().dayOfWeek() % 7;
            buckets[std::size_t(bucket)].add(*order, position, &lines);
        });
    }
    // Summed from the buckets, so the percentages are shares of the orders placed in one; orders
    // without a time are outside both sides.
    qint64 revenue = 0, count = 0;
    for (const home::SalesSums &sums : buckets) {
        revenue += sums.totals.totalAmount;
        count += sums.totals.counted;
    }
    json::array out;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        const home::SalesSums &sums = buckets[i];
        const double perDay = days[i];
        json::object point;
        point["addons"] = sums.addonUnits;
        point["avg_orders_per_day"] = roundedTo(double(sums.totals.counted) / perDay, 2);
        point["avg_revenue_per_day"]
            = qint64(std::llround(double(sums.totals.totalAmount) / perDay));
        point[hours ? "hour" : "day_of_week"] = qint64(i);
        point["discount"] = sums.totals.discount;
        point["line_items"] = sums.lineItems;
        point["orders"] = sums.totals.counted;
        point["orders_pct"]
            = count > 0 ? roundedTo(double(sums.totals.counted) * 100.0 / double(count), 1) : 0.0;
        point["revenue"] = sums.totals.totalAmount;
        point["revenue_pct"]
            = revenue > 0 ? roundedTo(double(sums.totals.totalAmount) * 100.0 / double(revenue), 1)
                          : 0.0;
        point["tax"] = sums.totals.tax;
        point["voided"] = sums.totals.voided;
        out.push_back(std::move(point));
    }
    return out;
}

namespace {

// The sizes whose cost follows one ingredient's rising price, when the orders received show it
// rising: the ingredient as the catalogue names it and the rise running at the end of its costs.
void addCostSpikes(std::vector<json::object> &rows, const std::vector<ReportPriceRun> &priceRuns)
{
    static const struct
    {
        const char16_t *item;
        const char *size;
        const char16_t *ingredient;
    } spikes[] = {{u"latte", "Regular", u"full_milk"}, {u"cappuccino", "Regular", u"full_milk"}};
    for (json::object &row : rows) {
        // A size that sold nothing gets no flag, however much its ingredient rose.
        if (row.at("quantity_sold").as_int64() <= 0)
            continue;
        for (const auto &spike : spikes) {
            if (selling::textAt(row, "menu_item_id") != MockSeed::menuItemId(spike.item)
                || selling::textAt(row, "size_label") != QLatin1String(spike.size))
                continue;
            const QString ingredient = MenuSeedIds::ingredient(QStringView(spike.ingredient));
            const auto run
                = std::find_if(priceRuns.begin(), priceRuns.end(), [&](const ReportPriceRun &r) {
                      return r.ingredientId == ingredient;
                  });
            // Both cases leave the row unflagged: the ingredient has no price run, or its costs
            // show no rise.
            if (run == priceRuns.end() || reportRises(run->costs) == 0)
                continue;
            json::object flag;
            flag["kind"] = "cost_spike";
            flag["link"] = "studio_recipe";
            flag["params"] = json::object{{"ingredient", jsonString(run->name)},
                                          {"pct", reportRound(reportRisePct(run->costs))}};
            row.at("flags").as_array().push_back(std::move(flag));
        }
    }
}

// A price candidate whose size was acted on more than a day ago is priced by what that change
// taught: demand falling with the price at an elasticity of -1.2, the margin per day searched
// from today's price upwards a pound at a time. Only with a window start, whose days it needs.
void priceFromWorkedChange(std::vector<json::object> &rows,
                           const std::vector<LedgerSuppression> &suppressions,
                           std::optional<qint64> from, std::optional<qint64> to, qint64 now)
{
    constexpr qint64 kDayMs = 86'400'000;
    constexpr double kElasticity = -1.2;
    if (!from)
        return;
    // An open end runs to now. A window of 36 hours is 129,600 seconds, or 1.5 days; the floor of
    // 0.01 keeps the sales per day finite when the window is empty or backwards.
    const double days
        = std::max(0.01, std::floor(double(to.value_or(now) - *from) / 1000.0) / 86'400.0);
    for (json::object &row : rows) {
        const QString item = selling::textAt(row, "menu_item_id");
        const QString size = selling::textAt(row, "size_label");
        // Any kind of signal qualifies here: only the size, the action and its age are compared.
        const bool worked = std::any_of(
            suppressions.begin(), suppressions.end(), [&](const LedgerSuppression &s) {
                return s.menuItemId == item && s.sizeLabel == size && s.action == u"acted"
                       && now - s.createdAt > kDayMs;
            });
        const qint64 quantity = row.at("quantity_sold").as_int64();
        const qint64 revenue = row.at("revenue").as_int64();
        // The calculation divides by the quantity and by the price, so both must be above zero,
        // and a row whose cost is not an integer has no unit cost to work from.
        if (!worked || quantity <= 0 || revenue <= 0 || !row.at("cost").is_int64())
            continue;
        for (json::value &flag : row.at("flags").as_array()) {
            if (selling::textAt(flag.as_object(), "kind") != u"price_candidate")
                continue;
            json::object &params = flag.as_object().at("params").as_object();
            const double target = params.at("target_pct").to_number<double>();
            const double price = double(revenue) / double(quantity);
            const double unit = double(row.at("cost").as_int64()) / double(quantity);
            const double perDay = double(quantity) / days;
            const double today = (price - unit) * perDay;
            // The price at which the unit cost leaves the target margin: a cost of 3000 at 70%
            // needs 10,000.
            const double atTarget = unit / (1.0 - target / 100.0);
            // The search stops at the target price or one step up, whichever is higher, but never
            // beyond a quarter above today's price. At 5000 the cap is 6250. At 300 it is 375,
            // below the first step of 400, so nothing is tried and today's price stands, already a
            // whole hundred.
            const double upper = std::min(price * 1.25, std::max(atTarget, price + 100.0));
            double bestPrice = std::ceil(price / 100.0) * 100.0;
            double bestMargin = today;
            // The small allowance lets a step that lands on the bound be tried despite
            // floating-point error.
            for (int step = 1; price + 100.0 * step <= upper + 0.001; ++step) {
                const double tried = price + 100.0 * step;
                // Demand is scaled by the price ratio to the power of the elasticity. With price
                // 5000, cost 2000 and 10 sold a day, today's margin is 30,000; at 5500 demand
                // falls to about 0.892 of that, and the margin is about 31,200.
                const double margin
                    = (tried - unit) * perDay * std::pow(tried / price, kElasticity);
                if (margin > bestMargin) {
                    bestMargin = margin;
                    bestPrice = std::ceil(tried / 100.0) * 100.0;
                }
            }
            params["suggested_price"] = qint64(bestPrice);
            params["last_worked"] = true;
            params["elasticity"] = kElasticity;
            // Never negative, because the search starts from today's margin and replaces it only
            // with a larger one.
            params["expected_margin_per_day_delta"] = qint64(std::round(bestMargin - today));
        }
    }
}

// Removes the flags whose item, size and kind all match a suppression; the row itself and its
// other flags stay. The suppression's action and age play no part here.
void suppress(std::vector<json::object> &rows, const std::vector<LedgerSuppression> &suppressions)
{
    for (json::object &row : rows) {
        const QString item = selling::textAt(row, "menu_item_id");
        const QString size = selling::textAt(row, "size_label");
        json::array &flags = row.at("flags").as_array();
        for (auto flag = flags.begin(); flag != flags.end();) {
            const QString kind = selling::textAt(flag->as_object(), "kind");
            const bool hidden = std::any_of(
                suppressions.begin(), suppressions.end(), [&](const LedgerSuppression &s) {
                    return s.menuItemId == item && s.sizeLabel == size && s.signalKind == kind;
                });
            // erase returns the element after the removed one, so the iterator is advanced only
            // when the flag stays.
            flag = hidden ? flags.erase(flag) : flag + 1;
        }
    }
}

} // namespace

json::object marginLedgerReport(const QString &branchId, bool current, std::optional<qint64> from,
                                std::optional<qint64> to, const home::SalesSums &sums,
                                const home::SalesSums &previous, const TargetInForce &target,
                                const std::vector<LedgerSuppression> &suppressions,
                                const std::vector<ReportPriceRun> &priceRuns, qint64 now,
                                bool seededTenant)
{
    // When seededTenant is false the sums passed in are set aside, and the ledger is built from
    // empty ones without the catalogue. The later steps run either way.
    home::MarginLedger ledger
        = seededTenant
              ? home::marginLedger(sums, previous, from.has_value(), target.pct)
              : home::marginLedger({}, {}, from.has_value(), target.pct, /*withCatalogue=*/false);
    // Only rewrites price_candidate flags already on the rows, so it needs the finished ledger.
    // Classes depend on quantities and margins alone, so suppressing a flag does not change a
    // row's class.
    priceFromWorkedChange(ledger.rows, suppressions, from, to, now);
    addCostSpikes(ledger.rows, priceRuns);
    suppress(ledger.rows, suppressions);
    classifyLedgerRows(ledger.rows);
    json::object out;
    out["branch_id"] = jsonString(branchId);
    // The demo's recipes keep one cost, so both bases read it.
    out["cost_basis"] = current ? "current" : "snapshot";
    out["from"] = home::instantJson(from);
    out["rows"] = json::array(ledger.rows.begin(), ledger.rows.end());
    out["rows_cost_unknown"] = ledger.rowsCostUnknown;
    out["target_pct"] = target.pct;
    out["target_source"] = jsonString(target.source);
    out["to"] = home::instantJson(to);
    out["totals"] = std::move(ledger.totals);
    return out;
}

} // namespace velto::mock::reports
