// What the home dashboard reads: the query keys of a scope, the six providers of the home
// figures, the dismissed-nudge flag, and HomeData, the per-build snapshot from which the cards
// take their figures (KPI totals, branch ranking, payment slices, labels).
#pragma once

#include "state/offline/state.h"

#include "api/client/insights.h"
#include "api/client/reports_sales.h"
#include "api/client/tills.h"
#include "state/format/piastres.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "platform/async_value.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QString>

#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velto::state {
class DashPrefetcher;
}

namespace velto::home {

struct HomeRangeKey
{
    QString from;
    QString id;
    QString to;
    bool operator==(const HomeRangeKey &) const = default;
};

struct HomeSeriesKey
{
    QString from;
    QString granularity;
    QString id;
    QString to;
    bool operator==(const HomeSeriesKey &) const = default;
};

struct HomeKeys
{
    // A branch is selected.
    [[nodiscard]] static std::optional<HomeRangeKey> branchRange(const state::Scope &scope);
    // An organisation is selected.
    [[nodiscard]] static std::optional<HomeRangeKey> orgRange(const state::Scope &scope);
    // An organisation is selected; the id is the branch, else the nil UUID.
    [[nodiscard]] static std::optional<HomeSeriesKey> series(const state::Scope &scope);
    [[nodiscard]] static std::optional<HomeRangeKey> scopeRange(const state::Scope &scope);
};

} // namespace velto::home

template<> struct std::hash<velto::home::HomeRangeKey>
{
    std::size_t operator()(const velto::home::HomeRangeKey &key) const noexcept;
};
template<> struct std::hash<velto::home::HomeSeriesKey>
{
    std::size_t operator()(const velto::home::HomeSeriesKey &key) const noexcept;
};

namespace velto::home {

template<typename T> using Future = platform::FutureProvider<T>;

extern const platform::Family<Future<api::BranchSalesReport>, HomeRangeKey> homeBranchSalesProvider;
extern const platform::Family<Future<api::OrgComparisonReport>, HomeRangeKey>
    homeComparisonProvider;
extern const platform::Family<Future<QList<api::TimeseriesPoint>>, HomeSeriesKey>
    homeTimeseriesProvider;
extern const platform::Family<Future<api::DeliverySalesReport>, HomeRangeKey> homeDeliveryProvider;
extern const platform::Family<Future<api::MarginWatch>, HomeRangeKey> homeMarginWatchProvider;
extern const platform::Family<Future<QList<api::Till>>, QString> homeOpenTillsProvider;

// Whether the onboarding nudge was dismissed in this run of the app; never stored.
class NudgeDismissed : public platform::Notifier<bool>
{
public:
    [[nodiscard]] bool build() override { return false; }
    void dismiss() { setState(true); }
};
extern const platform::NotifierProvider<NudgeDismissed> homeNudgeDismissedProvider;

// Waiting for the first answer (also while a failure waits to be retried).
template<typename T> [[nodiscard]] bool awaitingFirst(const platform::AsyncValue<T> &value)
{
    return value.isLoading() && !value.hasValue() && (!value.hasError() || value.isRetrying());
}
// An error that is not being retried, possibly with the previous value.
template<typename T> [[nodiscard]] bool failed(const platform::AsyncValue<T> &value)
{
    return value.hasError() && !value.isRetrying();
}

// The average ticket rule of the native core: 0 below one order, else revenue ÷ orders rounded
// half up.
using AverageTicketRule = std::function<state::Piastres(state::Piastres revenue, qint64 orders)>;

struct HomeKpis
{
    // None when the branches' amounts sum past 64 bits: the strip says it cannot tell.
    std::optional<state::Piastres> revenue = state::Piastres();
    qint64 orders = 0;
    qint64 voided = 0;
    std::optional<state::Piastres> tips = state::Piastres();
    // None while the revenue is unknown.
    [[nodiscard]] std::optional<state::Piastres> avgTicket(const AverageTicketRule &rule) const;
    bool operator==(const HomeKpis &) const = default;
};

struct RankedBranch
{
    double pct = 0;
    api::BranchComparison row;
};

struct PaymentSlice
{
    QString method;
    qint64 value = 0;
    bool operator==(const PaymentSlice &) const = default;
};

// Method → minor units summed over the maps, skipping anything that is not an object; values
// rounded half away from zero, non-numbers and non-finite numbers count 0.
[[nodiscard]] std::vector<std::pair<QString, qint64>>
sumMethodMaps(const std::vector<const boost::json::value *> &maps);
// Methods above 0, highest first, equal values in first-seen order.
[[nodiscard]] std::vector<PaymentSlice>
paymentSlices(const std::vector<std::pair<QString, qint64>> &totals);
// The six highest earners with their share of the top revenue (at least 1).
[[nodiscard]] std::vector<RankedBranch> rankBranches(const QList<api::BranchComparison> &branches);
[[nodiscard]] QString timezoneLabel(const QString &zone, const state::Translator &t);

class HomeData
{
public:
    HomeData(state::Scope scope, platform::AsyncValue<api::BranchSalesReport> branch,
             platform::AsyncValue<api::OrgComparisonReport> comparison);

    [[nodiscard]] const state::Scope &scope() const { return m_scope; }
    [[nodiscard]] const platform::AsyncValue<api::BranchSalesReport> &branch() const
    {
        return m_branch;
    }
    [[nodiscard]] const platform::AsyncValue<api::OrgComparisonReport> &comparison() const
    {
        return m_comparison;
    }

    [[nodiscard]] QList<api::BranchComparison> branches() const;
    [[nodiscard]] std::vector<RankedBranch> rankedBranches() const
    {
        return rankBranches(branches());
    }
    [[nodiscard]] HomeKpis kpis() const;
    [[nodiscard]] bool kpiLoading() const;
    // The answer of the strip and the payment mix failed and has no earlier value to show (one
    // read again in vain shows the earlier answer, marked).
    [[nodiscard]] bool kpiFailed() const;
    [[nodiscard]] std::vector<PaymentSlice> payments() const;
    [[nodiscard]] QString branchLabel(const state::Translator &t) const;

    // The reads' marks, for figures drawn from an answer older than their last read.
    void setSavedAt(std::optional<state::ReadMark> branch,
                    std::optional<state::ReadMark> comparison);
    // The mark of what the strip and the payment mix show, and of the branch ranking.
    [[nodiscard]] std::optional<state::ReadMark> kpiSavedAt() const;
    [[nodiscard]] std::optional<state::ReadMark> branchesSavedAt() const
    {
        return m_comparisonSavedAt;
    }

private:
    state::Scope m_scope;
    platform::AsyncValue<api::BranchSalesReport> m_branch;
    platform::AsyncValue<api::OrgComparisonReport> m_comparison;
    std::optional<state::ReadMark> m_branchSavedAt;
    std::optional<state::ReadMark> m_comparisonSavedAt;
};

// Warms the branch report (a branch selected), then the series and the comparison.
void prefetchHome(state::DashPrefetcher &prefetcher, const state::Scope &scope);

} // namespace velto::home
