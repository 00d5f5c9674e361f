/*
 * Supplies the tills pages with data and with the small rules applied to it. Loaders obtain the
 * service through a request path and return its call's task; the provider families at the end wrap
 * them, keyed by branch id, till id or the list's whole filter key. Loaders whose figures come
 * from orders also register the orders path. The remaining functions keep no state: they patch the
 * page's query, choose display texts, check reconciliation lines and find the start of the day.
 */
#include "tills/data/tills_queries.h"

#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/ports/time.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include <chrono>
#include <limits>

namespace velto::tills {

namespace {

// A till's takings and stock deductions are its orders': a voided order changes them.
void readsTillOrders(const platform::Ref &ref)
{
    // The loaders' own paths lie under /tills and /reports, so this call is what ties their
    // results to orders. A new loader that shows takings or deductions needs it too.
    state::readsPaths(ref, {QStringLiteral("/orders")});
}

QCoro::Task<api::PaginatedTills> loadTillsList(platform::Ref ref, TillsListKey key)
{
    // The path names just the branch, and the filters travel in the call, so all filtered lists of
    // one branch share a path.
    const auto api = state::serviceRead(ref, QStringLiteral("/tills/branches/") + key.branchId);
    return api->tills().listTills(key.branchId, tillFiltersOf(key));
}

QCoro::Task<QList<api::Till>> loadOpenTills(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/tills/branches/") + branchId
                                                 + QStringLiteral("/open"));
    return api->tills().listOpenTills(branchId);
}

QCoro::Task<api::OpenBillsNotice> loadOpenBillsNotice(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/tills/branches/") + branchId
                                                 + QStringLiteral("/open-bills-notice"));
    return api->tills().getOpenBillsNotice(branchId);
}

QCoro::Task<api::TillPreFill> loadPreFill(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/tills/branches/") + branchId
                                                 + QStringLiteral("/current"));
    return api->tills().getCurrentTill(branchId);
}

QCoro::Task<api::CloseTillPreview> loadClosePreview(platform::Ref ref, QString tillId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/tills/") + tillId
                                                 + QStringLiteral("/close-preview"));
    readsTillOrders(ref);
    return api->tills().closePreview(tillId);
}

QCoro::Task<QList<api::TillSpotView>> loadSpotViews(platform::Ref ref, QString tillId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/tills/") + tillId
                                                 + QStringLiteral("/spot-views"));
    return api->tills().listSpotViews(tillId);
}

QCoro::Task<api::TillReportResponse> loadTillReport(platform::Ref ref, QString tillId)
{
    const auto api
        = state::serviceRead(ref, QStringLiteral("/tills/") + tillId + QStringLiteral("/report"));
    readsTillOrders(ref);
    return api->tills().getTillReport(tillId);
}

QCoro::Task<api::ShiftSummary> loadTillSummary(platform::Ref ref, QString tillId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/reports/tills/") + tillId
                                                 + QStringLiteral("/summary"));
    readsTillOrders(ref);
    return api->reports().tillSummary(tillId);
}

QCoro::Task<QList<api::DeductionLogRow>> loadTillDeductions(platform::Ref ref, QString tillId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/reports/tills/") + tillId
                                                 + QStringLiteral("/deductions"));
    readsTillOrders(ref);
    return api->reports().tillDeductions(tillId);
}

} // namespace

// The branch is not a filter here, because loadTillsList passes it separately. Absent values stay
// absent, and the status text is wrapped in its API type only when there is one.
api::TillFilters tillFiltersOf(const TillsListKey &key)
{
    api::TillFilters filters;
    if (key.status)
        filters.status = api::TillStatus(*key.status);
    filters.tellerId = key.tellerId;
    filters.deviceId = key.deviceId;
    filters.flagged = key.flagged;
    filters.from = key.from;
    return filters;
}

// Patch entries are applied in turn to a copy. With status=closed, teller=t1 and a patch of empty
// status and device=d2, status is erased and device appended, giving teller=t1, device=d2.
TillsQuery patchQuery(const TillsQuery &current, const TillsQueryPatch &patch)
{
    TillsQuery next = current;
    for (const auto &[key, value] : patch) {
        // Looked up afresh for each patch entry, since appending or erasing can invalidate an
        // earlier iterator.
        auto it = std::find_if(next.begin(), next.end(),
                               [&key](const auto &entry) { return entry.first == key; });
        // An absent value and an empty string both mean removal, so an empty value is never
        // written by a patch.
        if (value && !value->isEmpty()) {
            if (it != next.end())
                it->second = *value;
            else
                next.emplace_back(key, *value);
        } else {
            next.erase(std::remove_if(next.begin(), next.end(),
                                      [&key](const auto &entry) { return entry.first == key; }),
                       next.end());
        }
    }
    return next;
}

state::StalePaths stale::tills()
{
    // Both roots are needed: the summary and the deductions are read under /reports, the other
    // loaders here read under /tills.
    return {QStringLiteral("/tills"), QStringLiteral("/reports")};
}

void warmTillReport(platform::ProviderContainer &container, const QString &tillId)
{
    state::DashPrefetcher prefetcher(container);
    prefetcher.warm(tillReportProvider(tillId));
    prefetcher.warm(tillSummaryProvider(tillId));
    prefetcher.warm(tillDeductionsProvider(tillId));
    // Spot views are warmed only for a user who may read tills; the three above are warmed for
    // anyone.
    if (container.read(state::authzProvider).can(QStringLiteral("till.read")))
        prefetcher.warm(tillSpotViewsProvider(tillId));
}

