/*
 * Supplies the keys, the reads and the row logic of the financial report. A scope becomes a key,
 * the key selects a read of a provider, and its loader hands a path to state::serviceRead and
 * calls the client, with the ends of a period turned into instants. The functions after the
 * providers work on loaded data: they filter ledger rows, place them on the quadrant chart, word
 * signals and link to where they are fixed, and build decision requests. The order of finClasses
 * is shared with finQuadrant, which uses it as an index.
 */
#include "reports/data/financial.h"

#include "state/data/stale_paths.h"
#include "state/format/time_zones.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"
#include "state/scope/all_branches.h"

#include "api/client/facade.h"
#include "api/client/reports.h"

#include <QLocale>

#include <boost/json/value.hpp>

#include <cmath>

namespace velto::reports {

namespace json = boost::json;

namespace stale {
// The paths of the ledger, margin target, repricing and decisions reads all begin with this one.
state::StalePaths insights()
{
    return {QStringLiteral("/insights")};
}
} // namespace stale

state::StalePaths marginInputs()
{
    return {QStringLiteral("/costing"), QStringLiteral("/branch-menu-overrides")};
}

// The service paths below contain a branch id, so a scope without a branch uses the id that stands
// for all branches.
QString finBranchOrAll(const state::Scope &scope)
{
    return scope.branchId.value_or(state::kAllBranchesId);
}

// The key does not contain the organisation, yet without one there is nothing to read, so the
// result is none. An organisation without a branch gives a key for all branches.
std::optional<FinLedgerKey> finLedgerKey(const state::Scope &scope, bool current)
{
    if (!scope.orgId)
        return std::nullopt;
    return FinLedgerKey{finBranchOrAll(scope), scope.range.from(), scope.range.to(), current};
}

// Unlike finLedgerKey this does not check for an organisation and returns a key in any case. The
// members are filled by position, with the id between the two ends of the period.
FinRangeKey finSalesRange(const state::Scope &scope)
{
    return {scope.range.from(), finBranchOrAll(scope), scope.range.to()};
}

// Filled by position as from, granularity, id, to; granularity and id are neighbours, so keep
// their order when changing the key.
FinSeriesKey finSeriesKey(const state::Scope &scope, const QString &gran)
{
    return {scope.range.from(), gran, finBranchOrAll(scope), scope.range.to()};
}

namespace {

QString branchPath(const QString &id, const char *rest)
{
    return QStringLiteral("/reports/branches/") + id + QLatin1String(rest);
}

QCoro::Task<api::MarginLedgerReport> loadLedger(platform::Ref ref, FinLedgerKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/insights/branches/") + key.branchId
                                                 + QStringLiteral("/menu-margin"));
    // The ledger's margins rest on costs and branch menu overrides, so their paths are named as
    // inputs beside the read's own.
    state::readsPaths(ref, marginInputs());
    // The flag reaches the service as the text "current" or as no value at all, not as true or
    // false.
    return api->insights().menuMarginLedger(
        key.branchId, state::periodInstant(key.from), state::periodInstant(key.to),
        key.current ? std::optional<QString>(QStringLiteral("current")) : std::nullopt);
}

QCoro::Task<api::MarginTargets> loadTargets(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/insights/margin-target"));
    return api->insights().getMarginTargets(orgId);
}

QCoro::Task<QList<api::ChannelBreakdownRow>> loadChannels(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, branchPath(key.id, "/channel-breakdown"));
    return api->reports().branchChannelBreakdown(key.id, state::periodInstant(key.from),
                                                 state::periodInstant(key.to));
}

// The granularity is passed on unchecked. "peak_hours" and "peak_days" have loaders of their own
// below, so the key for this read should hold one of the other two.
QCoro::Task<QList<api::TimeseriesPoint>> loadSeries(platform::Ref ref, FinSeriesKey key)
{
    const auto api = state::serviceRead(ref, branchPath(key.id, "/sales/timeseries"));
    return api->reports().branchSalesTimeseries(key.id, state::periodInstant(key.from),
                                                state::periodInstant(key.to), key.gran);
}

QCoro::Task<QList<api::PeakHourPoint>> loadPeakHours(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, branchPath(key.id, "/sales/peak-hours"));
    return api->reports().branchSalesPeakHours(key.id, state::periodInstant(key.from),
                                               state::periodInstant(key.to));
}

QCoro::Task<QList<api::PeakDayPoint>> loadPeakDays(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, branchPath(key.id, "/sales/peak-days"));
    return api->reports().branchSalesPeakDays(key.id, state::periodInstant(key.from),
                                              state::periodInstant(key.to));
}

