// What the financial report reads and how it names it: the keys of its reads (a branch or the
// nil id for all branches), the margin ledger, targets, channel and revenue reads, which tabs a
// user sees, and the ledger's signals (label, tone, reason, where a signal is fixed).
#pragma once

#include "api/client/insights.h"
#include "api/client/reports_sales.h"
#include "state/authz/authz.h"
#include "state/data/stale_paths.h"
#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace velto::reports {

namespace stale {
// Every insights read: the ledger, its targets, repricing and decisions.
[[nodiscard]] state::StalePaths insights();
} // namespace stale

// What a margin is made of besides the insights' own records: the menu's costed reads (prices,
// recipes, ingredient costs) and the branches' own prices. The ledger and the repricing advice
// read them.
[[nodiscard]] state::StalePaths marginInputs();

struct FinLedgerKey
{
    QString branchId;
    QString from;
    QString to;
    bool current = false;
    bool operator==(const FinLedgerKey &) const = default;
};

struct FinRangeKey
{
    QString from;
    QString id;
    QString to;
    bool operator==(const FinRangeKey &) const = default;
};

struct FinSeriesKey
{
    QString from;
    QString gran;
    QString id;
    QString to;
    bool operator==(const FinSeriesKey &) const = default;
};

// The scope's branch, or the nil id standing for all branches.
[[nodiscard]] QString finBranchOrAll(const state::Scope &scope);
// None without an organisation.
[[nodiscard]] std::optional<FinLedgerKey> finLedgerKey(const state::Scope &scope,
                                                       bool current = false);
[[nodiscard]] FinRangeKey finSalesRange(const state::Scope &scope);
[[nodiscard]] FinSeriesKey finSeriesKey(const state::Scope &scope, const QString &gran);

} // namespace velto::reports

template<> struct std::hash<velto::reports::FinLedgerKey>
{
    std::size_t operator()(const velto::reports::FinLedgerKey &key) const noexcept;
};
template<> struct std::hash<velto::reports::FinRangeKey>
{
    std::size_t operator()(const velto::reports::FinRangeKey &key) const noexcept;
};
template<> struct std::hash<velto::reports::FinSeriesKey>
{
    std::size_t operator()(const velto::reports::FinSeriesKey &key) const noexcept;
};

namespace velto::reports {

template<typename T> using FinFuture = platform::FutureProvider<T>;

// An error the query cache has stopped retrying, also with earlier data at hand.
template<typename T> [[nodiscard]] bool finFailed(const platform::AsyncValue<T> &value)
{
    return value.hasError() && !value.isRetrying();
}

extern const platform::Family<FinFuture<api::MarginLedgerReport>, FinLedgerKey> finLedgerProvider;
// Keyed by the organisation.
extern const platform::Family<FinFuture<api::MarginTargets>, QString> finTargetsProvider;
extern const platform::Family<FinFuture<QList<api::ChannelBreakdownRow>>, FinRangeKey>
    finChannelsProvider;
extern const platform::Family<FinFuture<QList<api::TimeseriesPoint>>, FinSeriesKey>
    finSeriesProvider;
extern const platform::Family<FinFuture<QList<api::PeakHourPoint>>, FinRangeKey>
    finPeakHoursProvider;
extern const platform::Family<FinFuture<QList<api::PeakDayPoint>>, FinRangeKey> finPeakDaysProvider;

// The granularities of the revenue tab; anything else reads as "daily".
[[nodiscard]] const QStringList &finGranularities();
[[nodiscard]] QString finGranularity(const QString &stored);

// The four classes a ledger row may carry.
[[nodiscard]] const QStringList &finClasses();
// A stored class filter: one of the four, else none.
[[nodiscard]] std::optional<QString> finClassFilter(const QString &stored);
[[nodiscard]] QString finRowId(const api::MarginLedgerRow &row);
// In order, the rows with a signal (when flagged only) and of the class (when one is given).
[[nodiscard]] QList<api::MarginLedgerRow> finFilterRows(const QList<api::MarginLedgerRow> &rows,
                                                        bool flaggedOnly,
                                                        const std::optional<QString> &klass);
// Below the target in force: strictly below, so a row at the target is not marked.
[[nodiscard]] bool finBelowTarget(const api::MarginLedgerRow &row, double targetPct);

[[nodiscard]] QString finSignalLabel(const state::Translator &t, const QString &kind);
enum class FinTone { Neutral, Info, Warning, Danger };
[[nodiscard]] FinTone finSignalTone(const QString &kind);
[[nodiscard]] QString finSignalReason(const state::Translator &t, const state::DashFormat &format,
                                      const api::Signal &signal);
// Where a signal is fixed: the pricing page, or the item's page (on its recipe tab).
[[nodiscard]] QString finFixPath(const api::MarginLedgerRow &row, const api::Signal &signal);

// The menu-engineering placement of the rows sold with a margin: popularity (share of units, in
// percent) across, unit margin (piastres) up; splits at 70 % of an even share and at the
// unit-weighted mean margin. Points come class by class (star, workhorse, challenge, dog), each in
// the rows' order; a sold row without a class still counts in the splits.
struct FinQuadrantPoint
{
    int row = 0;
    double x = 0;
    double y = 0;
    int klass = 0;
};
struct FinQuadrant
{
    std::vector<FinQuadrantPoint> points;
    std::array<int, 4> counts{};
    double popularityThresholdPct = 0;
    double unitMarginThreshold = 0;
};
[[nodiscard]] FinQuadrant finQuadrant(const QList<api::MarginLedgerRow> &rows);

// A decision on a signal of a row: its action, the scope's branch (sent as null for all
// branches), the signal's kind and parameters.
[[nodiscard]] api::CreateDecisionRequest finDecision(const api::MarginLedgerRow &row,
                                                     const api::Signal &signal,
                                                     const QString &action,
                                                     const std::optional<QString> &branchId);

// A percent as the target form writes it: 60 for 60.0, 62.5 as it is.
[[nodiscard]] QString finPctString(double value);
// A target percent as the percent kind reads it: above 0, at most 100, any decimals.
[[nodiscard]] state::NumberRules finPctRules();
// Empty (no change), or a typed percent strictly between 0 and 100.
[[nodiscard]] bool finPctValid(const QString &text);
// The target in force, said with where it comes from.
[[nodiscard]] QString finTargetText(const state::Translator &t, const state::DashFormat &format,
                                    const QString &source, double pct);

} // namespace velto::reports
