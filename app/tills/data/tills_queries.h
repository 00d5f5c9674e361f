// The tills area's data: the key of one till-list query, the nine query providers (each reloads
// when the realtime bus announces a prefix of its path), the invalidator every till change
// calls, the warm-up of a till's report, the page-query patch and the small label rules.
#pragma once

#include "api/client/reports.h"
#include "api/client/reports_audit.h"
#include "api/client/tills.h"
#include "state/data/stale_paths.h"
#include "state/format/dash_format.h"
#include "state/i18n/strings.h"
#include "state/ports/till.h"
#include "state/scope/all_branches.h"

#include "platform/provider_async.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto::state {
class TimePort;
} // namespace velto::state

namespace velto::tills {

struct TillsListKey
{
    QString branchId = state::kAllBranchesId;
    std::optional<QString> deviceId;
    bool flagged = false;
    std::optional<api::ApiDateTime> from;
    std::optional<QString> status;
    std::optional<QString> tellerId;
    bool operator==(const TillsListKey &) const = default;
};

// The request filters of a list key: only those set.
[[nodiscard]] api::TillFilters tillFiltersOf(const TillsListKey &key);

// An ordered query (page address) and a patch of it: a value sets the key, none removes it.
using TillsQuery = std::vector<std::pair<QString, QString>>;
using TillsQueryPatch = std::vector<std::pair<QString, std::optional<QString>>>;

using state::ReconcileInput;
using state::ReconcileRefusal;
using state::ReconcileTotal;

// A copy of `current` with the patch applied in order: a present, non-empty value sets the key
// (in place, or appended), anything else removes it.
[[nodiscard]] TillsQuery patchQuery(const TillsQuery &current, const TillsQueryPatch &patch);

// What the area's writes make stale: every till read and the reports over tills.
namespace stale {
[[nodiscard]] state::StalePaths tills();
} // namespace stale
// Warms what the till report panel reads; the spot views only for a user who may read tills.
void warmTillReport(platform::ProviderContainer &container, const QString &tillId);

[[nodiscard]] QString tillStatusLabel(const state::Translator &t, const QString &status);
[[nodiscard]] QString paymentMethodLabel(const state::Translator &t, const QString &method);
[[nodiscard]] bool isFlaggedTill(const api::Till &till);
// The till's device as the page names it: its code and name, either alone, or "—".
[[nodiscard]] QString tillDeviceText(const api::Till &till);
// "—" when absent, the plain zero text for 0, otherwise a signed money text.
[[nodiscard]] QString discrepancyText(const state::DashFormat &format,
                                      std::optional<state::Piastres> amount);

// The rule's answer for the lines, asked with the totals; none when they are acceptable. A
// declared amount past the bridge's 32-bit count is refused here without asking.
[[nodiscard]] std::optional<ReconcileRefusal>
reconcileRefusal(state::TillPort &rules, const std::vector<ReconcileTotal> &totals,
                 const QList<api::ReconciliationInput> &lines);
inline const QString kAmountTooLargeCode = QStringLiteral("RECONCILIATION_AMOUNT_TOO_LARGE");

// The first instant of today in the zone, through the native day rule (in a gap at midnight,
// the first instant that exists). None when the zone is unknown.
[[nodiscard]] std::optional<api::ApiDateTime>
startOfToday(state::TimePort &rules, api::ApiDateTime now, const QString &zone);

} // namespace velto::tills

template<> struct std::hash<velto::tills::TillsListKey>
{
    std::size_t operator()(const velto::tills::TillsListKey &key) const noexcept;
};

namespace velto::tills {

extern const platform::Family<platform::FutureProvider<api::PaginatedTills>, TillsListKey>
    tillsListProvider;
extern const platform::Family<platform::FutureProvider<QList<api::Till>>, QString>
    openTillsProvider;
extern const platform::Family<platform::FutureProvider<api::OpenBillsNotice>, QString>
    openBillsNoticeProvider;
extern const platform::Family<platform::FutureProvider<api::TillPreFill>, QString>
    tillPreFillProvider;
extern const platform::Family<platform::FutureProvider<api::CloseTillPreview>, QString>
    closePreviewProvider;
extern const platform::Family<platform::FutureProvider<QList<api::TillSpotView>>, QString>
    tillSpotViewsProvider;
extern const platform::Family<platform::FutureProvider<api::TillReportResponse>, QString>
    tillReportProvider;
extern const platform::Family<platform::FutureProvider<api::ShiftSummary>, QString>
    tillSummaryProvider;
extern const platform::Family<platform::FutureProvider<QList<api::DeductionLogRow>>, QString>
    tillDeductionsProvider;

} // namespace velto::tills