// A member of a signal's parameters as a number: a number, or a text that reads as one.
std::optional<double> paramNumber(const api::JsonObject &params, const char *name)
{
    const auto *value = params.if_contains(name);
    if (!value)
        return std::nullopt;
    if (value->is_number()) {
        const double number = value->to_number<double>();
        return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
    }
    if (value->is_string()) {
        bool ok = false;
        const double number
            = QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size()))
                  .trimmed()
                  .toDouble(&ok);
        if (ok && std::isfinite(number))
            return number;
    }
    return std::nullopt;
}

// A missing member and one that is not a text both give an empty string; a number is not
// converted.
QString paramText(const api::JsonObject &params, const char *name)
{
    const auto *value = params.if_contains(name);
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size()));
}

void putArg(state::TranslateOptions &options, const char *name, const QString &value)
{
    options.args[name] = value.toStdString();
}

} // namespace

// Channels, peak hours and peak days share one key type, so a single key from finSalesRange serves
// all three.
const platform::Family<FinFuture<api::MarginLedgerReport>, FinLedgerKey> finLedgerProvider{
    "finLedgerProvider", loadLedger, platform::kAutoDispose};
const platform::Family<FinFuture<api::MarginTargets>, QString> finTargetsProvider{
    "finTargetsProvider", loadTargets, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::ChannelBreakdownRow>>, FinRangeKey> finChannelsProvider{
    "finChannelsProvider", loadChannels, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::TimeseriesPoint>>, FinSeriesKey> finSeriesProvider{
    "finSeriesProvider", loadSeries, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::PeakHourPoint>>, FinRangeKey> finPeakHoursProvider{
    "finPeakHoursProvider", loadPeakHours, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::PeakDayPoint>>, FinRangeKey> finPeakDaysProvider{
    "finPeakDaysProvider", loadPeakDays, platform::kAutoDispose};

// The list is built on the first call and lives until the program ends, so the returned reference
// may be kept.
const QStringList &finGranularities()
{
    static const QStringList list = {QStringLiteral("peak_hours"), QStringLiteral("peak_days"),
                                     QStringLiteral("daily"), QStringLiteral("monthly")};
    return list;
}

// Empty or unknown stored text becomes "daily", so callers get a member of the list in any case.
QString finGranularity(const QString &stored)
{
    return finGranularities().contains(stored) ? stored : QStringLiteral("daily");
}

// The order is a contract: finQuadrant stores a position in this list as the class of a point and
// as the index of its count. Reordering it changes which class a number means, and a fifth entry
// would not be visited by its loop.
const QStringList &finClasses()
{
    static const QStringList list = {QStringLiteral("star"), QStringLiteral("workhorse"),
                                     QStringLiteral("challenge"), QStringLiteral("dog")};
    return list;
}

// Unknown text means no filter, so a stale stored choice shows all rows instead of an empty table.
std::optional<QString> finClassFilter(const QString &stored)
{
    if (finClasses().contains(stored))
        return stored;
    return std::nullopt;
}

// The size is part of the id because one menu item has a row for each size: item "7" in "large"
// gives "7-large".
QString finRowId(const api::MarginLedgerRow &row)
{
    return row.menuItemId + QLatin1Char('-') + row.sizeLabel;
}

// The two filters combine: a row must pass both, and the order of the input is kept.
QList<api::MarginLedgerRow> finFilterRows(const QList<api::MarginLedgerRow> &rows, bool flaggedOnly,
                                          const std::optional<QString> &klass)
{
    QList<api::MarginLedgerRow> out;
    for (const api::MarginLedgerRow &row : rows) {
        if (flaggedOnly && row.flags.isEmpty())
            continue;
        // Compares two optionals, so a row without a class never matches a chosen class.
        if (klass && row.class_ != klass)
            continue;
        out.push_back(row);
    }
    return out;
}

// A margin exactly on the target is not below it, and neither is a row without a percentage.
bool finBelowTarget(const api::MarginLedgerRow &row, double targetPct)
{
    return row.marginPct && *row.marginPct < targetPct;
}

QString finSignalLabel(const state::Translator &t, const QString &kind)
{
    const QString key = QStringLiteral("reports.signals.label.") + kind;
    return state::textOr(t, key, kind);
}

// Kinds not named here, removal_candidate and recipe_incomplete among them, are neutral.
FinTone finSignalTone(const QString &kind)
{
    if (kind == u"below_cost")
        return FinTone::Danger;
    if (kind == u"below_target" || kind == u"cost_spike")
        return FinTone::Warning;
    if (kind == u"price_candidate")
        return FinTone::Info;
    return FinTone::Neutral;
}

// Chooses a phrase by the kind of signal and fills it from the signal's parameters. A missing or
// unreadable number counts as 0, so the sentence is still formed. An unknown kind comes back as
// its code.
QString finSignalReason(const state::Translator &t, const state::DashFormat &format,
                        const api::Signal &signal)
{
    const api::JsonObject &params = signal.params;
    const auto number
        = [&](const char *name) { return format.fmtNumber(paramNumber(params, name).value_or(0)); };
    // `absolute` drops the sign and `floorZero` turns a loss into 0; the amount is then rounded by
    // Piastres::nearest.
    const auto money = [&](const char *name, bool absolute = false, bool floorZero = false) {
        double value = paramNumber(params, name).value_or(0);
        if (absolute)
            value = std::fabs(value);
        if (floorZero && value < 0)
            value = 0;
        return format.fmtMoney(state::Piastres::nearest(value));
    };
    state::TranslateOptions options;
    const QString kind = signal.kind;
    QString key;
    if (kind == u"below_cost") {
        key = QStringLiteral("reports.signals.reason.below_cost");
        putArg(options, "margin", money("margin"));
    } else if (kind == u"below_target") {
        putArg(options, "marginPct", number("margin_pct"));
        putArg(options, "targetPct", number("target_pct"));
        // Translated here and not at the end of the function, because a second sentence may follow
        // it.
        QString text = t(QStringLiteral("reports.signals.reason.below_target"), options);
        // The note is added only for a bar above 0; a missing or unreadable one leaves the first
        // sentence alone.
        if (const auto bar = paramNumber(params, "adaptive_bar"); bar && *bar > 0) {
            state::TranslateOptions note;
            putArg(note, "pts", format.fmtNumber(*bar));
            text += QLatin1Char(' ')
                    + t(QStringLiteral("reports.signals.reason.adaptive_note"), note);
        }
        return text;
    } else if (kind == u"cost_spike") {
        key = QStringLiteral("reports.signals.reason.cost_spike");
        putArg(options, "ingredient", paramText(params, "ingredient"));
        putArg(options, "pct", number("pct"));
    } else if (kind == u"price_candidate") {
        const auto *caution = params.if_contains("caution");
        const auto *elasticity = params.if_contains("elasticity");
        // Caution wins over elasticity, and only a JSON true counts: the text "true" does not.
        if (caution && caution->is_bool() && caution->as_bool()) {
            key = QStringLiteral("reports.signals.reason.price_candidate_caution");
            // Shown without its sign, so -250 appears as 250 and the direction is left to the
            // phrase.
            putArg(options, "delta", money("last_margin_per_day_delta", true));
        } else if (!elasticity || !elasticity->is_number()) {
            key = QStringLiteral("reports.signals.reason.price_candidate");
            putArg(options, "price", money("suggested_price"));
        } else {
            key = QStringLiteral("reports.signals.reason.price_candidate_learned");
            putArg(options, "price", money("suggested_price"));
            // A negative forecast is shown as 0: -40 appears as 0.
            putArg(options, "forecast", money("expected_margin_per_day_delta", false, true));
        }
    } else if (kind == u"removal_candidate" || kind == u"recipe_incomplete") {
        // The kind is the tail of the key, so the phrases must be named exactly after these two
        // kinds. They take no arguments.
        key = QStringLiteral("reports.signals.reason.") + kind;
    } else {
        return kind;
    }
    return t(key, options);
}

// Pricing opens the shared pricing page without the item. Any other link opens the item's page, on
// its recipe tab for "studio_recipe": item "7" gives "/menu/items/7?tab=recipe".
QString finFixPath(const api::MarginLedgerRow &row, const api::Signal &signal)
{
    if (signal.link == u"pricing")
        return QStringLiteral("/menu/pricing");
    QString path = QStringLiteral("/menu/items/") + row.menuItemId;
    if (signal.link == u"studio_recipe")
        path += QStringLiteral("?tab=recipe");
    return path;
}

// Two passes: the first sums units and margins for the split lines, the second makes the points.
// With 30 sold for a margin of 600 and 10 sold for 100, the lines lie at 70 / 2 = 35 percent and
// 700 / 40 = 17.5 a unit, and the points at 75 percent and 20, and 25 percent and 10.
FinQuadrant finQuadrant(const QList<api::MarginLedgerRow> &rows)
{
    FinQuadrant out;
    qint64 units = 0;
    // The chart's measure, not money: its average places a split line and cannot overflow.
    double margins = 0;
    int plotted = 0;
    for (const api::MarginLedgerRow &row : rows) {
        // Rows without sales or without a margin have no place on the chart, so they count in
        // neither threshold.
        if (row.quantitySold > 0 && row.margin) {
            ++plotted;
            units += row.quantitySold;
            margins += state::moneyMeasure(*row.margin);
        }
    }
    // The popularity line is 70 percent of an equal share: four rows would have 25 percent each,
    // which puts it at 17.5. Without plotted rows both thresholds keep their defaults and nothing
    // is divided by zero.
    if (plotted > 0)
        out.popularityThresholdPct = 70.0 / double(plotted);
    if (units > 0)
        out.unitMarginThreshold = margins / double(units);
    // One pass for each class groups the points by class in the order of finClasses, with the
    // input's order inside each group.
    for (int klass = 0; klass < 4; ++klass) {
        for (int i = 0; i < rows.size(); ++i) {
            const api::MarginLedgerRow &row = rows[i];
            // A row with a missing or unknown class gets no point, but its units remain in the
            // totals, so the shares of the points may add up to less than 100.
            if (row.quantitySold <= 0 || !row.margin || row.class_ != finClasses()[klass])
                continue;
            // `i` is the row's position in the list passed in, so a point leads back to its row
            // only in that same list. `units` cannot be 0 here, since this row was itself counted
            // in the first pass.
            out.points.push_back({i, double(row.quantitySold) / double(units) * 100.0,
                                  state::moneyMeasure(*row.margin) / double(row.quantitySold),
                                  klass});
            ++out.counts[std::size_t(klass)];
        }
    }
    return out;
}

api::CreateDecisionRequest finDecision(const api::MarginLedgerRow &row, const api::Signal &signal,
                                       const QString &action,
                                       const std::optional<QString> &branchId)
{
    api::CreateDecisionRequest request;
    request.action = action;
    request.branchId = branchId;
    // Without a branch the field is listed by its JSON name, so that it is sent as null instead of
    // being left out.
    if (!branchId)
        request.explicitNulls = {QStringLiteral("branch_id")};
    // The parameters go along with the decision; finDecisionFigure reads single numbers from an
    // object of this kind.
    request.detail = signal.params;
    request.menuItemId = row.menuItemId;
    request.signalKind = signal.kind;
    request.sizeLabel = row.sizeLabel;
    return request;
}

QString finPctString(double value)
{
    // The bound keeps the conversion to qint64 in range; infinity fails it and NaN fails the
    // comparison before it, so both go to the general form.
    if (std::trunc(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

state::NumberRules finPctRules()
{
    return state::NumberRules{false, false, std::nullopt, 100};
}

bool finPctValid(const QString &text)
{
    const state::TypedValue<double> percent = state::readPercent(text, finPctRules());
    // Blank text passes, as it means no value was typed. The strict comparison refuses 100 itself:
    // "99.9" passes, "100" does not.
    return percent.blank() || (percent.ok() && *percent.value < 100);
}

// Any source other than "branch" or "org" is worded as the default. The percentage shows one
// decimal at most.
QString finTargetText(const state::Translator &t, const state::DashFormat &format,
                      const QString &source, double pct)
{
    state::TranslateOptions options;
    putArg(options, "pct", format.fmtNumber(pct, state::NumberOptions{0, 1}));
    if (source == u"branch")
        return t(QStringLiteral("reports.target.branchSource"), options);
    if (source == u"org")
        return t(QStringLiteral("reports.target.orgSource"), options);
    return t(QStringLiteral("reports.target.defaultSource"), options);
}

} // namespace velto::reports

// Equal keys must give equal hashes, so feed in only members that equality compares. A member
// added to the key belongs here too, or keys that differ in it alone will collide.
std::size_t std::hash<velto::reports::FinLedgerKey>::operator()(
    const velto::reports::FinLedgerKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.from, key.to, key.current);
}

std::size_t std::hash<velto::reports::FinRangeKey>::operator()(
    const velto::reports::FinRangeKey &key) const noexcept
{
    return velto::state::hashKey(key.from, key.id, key.to);
}

// The granularity is included, so the daily and monthly series of one branch and period do not
// share the same hash input.
std::size_t std::hash<velto::reports::FinSeriesKey>::operator()(
    const velto::reports::FinSeriesKey &key) const noexcept
{
    return velto::state::hashKey(key.from, key.gran, key.id, key.to);
}
