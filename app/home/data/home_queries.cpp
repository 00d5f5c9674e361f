/*
 * Turns the dashboard's scope into request keys, loads reports for those keys, and derives the
 * displayed figures from the answers. A scope goes through HomeKeys to a key, the key picks a
 * provider from a family, and that provider's loader makes the service call. The resulting
 * AsyncValues are handed to HomeData, which holds its own scope and answers, so figures taken from
 * one instance rest on the same data. Where a branch is selected the headline figures draw on the
 * branch report; otherwise they are summed from the comparison rows.
 */
#include "home/data/home_queries.h"

#include <QSet>

#include "api/client/facade.h"
#include "api/client/reports.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/data/stale_paths.h"
#include "state/format/time_zones.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velto::home {

const platform::NotifierProvider<NudgeDismissed> homeNudgeDismissedProvider{
    "homeNudgeDismissedProvider"};

namespace json = boost::json;

namespace {

// Sales figures are counted from the orders: a voided order leaves them.
void readsSoldOrders(const platform::Ref &ref)
{
    // The reads that call this have service paths under /reports or /insights, so their tie to the
    // orders has to be named separately.
    state::readsPaths(ref, {QStringLiteral("/orders")});
}

// This and the other loaders contain no co_await, so they are plain functions: both calls on ref
// run before the task is returned. The path holds the id but not the period, so different periods
// of one branch are read under the same path.
QCoro::Task<api::BranchSalesReport> loadBranchSales(platform::Ref ref, HomeRangeKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/reports/branches/") + key.id
                                                 + QStringLiteral("/sales"));
    readsSoldOrders(ref);
    return api->reports().branchSales(key.id, state::periodInstant(key.from),
                                      state::periodInstant(key.to));
}

QCoro::Task<api::OrgComparisonReport> loadComparison(platform::Ref ref, HomeRangeKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/reports/orgs/") + key.id
                                                 + QStringLiteral("/comparison"));
    readsSoldOrders(ref);
    return api->reports().orgBranchComparison(key.id, state::periodInstant(key.from),
                                              state::periodInstant(key.to));
}

QCoro::Task<QList<api::TimeseriesPoint>> loadSeries(platform::Ref ref, HomeSeriesKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/reports/branches/") + key.id
                                                 + QStringLiteral("/sales/timeseries"));
    readsSoldOrders(ref);
    return api->reports().branchSalesTimeseries(key.id, state::periodInstant(key.from),
                                                state::periodInstant(key.to), key.granularity);
}

QCoro::Task<api::DeliverySalesReport> loadDelivery(platform::Ref ref, HomeRangeKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/reports/branches/") + key.id
                                                 + QStringLiteral("/delivery-sales"));
    readsSoldOrders(ref);
    return api->reports().branchDeliverySales(key.id, state::periodInstant(key.from),
                                              state::periodInstant(key.to));
}

QCoro::Task<api::MarginWatch> loadMarginWatch(platform::Ref ref, HomeRangeKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/insights/branches/") + key.id
                                                 + QStringLiteral("/margin-watch"));
    readsSoldOrders(ref);
    return api->insights().marginWatch(key.id, state::periodInstant(key.from),
                                       state::periodInstant(key.to));
}

// Keyed by the bare branch id, because open tills are asked for without a period. Unlike the other
// loaders, this one adds no tie to the orders.
QCoro::Task<QList<api::Till>> loadOpenTills(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/tills/branches/") + branchId
                                                 + QStringLiteral("/open"));
    return api->tills().listOpenTills(branchId);
}

QString methodText(std::string_view key)
{
    // The size is passed along because a string_view need not end in a NUL.
    return QString::fromUtf8(key.data(), qsizetype(key.size()));
}