QString tillStatusLabel(const state::Translator &t, const QString &status)
{
    const QString key = QStringLiteral("tillStatus.") + status;
    return state::textOr(t, key, status);
}

QString paymentMethodLabel(const state::Translator &t, const QString &method)
{
    const QString key = QStringLiteral("payments.") + method;
    return state::textOr(t, key, method);
}

bool isFlaggedTill(const api::Till &till)
{
    // Either reason is enough. An absent reconciliation status compares unequal to "disagreed", so
    // it does not flag the till.
    return till.openedWhileAnotherOpen
           || till.reconciliationStatus == std::optional<QString>(QStringLiteral("disagreed"));
}

QString tillDeviceText(const api::Till &till)
{
    // A code or label that is present but empty counts as missing, so the joined form never has a
    // blank half.
    const bool code = till.deviceCode && !till.deviceCode->isEmpty();
    const bool label = till.deviceLabel && !till.deviceLabel->isEmpty();
    if (code && label)
        return *till.deviceCode + QStringLiteral("  ") + *till.deviceLabel;
    if (code)
        return *till.deviceCode;
    if (label)
        return *till.deviceLabel;
    return state::kMissingText;
}

QString discrepancyText(const state::DashFormat &format, std::optional<state::Piastres> amount)
{
    if (!amount)
        return state::kMissingText;
    // A zero difference has no direction, so it takes the unsigned format. An unknown amount was
    // already shown as missing, which keeps it apart from zero.
    if (amount->isZero())
        return format.fmtMoney(amount);
    return format.fmtMoneySigned(amount);
}

// Converts the lines to the rule's input type and lets the rule decide. The first amount that
// doesn't fit ends the check with its method named, before the rule is called, so it wins over any
// refusal the rule would give.
std::optional<ReconcileRefusal> reconcileRefusal(state::TillPort &rules,
                                                 const std::vector<ReconcileTotal> &totals,
                                                 const QList<api::ReconciliationInput> &lines)
{
    std::vector<ReconcileInput> inputs;
    inputs.reserve(std::size_t(lines.size()));
    for (const auto &line : lines) {
        ReconcileInput input;
        input.method = line.method;
        input.status = line.status;
        // A missing amount stays missing instead of becoming 0, so the rule can still ask for it
        // on a disagreed line.
        if (line.declaredAmount) {
            const std::int64_t declared = line.declaredAmount->value();
            // The rule takes 32-bit amounts while the line holds 64 bits. 2147483647 still fits;
            // 4294967296 would narrow to 0 and be judged as a different amount.
            if (declared > std::numeric_limits<std::int32_t>::max()
                || declared < std::numeric_limits<std::int32_t>::min())
                return ReconcileRefusal{kAmountTooLargeCode, line.method};
            input.declaredAmount = std::int32_t(declared);
        }
        input.note = line.note;
        inputs.push_back(std::move(input));
    }
    // Rows are checked one at a time, so the cash side of the rule is left at zero.
    return rules.reconcileRefusal(totals, 0, 0, std::nullopt, inputs);
}

std::optional<api::ApiDateTime> startOfToday(state::TimePort &rules, api::ApiDateTime now,
                                             const QString &zone)
{
    // Only an empty zone gets the fallback. A name the time rules don't know goes through
    // unchanged and ends in no result.
    const std::string name
        = zone.isEmpty() ? std::string(state::kFallbackZone) : zone.toStdString();
    // Goes from instant to local date to that date's bounds, because a day need not begin at
    // 00:00. In Cairo, 10:00 UTC on 28 April 2023 falls on the 28th, which began at 01:00 local
    // time, 22:00 UTC on the 27th.
    const auto parts = rules.localParts(state::floorMillis(now), name);
    if (!parts)
        return std::nullopt;
    const auto bounds = rules.dayBounds(parts->date, name);
    if (!bounds)
        return std::nullopt;
    return state::instantFromMillis(bounds->startMs);
}

// The open tills, open bills notice and pre-fill families are keyed by branch id, the later ones
// by till id. Both are plain QStrings, so the compiler won't catch one passed for the other.
const platform::Family<platform::FutureProvider<api::PaginatedTills>, TillsListKey>
    tillsListProvider{"tillsListProvider", loadTillsList, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::Till>>, QString> openTillsProvider{
    "openTillsProvider", loadOpenTills, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::OpenBillsNotice>, QString>
    openBillsNoticeProvider{"openBillsNoticeProvider", loadOpenBillsNotice, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::TillPreFill>, QString> tillPreFillProvider{
    "tillPreFillProvider", loadPreFill, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::CloseTillPreview>, QString>
    closePreviewProvider{"closePreviewProvider", loadClosePreview, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::TillSpotView>>, QString>
    tillSpotViewsProvider{"tillSpotViewsProvider", loadSpotViews, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::TillReportResponse>, QString>
    tillReportProvider{"tillReportProvider", loadTillReport, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::ShiftSummary>, QString> tillSummaryProvider{
    "tillSummaryProvider", loadTillSummary, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::DeductionLogRow>>, QString>
    tillDeductionsProvider{"tillDeductionsProvider", loadTillDeductions, platform::kAutoDispose};

} // namespace velto::tills

// Covers the branch and the five values tillFiltersOf sends. Equal keys must hash equally, so hash
// nothing here that equality ignores. The from instant is part of the key: a value that moves with
// the clock would make a new list each time, while the start of the day stays put.
std::size_t std::hash<velto::tills::TillsListKey>::operator()(
    const velto::tills::TillsListKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.deviceId, key.flagged, key.from, key.status,
                                 key.tellerId);
}
