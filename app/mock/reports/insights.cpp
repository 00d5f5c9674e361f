/*
 * Compares menu prices with costs to suggest new ones, and keeps decisions on ledger signals with
 * the sales before and after each. The decisions live in memory under one mutex; the handlers let
 * the store plant its demo rows before they list or add. A decision's baseline is worked out once
 * and stored with it, while its impact is worked out again at each read from the rollup of that
 * moment. Both come from the same window function, so they can be compared field by field. Money
 * is held in whole hundredths of a pound.
 */
#include "mock/reports/insights.h"

#include "api/client/insights.h"
#include "mock/clock.h"
#include "mock/home/handlers.h"
#include "mock/home/margin.h"
#include "mock/home/sales.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace velto::mock::reports {

namespace json = boost::json;

namespace {

constexpr qint64 kDayMs = 86'400'000;
// Four whole weeks, so each weekday counts equally often before and after a decision.
constexpr qint64 kWindowMs = 28 * kDayMs;

// Rounds to the nearest multiple of `step`, halves away from zero; `step` must not be 0.
double roundTo(double value, double step)
{
    return std::round(value / step) * step;
}

QString isoOf(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

// Raises the cost homeUnitCost gives by a factor for some items, then rounds to 25. A hot drink at
// 1050 becomes 1113 and then 1125. Empty when the size has no known cost or the item is not in the
// seed.
std::optional<qint64> currentUnitCost(const QString &menuItemId, const QString &sizeKey)
{
    const auto snapshot = home::homeUnitCost(menuItemId, sizeKey);
    const auto index = home::seedItemIndex(menuItemId);
    if (!snapshot || !index)
        return std::nullopt;
    const seed::SeedItem &item = seed::items()[*index];
    double factor = 1.0;
    if (item.category == "hot" || item.category == "iced")
        factor = 1.06;
    else if (item.key == "avocado")
        factor = 1.12;
    // The rounding applies at factor 1.0 too, so an unraised 1010 becomes 1000.
    return qint64(roundTo(double(*snapshot) * factor, 25));
}

// For an organisation other than the demo one the loop does not run: the answer has zero counts
// and no suggestions, but still carries the target.
json::object repricingReport(const QString &branchId, const TargetInForce &target, bool demoOrg)
{
    qint64 considered = 0, unknown = 0;
    std::vector<json::object> suggestions;
    const auto items = seed::items();
    for (std::size_t i = 0; demoOrg && i < items.size(); ++i) {
        const seed::SeedItem &item = items[i];
        const QString menuItemId = MockSeed::menuItemId(seedText(item.key));
        for (std::size_t s = 0; s < item.sizes.size(); ++s) {
            const qint64 price = qint64(item.sizes[s].price) * 100;
            // Unpriced sizes drop out before they are counted, which also keeps the margin's
            // division below from dividing by zero.
            if (price <= 0)
                continue;
            const QString size = home::sizeKeyOf(i, s);
            // Counted before the cost is looked up, so skus_considered includes the sizes reported
            // as skus_cost_unknown.
            ++considered;
            const auto cost = currentUnitCost(menuItemId, size);
            if (!cost) {
                ++unknown;
                continue;
            }
            const double margin = double(price - *cost) * 100.0 / double(price);
            // Compares the unrounded margin. At a target of 60, a margin of 59.96 still gets a
            // suggestion, though its row shows 60.0.
            if (margin >= target.pct)
                continue;
            // The lowest whole-pound price that reaches the target.
            const qint64 suggested
                = qint64(std::ceil(double(*cost) / (1.0 - target.pct / 100.0) / 100.0)) * 100;
            json::object row;
            row["below_cost"] = price < *cost;
            row["cost"] = *cost;
            row["current_price"] = price;
            row["item_name"] = jsonString(seedText(item.name));
            row["margin_pct"] = std::round(margin * 10.0) / 10.0;
            row["menu_item_id"] = jsonString(menuItemId);
            row["size_label"] = jsonString(size);
            // With a cost of 1125 and a target of 60, 1125 / 0.4 is 2812.5, so the price goes up
            // to 2900, a margin of about 61.2 %. The formula needs a target below 100, where its
            // divisor reaches zero.
            row["suggested_price"] = suggested;
            row["target_pct"] = target.pct;
            row["uplift"] = suggested - price;
            suggestions.push_back(std::move(row));
        }
    }
    // Largest rise first; equal rises stay in menu order. as_int64 throws on another number kind,
    // so uplift has to be stored as a signed integer.
    std::stable_sort(suggestions.begin(), suggestions.end(),
                     [](const json::object &a, const json::object &b) {
                         return a.at("uplift").as_int64() > b.at("uplift").as_int64();
                     });
    json::object out;
    out["branch_id"] = jsonString(branchId);
    out["skus_considered"] = considered;
    out["skus_cost_unknown"] = unknown;
    out["suggestions"] = json::array(suggestions.begin(), suggestions.end());
    out["target_pct"] = target.pct;
    out["target_source"] = jsonString(target.source);
    return out;
}

// Sums one menu size's sales over a span and derives its margin. The cost is homeUnitCost's,
// without the rise currentUnitCost adds, so a baseline and an impact are costed alike.
json::object salesWindow(const home::SalesRollup &rollup, const std::vector<QString> &branches,
                         const QString &menuItemId, const QString &sizeLabel, qint64 from,
                         qint64 to)
{
    const home::SalesSums sums = rollup.sumsIn(branches, from, to);
    qint64 quantity = 0, revenue = 0;
    for (const home::ItemSum &item : sums.items) {
        if (item.menuItemId == menuItemId && item.sizeKey == sizeLabel) {
            quantity += item.quantity;
            revenue += item.revenue;
        }
    }
    const auto unit = home::homeUnitCost(menuItemId, sizeLabel);
    // The lower bound keeps qty_per_day from dividing by zero when the span is empty.
    const double days = std::max(0.01, double(to - from) / double(kDayMs));
    json::object out;
    out["window_days"] = std::round(days * 10.0) / 10.0;
    out["quantity"] = quantity;
    out["revenue"] = revenue;
    // The three keys are present even when they cannot be worked out: all stay null without a
    // known cost, and margin_pct also when there was no revenue.
    out["cost"] = nullptr;
    out["margin"] = nullptr;
    out["margin_pct"] = nullptr;
    if (unit) {
        const qint64 cost = quantity * *unit;
        const qint64 margin = revenue - cost;
        out["cost"] = cost;
        out["margin"] = margin;
        // 40 sold for 120000 at a unit cost of 1125 cost 45000, leaving 75000, which is 62.5 %.
        if (revenue != 0)
            out["margin_pct"] = std::round(double(margin) * 1000.0 / double(revenue)) / 10.0;
    }
    // Divides by the unrounded days: 40 sold in 28 days gives 1.43.
    out["qty_per_day"] = std::round(double(quantity) / days * 100.0) / 100.0;
    return out;
}

// Called by each request that lists or adds, and does its work once. The lock is held throughout,
// so a second request waits and then finds the complete set. `branches` is called under that lock
// and must not call back into this store, as std::mutex cannot be taken twice by one thread.
void DecisionStore::seedOnce(const QString &orgId, const home::SalesRollup &rollup,
                             const Branches &branches, qint64 now)
{
    std::lock_guard lock(m_lock);
    // A request from another organisation leaves the flag unset, so the demo rows can still be
    // planted later.
    if (m_seeded || orgId != SeedIds::oakrunOrg())
        return;
    m_seeded = true;
    struct Seed
    {
        const char *slug, *item, *size, *kind, *action;
        qint64 hoursAgo;
        bool zamalek;
        QString createdBy;
        json::object detail;
    };
    const QString owner = SeedIds::owner();
    // Ages are relative to `now` and cover the stages of an impact: 29 days is past the 28 day
    // window and complete, 21, 12 and 2 days are still running, and 5 hours is too recent to have
    // one.
    const Seed seeds[] = {
        {"avocado-spike", "avocado", "one_size", "cost_spike", "acted", 29 * 24 + 2, false, owner,
         json::object{{"ingredient", "Avocados"}, {"pct", 9.4}}},
        {"croissant-target", "croissant", "one_size", "below_target", "acted", 21 * 24 + 3, false,
         owner, json::object{{"margin_pct", 58.3}, {"target_pct", 68.0}}},
        {"hibiscus-removal", "hibiscus", "one_size", "removal_candidate", "dismissed", 12 * 24 + 5,
         true, SeedIds::manager(), json::object()},
        {"banana-target", "banana_bread", "one_size", "below_target", "snoozed", 2 * 24 + 4, false,
         SeedIds::user(u"dina"), json::object{{"margin_pct", 66.9}, {"target_pct", 68.0}}},
        {"tart-target", "lemon_tart", "one_size", "below_target", "snoozed", 5, false, owner,
         json::object{{"margin_pct", 66.7}, {"target_pct", 68.0}}},
    };
    for (const Seed &seed : seeds) {
        Decision row;
        row.id = mockUuid(QStringLiteral("insights:decision:") + QLatin1String(seed.slug));
        row.orgId = orgId;
        if (seed.zamalek)
            row.branchId = SeedIds::zamalek();
        row.menuItemId = MockSeed::menuItemId(QString::fromLatin1(seed.item));
        row.sizeLabel = QLatin1String(seed.size);
        const auto index = home::seedItemIndex(row.menuItemId);
        row.itemName = index ? seedText(seed::items()[*index].name) : QString();
        row.signalKind = QLatin1String(seed.kind);
        row.action = QLatin1String(seed.action);
        row.createdBy = seed.createdBy;
        row.detail = seed.detail;
        row.createdAt = now - seed.hoursAgo * (kDayMs / 24);
        // Reads the branch, item, size and time set above, so it has to come after them.
        row.baseline = salesWindow(rollup, branches(row.branchId), row.menuItemId, row.sizeLabel,
                                   row.createdAt - kWindowMs, row.createdAt);
        m_rows.push_back(std::move(row));
    }
}

// Takes the lock for the number only; the caller adds the row later under a lock of its own. The
// text ends in a number where the demo rows have a word, so the two never name the same text.
QString DecisionStore::nextId()
{
    std::lock_guard lock(m_lock);
    return mockUuid(QStringLiteral("insights:decision:") + QString::number(++m_counter));
}

void DecisionStore::add(Decision decision)
{
    std::lock_guard lock(m_lock);
    m_rows.push_back(std::move(decision));
}

// A branch matches exactly here: a decision made for the whole organisation is not listed when a
// branch is asked for. `limit` must not be negative, since the cast would turn it into a huge
// size.
std::vector<DecisionStore::Decision>
DecisionStore::list(const QString &orgId, const std::optional<QString> &branchId, int limit) const
{
    std::vector<Decision> out;
    {
        // Rows are copied under the lock, and sorted and cut after it is released.
        std::lock_guard lock(m_lock);
        for (const Decision &row : m_rows)
            if (row.orgId == orgId && (!branchId || row.branchId == branchId))
                out.push_back(row);
    }
    std::stable_sort(out.begin(), out.end(), [](const Decision &a, const Decision &b) {
        return a.createdAt > b.createdAt;
    });
    // Cut after the sort, so that the newest decisions are the ones kept.
    if (out.size() > std::size_t(limit))
        out.resize(std::size_t(limit));
    return out;
}

// Unlike list, a decision without a branch applies to every branch of its organisation. Asked
// without a branch, only those organisation-wide ones match. Neither action nor age is filtered
// here; both are handed on for the ledger to weigh.
std::vector<LedgerSuppression>
DecisionStore::suppressing(const QString &orgId, const std::optional<QString> &branchId) const
{
    std::vector<LedgerSuppression> out;
    std::lock_guard lock(m_lock);
    for (const Decision &row : m_rows) {
        if (row.orgId == orgId && (!row.branchId || row.branchId == branchId))
            out.push_back(
                {row.menuItemId, row.sizeLabel, row.signalKind, row.action, row.createdAt});
    }
    return out;
}

// The returned function holds the request by reference, so it must not outlive the handler that
// made it. No branch stands for all branches of the report.
DecisionStore::Branches decisionBranches(const MockRequest &request)
{
    return [&request](const std::optional<QString> &branchId) {
        return branchId ? std::vector<QString>{*branchId}
                        : home::reportBranches(request, request.db(), home::kAllBranches);
    };
}

json::object decisionOut(const DecisionStore::Decision &decision, const home::SalesRollup &rollup,
                         const std::vector<QString> &branches, qint64 now)
{
    const qint64 end = decision.createdAt + kWindowMs;
    json::object out;
    out["action"] = jsonString(decision.action);
    out["baseline"] = decision.baseline;
    // Both arms are wrapped in json::value because the conditional needs one common type.
    out["branch_id"]
        = decision.branchId ? json::value(jsonString(*decision.branchId)) : json::value(nullptr);
    out["created_at"] = jsonString(isoOf(decision.createdAt));
    out["created_by"] = jsonString(decision.createdBy);
    out["detail"] = decision.detail;
    out["id"] = jsonString(decision.id);
    // Null until more than a day has passed. After that the window grows with `now` and stops at
    // 28 days: a decision 3 days old shows window_days 3, one 40 days old shows 28.
    out["impact"]
        = now - decision.createdAt > kDayMs
              ? json::value(salesWindow(rollup, branches, decision.menuItemId, decision.sizeLabel,
                                        decision.createdAt, std::min(end, now)))
              : json::value(nullptr);
    out["impact_complete"] = now >= end;
    out["item_name"] = jsonString(decision.itemName);
    out["menu_item_id"] = jsonString(decision.menuItemId);
    out["signal_kind"] = jsonString(decision.signalKind);
    out["size_label"] = jsonString(decision.sizeLabel);
    return out;
}

// Relies on badRequest not returning, as the value is dereferenced next.
QString insightsOrg(const MockRequest &request)
{
    const std::optional<QString> orgId = request.q(QStringLiteral("org_id"));
    if (!orgId)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `org_id`"));
    request.requireSameOrg(*orgId);
    return *orgId;
}

// The handlers capture copies of the shared pointers, which keeps the rollups, targets and
// decisions alive as long as the handlers themselves.
void registerInsightsMocks(MockServer &server,
                           const std::shared_ptr<home::SalesRollupCache> &rollups,
                           const std::shared_ptr<MarginTargetStore> &targets,
                           const std::shared_ptr<DecisionStore> &decisions)
{
    server.onOperation("repricing", [targets](const MockRequest &request) {
        request.requireCap("orders.read");
        home::seedHomeTables(request.db());
        const QString branchId = request.param(QStringLiteral("branch_id"));
        (void)home::reportBranches(request, request.db(), branchId);
        const QString orgId = request.orgId();
        return MockResponse::ok(repricingReport(branchId, targets->inForce(orgId, branchId),
                                                orgId == SeedIds::oakrunOrg()));
    });
    server.onOperation("list_decisions", [rollups, decisions](const MockRequest &request) {
        request.requireCap("orders.read");
        const QString orgId = insightsOrg(request);
        int limit = 50;
        if (const auto text = request.q(QStringLiteral("limit"))) {
            bool ok = false;
            limit = text->toInt(&ok);
            if (!ok)
                request.badRequest(
                    QStringLiteral("Query deserialize error: invalid digit found in string"));
        }
        // A number out of range is pulled in, not refused: 500 becomes 100, and 0 or -3 becomes 1.
        limit = std::clamp(limit, 1, 100);
        home::seedHomeTables(request.db());
        // Taken once, so the baselines planted and the impacts shown in this answer rest on the
        // same rollup.
        const auto rollup = rollups->of(request.db());
        const auto branches = decisionBranches(request);
        // Must come before the list, or the first answer would lack the demo decisions.
        decisions->seedOnce(orgId, *rollup, branches, request.nowMs());
        json::array out;
        for (const auto &row :
             decisions->list(orgId, request.q(QStringLiteral("branch_id")), limit))
            out.push_back(decisionOut(row, *rollup, branches(row.branchId), request.nowMs()));
        return MockResponse::ok(std::move(out));
    });
    server.onOperation("create_decision", [rollups, decisions](const MockRequest &request) {
        request.requireCap("menu.items.edit");
        const QString orgId = insightsOrg(request);
        const api::CreateDecisionRequest body = request.bodyAs(
            [](const json::object &o) { return api::CreateDecisionRequest::fromJson(o); });
        static const QStringList kinds
            = {QStringLiteral("below_cost"),        QStringLiteral("below_target"),
               QStringLiteral("cost_spike"),        QStringLiteral("price_candidate"),
               QStringLiteral("removal_candidate"), QStringLiteral("recipe_incomplete")};
        static const QStringList actions
            = {QStringLiteral("acted"), QStringLiteral("dismissed"), QStringLiteral("snoozed")};
        // Kind, action, item and branch are checked before an id is drawn, so a refused request
        // uses up no number and stores nothing.
        if (!kinds.contains(body.signalKind))
            request.badRequest(QStringLiteral("unknown signal_kind '") + body.signalKind + u'\'');
        if (!actions.contains(body.action))
            request.badRequest(QStringLiteral("action must be 'acted', 'dismissed' or 'snoozed'"));
        const QString &menuItemId = body.menuItemId;
        const auto index = home::seedItemIndex(menuItemId);
        // The index is dereferenced further down for the item's name, so an unknown item has to
        // end here.
        if (!index)
            request.notFound(QStringLiteral("Menu item"));
        home::seedHomeTables(request.db());
        const auto rollup = rollups->of(request.db());
        const auto branches = decisionBranches(request);
        decisions->seedOnce(orgId, *rollup, branches, request.nowMs());
        DecisionStore::Decision row;
        row.branchId = body.branchId;
        if (row.branchId)
            request.requireBranch(*row.branchId);
        row.id = decisions->nextId();
        row.orgId = orgId;
        row.menuItemId = menuItemId;
        row.sizeLabel = body.sizeLabel.value_or(QStringLiteral("one_size"));
        row.itemName = seedText(seed::items()[*index].name);
        row.signalKind = body.signalKind;
        row.action = body.action;
        // Taken from the raw JSON, so its keys are kept as sent; a detail that is not an object is
        // ignored.
        if (const json::value *detail = request.json().if_contains("detail");
            detail && detail->is_object())
            row.detail = detail->as_object();
        row.createdBy = personaUserId(request.persona());
        row.createdAt = request.nowMs();
        row.baseline = salesWindow(*rollup, branches(row.branchId), row.menuItemId, row.sizeLabel,
                                   row.createdAt - kWindowMs, row.createdAt);
        // Built before the row is moved into the store, which leaves `row` unfit to read.
        json::object answer = decisionOut(row, *rollup, branches(row.branchId), request.nowMs());
        decisions->add(std::move(row));
        return MockResponse::created(std::move(answer));
    });
}

} // namespace velto::mock::reports