qint64 amountOf(const json::value &value)
{
    double number = 0;
    // An int64 is returned directly, since a detour through double would lose exactness above
    // 2^53.
    if (value.is_int64())
        return value.as_int64();
    if (value.is_uint64())
        number = double(value.as_uint64());
    else if (value.is_double())
        number = value.as_double();
    else
        return 0;
    // std::round takes halves away from zero: 12.5 gives 13 and -12.5 gives -13. Infinity and NaN
    // have no integer form, so they count as 0.
    return std::isfinite(number) ? qint64(std::round(number)) : 0;
}

} // namespace

std::optional<HomeRangeKey> HomeKeys::branchRange(const state::Scope &scope)
{
    if (!scope.branchId)
        return std::nullopt;
    return HomeRangeKey{scope.range.from(), *scope.branchId, scope.range.to()};
}

std::optional<HomeRangeKey> HomeKeys::orgRange(const state::Scope &scope)
{
    // The organisation's id goes into the same field where branchRange puts a branch id. Both
    // return a HomeRangeKey, so the compiler cannot catch a key given to the wrong provider:
    // homeComparisonProvider needs this one.
    if (!scope.orgId)
        return std::nullopt;
    return HomeRangeKey{scope.range.from(), *scope.orgId, scope.range.to()};
}

std::optional<HomeSeriesKey> HomeKeys::series(const state::Scope &scope)
{
    if (!scope.orgId)
        return std::nullopt;
    // The granularity is part of the key, so hourly and daily series of the same period stay
    // separate entries.
    return HomeSeriesKey{scope.range.from(), scope.granularity(),
                         scope.branchId.value_or(state::kAllBranchesId), scope.range.to()};
}

std::optional<HomeRangeKey> HomeKeys::scopeRange(const state::Scope &scope)
{
    if (!scope.orgId)
        return std::nullopt;
    return HomeRangeKey{scope.range.from(), scope.branchId.value_or(state::kAllBranchesId),
                        scope.range.to()};
}

// A family tells its providers apart by key, so two scopes that yield equal keys lead to the same
// read. The type of key decides what a loader can see: anything a request depends on must be a
// field of it.
const platform::Family<Future<api::BranchSalesReport>, HomeRangeKey> homeBranchSalesProvider{
    "homeBranchSalesProvider", loadBranchSales, platform::kAutoDispose};
const platform::Family<Future<api::OrgComparisonReport>, HomeRangeKey> homeComparisonProvider{
    "homeComparisonProvider", loadComparison, platform::kAutoDispose};
const platform::Family<Future<QList<api::TimeseriesPoint>>, HomeSeriesKey> homeTimeseriesProvider{
    "homeTimeseriesProvider", loadSeries, platform::kAutoDispose};
const platform::Family<Future<api::DeliverySalesReport>, HomeRangeKey> homeDeliveryProvider{
    "homeDeliveryProvider", loadDelivery, platform::kAutoDispose};
const platform::Family<Future<api::MarginWatch>, HomeRangeKey> homeMarginWatchProvider{
    "homeMarginWatchProvider", loadMarginWatch, platform::kAutoDispose};
const platform::Family<Future<QList<api::Till>>, QString> homeOpenTillsProvider{
    "homeOpenTillsProvider", loadOpenTills, platform::kAutoDispose};

std::optional<state::Piastres> HomeKpis::avgTicket(const AverageTicketRule &rule) const
{
    // Checked before the revenue, so a missing rule shows up on the first call even while the
    // revenue is unknown.
    if (!rule)
        throw std::logic_error("the average ticket rule was not installed at start-up");
    if (!revenue)
        return std::nullopt;
    return rule(*revenue, orders);
}

// Totals stay in a vector searched linearly, not in a map, to keep the methods in first-seen
// order; paymentSlices relies on that order for ties.
std::vector<std::pair<QString, qint64>> sumMethodMaps(const std::vector<const json::value *> &maps)
{
    std::vector<std::pair<QString, qint64>> totals;
    for (const json::value *map : maps) {
        if (!map || !map->is_object())
            continue;
        for (const auto &entry : map->as_object()) {
            const QString method = methodText(entry.key());
            const qint64 amount = amountOf(entry.value());
            auto found = std::find_if(totals.begin(), totals.end(),
                                      [&](const auto &pair) { return pair.first == method; });
            // An amount of 0 still creates an entry, which fixes the method's place in the order.
            // For example, card 100 in one map and -100 in the next leaves card with 0.
            if (found == totals.end())
                totals.emplace_back(method, amount);
            else
                found->second += amount;
        }
    }
    return totals;
}

