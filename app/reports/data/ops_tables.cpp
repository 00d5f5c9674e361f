/*
 * Asks for the figures of the tables tab in one metrics query of four widgets and reads the answer
 * back into rows, sections and an hour series. The scope and language become a key, the key
 * becomes the request, and the readers then look up each widget's outcome by the name it was sent
 * under. Those names, and the measure names, are plain strings that must match on both sides.
 * Reading is lenient, with odd values turning into empty text or 0, while a widget's error is told
 * by opsAnswerFailed.
 */
#include "reports/data/ops_tables.h"

#include "state/format/time_zones.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"

#include <QMap>

#include <cmath>

namespace velto::reports {

namespace json = boost::json;

// By prefix, so "ar-EG" gives "ar", and every other language, "fr" included, gives "en". Variants
// of one language thus end in the same key.
QString opsMetricsLocale(const QString &language)
{
    return language.startsWith(QLatin1String("ar")) ? QStringLiteral("ar") : QStringLiteral("en");
}

// The branch stays optional here instead of becoming an id for all branches, because its absence
// also changes the dimensions tablesWidgets asks for.
OpsTablesKey opsTablesKey(const state::Scope &scope, const QString &language)
{
    return {scope.branchId, scope.range.from(), opsMetricsLocale(language), scope.range.to()};
}

namespace {

// Empty dimensions and a null sortBy leave their fields unset rather than sending empty ones. A
// sort is always descending, so together with a limit it keeps the largest rows.
api::WidgetRequest tablesWidget(const char *key, QStringList dimensions, QStringList measures,
                                std::optional<qint64> limit, const char *sortBy,
                                const std::optional<QString> &branchId)
{
    api::WidgetRequest widget;
    widget.key = QString::fromLatin1(key);
    widget.spec_.dataset = QStringLiteral("tables");
    if (!dimensions.isEmpty())
        widget.spec_.dimensions = QList<QString>(dimensions.begin(), dimensions.end());
    widget.spec_.measures = QList<QString>(measures.begin(), measures.end());
    widget.spec_.limit = limit;
    if (sortBy) {
        api::Sort sort;
        sort.dir = api::Dir(QStringLiteral("desc"));
        sort.measure = QString::fromLatin1(sortBy);
        widget.spec_.sort = sort;
    }
    // The chosen branch's tables only; without it every branch the user sees.
    widget.spec_.branch = branchId;
    return widget;
}

// The locale goes into the request, which is why it is part of the key: a switch between Arabic
// and English makes a new read. The period ends are sent as the key's text, with no conversion.
QCoro::Task<api::MetricsQueryResponse> loadTables(platform::Ref ref, OpsTablesKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/metrics/query"));
    api::MetricsQueryRequest request;
    request.locale = key.locale;
    request.period.from = key.from;
    request.period.to = key.to;
    request.widgets = tablesWidgets(key.branchId);
    return api->metrics().runMetricsQuery(request);
}

} // namespace

// Within one branch tables are told apart by section, across branches by the branch itself. The
// measures listed here are the ones OpsTableRow::fromWire reads, so a renamed measure would
// quietly read as 0 there.
QList<api::WidgetRequest> tablesWidgets(const std::optional<QString> &branchId)
{
    const QStringList place = branchId
                                  ? QStringList{QStringLiteral("section"), QStringLiteral("table")}
                                  : QStringList{QStringLiteral("branch"), QStringLiteral("table")};
    const QStringList perTable = {QStringLiteral("turns"),
                                  QStringLiteral("turns_per_day"),
                                  QStringLiteral("covers"),
                                  QStringLiteral("table_revenue"),
                                  QStringLiteral("revenue_per_cover"),
                                  QStringLiteral("avg_dwell_minutes")};
    // A day has at most 24 hours, so that limit cuts nothing from byHour. opsHourSeries looks this
    // widget up by the same literal name.
    return {
        tablesWidget(
            "summary", {},
            perTable
                + QStringList{QStringLiteral("active_tables"), QStringLiteral("revenue_per_table")},
            std::nullopt, nullptr, branchId),
        tablesWidget("byTable", place, perTable, kTablesLimit, "turns", branchId),
        tablesWidget("byHour", {QStringLiteral("hour")},
                     {QStringLiteral("turns"), QStringLiteral("covers")}, 24, nullptr, branchId),
        // Its own widget: cut from the turns-sorted list, the richest tables could be missing.
        tablesWidget("topRevenue", place, perTable, 12, "table_revenue", branchId),
    };
}

const platform::Family<FinFuture<api::MetricsQueryResponse>, OpsTablesKey> opsTablesProvider{
    "opsTablesProvider", loadTables, platform::kAutoDispose};

namespace {

QCoro::Task<api::CustomerDetail> loadOpsCustomer(platform::Ref ref, QString customerId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/customers/") + customerId);
    return api->customers().getCustomer(customerId);
}

} // namespace

const platform::Family<FinFuture<api::CustomerDetail>, QString> opsCustomerProvider{
    "opsCustomerProvider", loadOpsCustomer, platform::kAutoDispose};

// Text that looks like a number, such as "5", also counts as 0. The type check comes first because
// to_number fails on other kinds.
double opsNum(const json::value *value)
{
    if (!value || !value->is_number())
        return 0;
    const double number = value->to_number<double>();
    return std::isfinite(number) ? number : 0;
}

// A dimension that was not asked for stays empty: with a branch chosen, branch is empty and key()
// gives "|Patio|T1".
OpsTableRow OpsTableRow::fromWire(const api::JsonObject &row)
{
    const auto text = [&row](const char *key) {
        const json::value *value = row.if_contains(key);
        if (!value || !value->is_string())
            return QString();
        return QString::fromUtf8(value->as_string().data(), qsizetype(value->as_string().size()));
    };
    OpsTableRow out;
    out.branch = text("branch");
    out.section = text("section");
    out.table = text("table");
    out.turns = opsNum(row.if_contains("turns"));
    out.turnsPerDay = opsNum(row.if_contains("turns_per_day"));
    out.covers = opsNum(row.if_contains("covers"));
    out.tableRevenue = opsNum(row.if_contains("table_revenue"));
    out.revenuePerCover = opsNum(row.if_contains("revenue_per_cover"));
    out.avgDwellMinutes = opsNum(row.if_contains("avg_dwell_minutes"));
    return out;
}

// The branch wins over the section when both flags are set. T1 in Patio reads "Patio · T1" with
// several sections and "T1" with one; an empty place leaves out the separator as well.
QString opsTableLabel(const OpsTableRow &row, bool allBranches, bool manySections)
{
    const QString place = allBranches ? row.branch : (manySections ? row.section : QString());
    return place.isEmpty() ? row.table : place + QStringLiteral(" · ") + row.table;
}

// Null means the widget is absent or did not succeed, while an empty list means it answered with
// no rows. The pointer leads into answer and is valid only as long as answer lives.
const QList<api::JsonObject> *opsOutcomeRows(const api::MetricsQueryResponse &answer,
                                             const QString &key)
{
    const api::WidgetOutcome *outcome = answer.results.find(key);
    if (!outcome)
        return nullptr;
    const auto *ok = outcome->as<api::WidgetOutcomeOk>();
    return ok ? &ok->rows : nullptr;
}

// Reaching the limit counts even without the truncated flag: 500 rows against a limit of 500 give
// true, as more may exist. Pass the limit the widget was requested with.
bool opsOutcomeAtLimit(const api::MetricsQueryResponse &answer, const QString &key, qint64 limit)
{
    const api::WidgetOutcome *outcome = answer.results.find(key);
    const auto *ok = outcome ? outcome->as<api::WidgetOutcomeOk>() : nullptr;
    return ok && (ok->truncated || ok->rows.size() >= limit);
}

// A failed widget and one without rows both end as an empty list here; use opsOutcomeRows where
// the difference matters.
QList<OpsTableRow> opsTableRows(const api::MetricsQueryResponse &answer, const QString &key)
{
    QList<OpsTableRow> out;
    if (const auto *rows = opsOutcomeRows(answer, key))
        for (const api::JsonObject &row : *rows)
            out.push_back(OpsTableRow::fromWire(row));
    return out;
}

// Duplicates are matched with case, so "Bar" and "bar" both stay. Rows without a section add one
// empty entry, which sorts first.
QStringList opsSectionsOf(const QList<OpsTableRow> &rows)
{
    QStringList sections;
    for (const OpsTableRow &row : rows)
        if (!sections.contains(row.section))
            sections << row.section;
    std::sort(sections.begin(), sections.end(), [](const QString &a, const QString &b) {
        const QString la = a.toLower();
        const QString lb = b.toLower();
        if (la != lb)
            return la < lb;
        // Reversed on purpose of order: capitals have lower codes than small letters, so the
        // greater text first puts "bar" before "Bar".
        return a > b;
    });
    return sections;
}

std::vector<std::pair<QString, double>> opsHourSeries(const api::MetricsQueryResponse &answer)
{
    // The map sorts its keys as text, which matches the order of time only because hours are
    // padded to two digits. A repeated hour keeps its last row.
    QMap<QString, const api::JsonObject *> byHour;
    if (const auto *rows = opsOutcomeRows(answer, QStringLiteral("byHour"))) {
        for (const api::JsonObject &row : *rows) {
            const json::value *hour = row.if_contains("hour");
            const QString key = hour && hour->is_string() ? QString::fromUtf8(
                                    hour->as_string().data(), qsizetype(hour->as_string().size()))
                                                          : QString();
            byHour.insert(key, &row);
        }
    }
    // Rows without a readable hour were gathered under the empty key. It sorts first, so left in
    // place it would become firstKey() and start the series at 0.
    byHour.remove(QString());
    std::vector<std::pair<QString, double>> series;
    if (byHour.isEmpty())
        return series;
    // "09:00" gives 9; a key that does not start with two digits gives the fallback, which widens
    // the series to that end of the day.
    const auto hourOf = [](const QString &key, int fallback) {
        bool ok = false;
        const int hour = key.size() >= 2 ? key.left(2).toInt(&ok) : 0;
        return ok ? hour : fallback;
    };
    const int first = hourOf(byHour.firstKey(), 0);
    const int last = hourOf(byHour.lastKey(), 23);
    // Rows at "09:00" and "11:00" give three points, with "10:00" at 0. The label is built in the
    // wire's own form because it is also the lookup key.
    for (int h = first; h <= last; ++h) {
        const QString label = QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
        const api::JsonObject *row = byHour.value(label, nullptr);
        series.emplace_back(label, row ? opsNum(row->if_contains("turns")) : 0.0);
    }
    return series;
}

// One failed widget is enough, even if the other three answered. A widget absent from the results
// does not count as an error here.
bool opsAnswerFailed(const api::MetricsQueryResponse &answer)
{
    for (const auto &[key, outcome] : answer.results)
        if (outcome.as<api::WidgetOutcomeError>())
            return true;
    return false;
}

} // namespace velto::reports

std::size_t std::hash<velto::reports::OpsTablesKey>::operator()(
    const velto::reports::OpsTablesKey &key) const noexcept
{
    // has_value() keeps "all branches" apart from a branch with an empty id, which would otherwise
    // hash alike.
    return velto::state::hashKey(key.branchId.value_or(QString()), key.branchId.has_value(),
                                 key.from, key.locale, key.to);
}