std::vector<PaymentSlice> paymentSlices(const std::vector<std::pair<QString, qint64>> &totals)
{
    std::vector<PaymentSlice> slices;
    // Dropping amounts of 0 or less belongs after the summing: a negative amount in one map must
    // first reduce the method's total from the others.
    for (const auto &[method, value] : totals)
        if (value > 0)
            slices.push_back({method, value});
    std::stable_sort(
        slices.begin(), slices.end(),
        [](const PaymentSlice &a, const PaymentSlice &b) { return a.value > b.value; });
    return slices;
}

std::vector<RankedBranch> rankBranches(const QList<api::BranchComparison> &branches)
{
    // Starting at 1 keeps the divisor above zero when no branch has earned anything.
    state::Piastres top(1);
    for (const auto &branch : branches)
        top = std::max(top, branch.totalRevenue);
    std::vector<api::BranchComparison> sorted(branches.begin(), branches.end());
    // A stable sort on a copy: branches with equal revenue keep the order of the answer, and the
    // caller's list is untouched.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const api::BranchComparison &a, const api::BranchComparison &b) {
                         return a.totalRevenue > b.totalRevenue;
                     });
    if (sorted.size() > 6)
        sorted.resize(6);
    std::vector<RankedBranch> ranked;
    // Members of a braced list are initialised left to right, so the ratio is read from the row
    // before the row is moved away. With revenues 400 and 100 the shares are 1 and 0.25.
    for (auto &row : sorted)
        ranked.push_back({state::moneyRatio(row.totalRevenue, top).value_or(0), std::move(row)});
    return ranked;
}

QString timezoneLabel(const QString &zone, const state::Translator &t)
{
    if (zone == QLatin1String("Africa/Cairo"))
        return t(QStringLiteral("common.cairoTime"));
    // Takes the part after the last slash, so "America/Argentina/Buenos_Aires" becomes "Buenos
    // Aires"; a name without a slash, such as "UTC", is used whole.
    QString city = zone.section(QLatin1Char('/'), -1);
    city.replace(QLatin1Char('_'), QLatin1Char(' '));
    state::TranslateOptions options;
    options.args["city"] = city.toStdString();
    return t(QStringLiteral("common.timezoneLabel"), options);
}

HomeData::HomeData(state::Scope scope, platform::AsyncValue<api::BranchSalesReport> branch,
                   platform::AsyncValue<api::OrgComparisonReport> comparison)
    : m_scope(std::move(scope))
    , m_branch(std::move(branch))
    , m_comparison(std::move(comparison))
{}

QList<api::BranchComparison> HomeData::branches() const
{
    const auto *report = m_comparison.value();
    if (!report)
        return {};
    // One row a branch, the first the answer gave: the strip's sums and the ranking agree even
    // when an answer repeats a branch.
    QList<api::BranchComparison> rows;
    // Used for lookups only; the rows themselves keep the order of the answer.
    QSet<QString> seen;
    for (const api::BranchComparison &row : report->branches)
        if (!seen.contains(row.branchId)) {
            seen.insert(row.branchId);
            rows.append(row);
        }
    return rows;
}

// With no answer at hand the totals are zeros, not none, so a caller has to ask kpiLoading and
// kpiFailed to tell a quiet day from an absent report.
HomeKpis HomeData::kpis() const
{
    HomeKpis kpis;
    if (m_scope.branchId) {
        if (const auto *report = m_branch.value()) {
            kpis.revenue = report->totalRevenue;
            kpis.orders = report->totalOrders;
            kpis.voided = report->voidedOrders;
            kpis.tips = report->totalTips.value_or(state::Piastres());
            return kpis;
        }
    }
    // Once a sum has overflowed to none, later rows leave it none instead of starting again from
    // zero. Revenue and tips are tracked apart, so one can be unknown while the other still holds.
    const auto add = [](std::optional<state::Piastres> &sum, state::Piastres amount) {
        if (sum)
            sum = state::Piastres::checkedAdd(*sum, amount);
    };
    for (const auto &row : branches()) {
        add(kpis.revenue, row.totalRevenue);
        kpis.orders += row.totalOrders;
        kpis.voided += row.voidedOrders;
        // A row without tips adds zero: tips of 20 and none sum to 20.
        add(kpis.tips, row.totalTips.value_or(state::Piastres()));
    }
    return kpis;
}

void HomeData::setSavedAt(std::optional<state::ReadMark> branch,
                          std::optional<state::ReadMark> comparison)
{
    m_branchSavedAt = branch;
    m_comparisonSavedAt = comparison;
}

std::optional<state::ReadMark> HomeData::kpiSavedAt() const
{
    // Has to select by the same condition as kpiLoading, kpiFailed and payments; otherwise the
    // mark would describe a different read from the one displayed.
    return m_scope.branchId ? m_branchSavedAt : m_comparisonSavedAt;
}

bool HomeData::kpiLoading() const
{
    return m_scope.branchId ? awaitingFirst(m_branch) : awaitingFirst(m_comparison);
}

bool HomeData::kpiFailed() const
{
    // failed() alone is also true when a reload failed but an earlier answer remains, hence the
    // added hasValue() test.
    return m_scope.branchId ? failed(m_branch) && !m_branch.hasValue()
                            : failed(m_comparison) && !m_comparison.hasValue();
}

std::vector<PaymentSlice> HomeData::payments() const
{
    std::vector<const json::value *> maps;
    // Kept in a local variable because branches() returns a new list and maps stores pointers into
    // its rows; the list must outlive the sumMethodMaps call below.
    const QList<api::BranchComparison> rows = branches();
    if (m_scope.branchId) {
        if (const auto *report = m_branch.value())
            maps.push_back(&report->revenueByMethod);
    } else {
        for (const auto &row : rows)
            maps.push_back(&row.revenueByMethod);
    }
    return paymentSlices(sumMethodMaps(maps));
}

QString HomeData::branchLabel(const state::Translator &t) const
{
    if (!m_scope.branchId)
        return t(QStringLiteral("scope.allBranches"));
    // The name comes from the comparison rows, so until that answer arrives, or if it lacks the
    // branch, the generic label is returned.
    for (const auto &row : branches())
        if (row.branchId == *m_scope.branchId)
            return row.branchName;
    return t(QStringLiteral("scope.branch"));
}

void prefetchHome(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (const auto key = HomeKeys::branchRange(scope))
        prefetcher.warm(homeBranchSalesProvider(*key));
    if (const auto key = HomeKeys::series(scope)) {
        prefetcher.warm(homeTimeseriesProvider(*key));
        // orgRange is dereferenced unchecked because it has a value whenever series has one: both
        // test only scope.orgId. If either condition changes, this line needs its own check.
        prefetcher.warm(homeComparisonProvider(*HomeKeys::orgRange(scope)));
    }
}

} // namespace velto::home

std::size_t std::hash<velto::home::HomeRangeKey>::operator()(
    const velto::home::HomeRangeKey &key) const noexcept
{
    // Covers the same fields as the key's defaulted operator==. A field added to the struct joins
    // the comparison by itself but must be added here by hand, or keys differing only in it will
    // collide.
    return velto::state::hashKey(key.from, key.id, key.to);
}

std::size_t std::hash<velto::home::HomeSeriesKey>::operator()(
    const velto::home::HomeSeriesKey &key) const noexcept
{
    return velto::state::hashKey(key.from, key.granularity, key.id, key.to);
}
