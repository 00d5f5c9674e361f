/*
 * Loads the till sessions of a branch and period, then turns that one list into sales totals, a
 * ranking, timing figures and an export sheet. The provider does the only read; the other
 * functions work on the rows they are given and keep no state between calls. The ranking and the
 * longest session are answered as indexes into the caller's list, so they hold only while that
 * list keeps its order. Averages of money go through a callback, while times and durations are
 * averaged here, the times on a circle so that midnight does not split them.
 */
#include "reports/data/tills.h"

#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/reports.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace velto::reports {

namespace {

// The key carries the period as two texts, which are turned into instants here. The task of the
// call is handed on without being awaited, so a failure reaches the provider as it is.
QCoro::Task<QList<api::TillSessionRow>> loadTillSessions(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, tillSessionsPath(key.id));
    return api->reports().branchTillSessions(key.id, state::periodInstant(key.from),
                                             state::periodInstant(key.to));
}

qint64 millisOf(state::Instant instant)
{
    return state::floorMillis(instant);
}

} // namespace

// The id "b1" gives "/reports/branches/b1/tills". The loader above uses the same function, so the
// path has one spelling.
QString tillSessionsPath(const QString &branchId)
{
    return QStringLiteral("/reports/branches/") + branchId + QStringLiteral("/tills");
}

const platform::Family<FinFuture<QList<api::TillSessionRow>>, FinRangeKey> tillSessionsProvider{
    "tillSessionsProvider", loadTillSessions, platform::kAutoDispose};

// An exact match on the status text. tillTimingStats counts open tills by a missing closing time
// instead, so the two can differ for the same row.
bool tillIsOpen(const api::TillSessionRow &row)
{
    return row.status == u"open";
}

bool tillIsForceClosed(const api::TillSessionRow &row)
{
    return row.status == u"force_closed";
}

QString tillStatusLabel(const state::Translator &t, const api::TillSessionRow &row)
{
    if (tillIsOpen(row))
        return t(QStringLiteral("reports.tills.stillOpen"));
    if (tillIsForceClosed(row))
        return t(QStringLiteral("reports.tills.forceClosed"));
    // Every status other than the two above ends here, including an empty or unknown one.
    return t(QStringLiteral("reports.tills.statusClosed"));
}

// A discrepancy of 0 is a real key, for a till that was counted and matched, and must not be
// confused with nullopt.
std::optional<double> tillVarianceKey(const api::TillSessionRow &row)
{
    if (!row.cashDiscrepancy)
        return std::nullopt;
    return double(row.cashDiscrepancy->value());
}

// Sums first and averages afterwards, because both averages need the finished total. An empty list
// still calls averageTicket twice with a count of 0, so the callback has to accept that.
TillSalesStats tillSalesStats(const QList<api::TillSessionRow> &rows,
                              const std::function<qint64(qint64, qint64)> &averageTicket)
{
    TillSalesStats stats;
    stats.sessions = rows.size();
    for (const api::TillSessionRow &row : rows) {
        stats.orders += row.ordersCount;
        stats.sales += row.netSales;
    }
    stats.averageOrder = state::Piastres(averageTicket(stats.sales.value(), stats.orders));
    stats.averagePerTill = state::Piastres(averageTicket(stats.sales.value(), stats.sessions));
    return stats;
}

QList<int> tillRankBySales(const QList<api::TillSessionRow> &rows)
{
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts positions, not rows, so the caller's list stays untouched. The comparison must stay a
    // strict "greater": with ">=" equal rows would each come before the other, which the sort does
    // not allow.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return rows[a].netSales > rows[b].netSales; });
    return order;
}

std::optional<int> tillMeanTimeOfDay(const QList<int> &minutes)
{
    if (minutes.isEmpty())
        return std::nullopt;
    double sines = 0, cosines = 0;
    for (const int minute : minutes) {
        // The day's 1440 minutes make one full turn, so 06:00, minute 360, is a quarter turn. Each
        // time adds a unit vector, and the direction of the sum is the mean.
        const double angle = double(minute) / 1440.0 * 2 * std::numbers::pi;
        sines += std::sin(angle);
        cosines += std::cos(angle);
    }
    // Opposite times leave a sum with no direction. Rounding in sin and cos rarely gives an exact
    // 0, hence the small tolerance.
    if (std::abs(sines) < 1e-9 && std::abs(cosines) < 1e-9)
        return std::nullopt;
    const double n = double(minutes.size());
    const double angle = std::atan2(sines / n, cosines / n);
    // atan2 answers from minus half a turn to half a turn, so the minute lies between -720 and 720
    // here, rounded with halves up.
    const auto minute = qint64(std::floor(angle / (2 * std::numbers::pi) * 1440.0 + 0.5));
    // In C++ the remainder keeps the sign, so a day is added before the second one. A mean of
    // 23:00 arrives as -60 and becomes 1380.
    return int(((minute % 1440) + 1440) % 1440);
}

// Works through the rows once. A session without a closing time counts only in the opening
// figures; one that closed before it opened still counts in the closing times but not in the
// durations.
TillTimingStats tillTimingStats(const QList<api::TillSessionRow> &rows,
                                const std::function<int(state::Instant)> &minuteOf)
{
    TillTimingStats stats;
    QList<int> opens, closes;
    // Starting below 0 lets a session of 0 ms become the longest when there is no other.
    qint64 sum = 0, counted = 0, longest = -1;
    int closed = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const api::TillSessionRow &row = rows[i];
        const int open = minuteOf(row.openedAt);
        opens.append(open);
        // The clamp keeps the index inside the 24 slots whatever minuteOf returns; a minute of
        // 1440 would otherwise ask for slot 24.
        ++stats.openedByHour[std::size_t(std::clamp(open / 60, 0, 23))];
        if (!row.closedAt)
            continue;
        // Counted before the duration is checked, so a row with a clock fault is not taken for an
        // open till below.
        ++closed;
        const int close = minuteOf(*row.closedAt);
        closes.append(close);
        ++stats.closedByHour[std::size_t(std::clamp(close / 60, 0, 23))];
        const qint64 duration = millisOf(*row.closedAt) - millisOf(row.openedAt);
        // A till closed before it opened is a clock fault, not a session length.
        if (duration < 0)
            continue;
        sum += duration;
        ++counted;
        // A strict comparison, so a later session of equal length does not replace the first.
        if (duration > longest) {
            longest = duration;
            stats.longest = i;
        }
    }
    // With nothing counted the mean stays empty, which also avoids dividing by 0.
    if (counted > 0)
        stats.meanDurationMs = qint64(std::floor(double(sum) / double(counted) + 0.5));
    stats.meanOpen = tillMeanTimeOfDay(opens);
    stats.meanClose = tillMeanTimeOfDay(closes);
    stats.stillOpen = int(rows.size()) - closed;
    return stats;
}

state::ExcelSheet tillsExportSheet(const state::Translator &t, QList<api::TillSessionRow> rows)
{
    using Row = api::TillSessionRow;
    using state::ExcelColumnType;
    using state::ExportValue;
    // Used only while the columns are being built, so a reference to t is enough. The status
    // column's function leaves with the sheet and therefore holds its own copy.
    const auto header = [&t](const char *key) {
        return t(QStringLiteral("reports.tills.") + QLatin1String(key));
    };
    // Takes a pointer to a field and returns the function that reads it from a row. The pointer is
    // captured by value because the function outlives this call.
    const auto integer = [](qint64 Row::*field) {
        return [field](const Row &row) -> ExportValue { return std::int64_t(row.*field); };
    };
    const auto money = [](state::Piastres Row::*field) {
        return [field](const Row &row) -> ExportValue { return (row.*field).value(); };
    };
    // A missing amount gives an empty cell, so a till nobody has counted does not look like one
    // with a count of 0.
    const auto maybe = [](std::optional<state::Piastres> Row::*field) {
        return [field](const Row &row) -> ExportValue {
            if (!(row.*field))
                return std::monostate{};
            return (row.*field)->value();
        };
    };
    // The order here is the order in the workbook, and the tests read the cells by these
    // positions.
    QList<state::ExcelColumn<Row>> columns = {
        // A day, as the other dates of the sheet are dates: a text would not sort or filter.
        {header("businessDate"), [](const Row &r) -> ExportValue { return r.businessDate; },
         ExcelColumnType::Date},
        {header("branch"), [](const Row &r) -> ExportValue { return r.branchName; },
         ExcelColumnType::Text},
        {header("branchRef"), [](const Row &r) -> ExportValue { return r.branchCode; },
         ExcelColumnType::Text},
        {header("user"), [](const Row &r) -> ExportValue { return r.tellerName; },
         ExcelColumnType::Text},
        {header("openedAt"), [](const Row &r) -> ExportValue { return r.openedAt; },
         ExcelColumnType::DateTime},
        {header("openingAmount"), money(&Row::openingCash), ExcelColumnType::Money},
        {header("netCash"), money(&Row::netCashPayment), ExcelColumnType::Money},
        {header("payIns"), money(&Row::payIns), ExcelColumnType::Money},
        {header("payOuts"), money(&Row::payOuts), ExcelColumnType::Money},
        {header("cashDrops"), money(&Row::cashDrops), ExcelColumnType::Money},
        {header("adjustments"), money(&Row::cashAdjustments), ExcelColumnType::Money},
        {header("closingAmount"), maybe(&Row::closingCashDeclared), ExcelColumnType::Money},
        {header("expectedAmount"), maybe(&Row::closingCashSystem), ExcelColumnType::Money},
        {header("variance"), maybe(&Row::cashDiscrepancy), ExcelColumnType::Money},
        {header("orders"), integer(&Row::ordersCount), ExcelColumnType::Integer},
        {header("sales"), money(&Row::netSales), ExcelColumnType::Money},
        {header("closedAt"),
         [](const Row &r) -> ExportValue {
             if (!r.closedAt)
                 return std::monostate{};
             return *r.closedAt;
         },
         ExcelColumnType::DateTime},
        {header("status"), [t](const Row &r) -> ExportValue { return tillStatusLabel(t, r); },
         ExcelColumnType::Text},
    };
    const QString title = t(QStringLiteral("reports.tills.title"));
    state::ExcelSheetData<Row> data;
    data.name = title;
    data.title = title;
    data.columns = std::move(columns);
    // Taken by value and moved into the sheet, which therefore does not depend on the caller's
    // list.
    data.rows = std::move(rows);
    return state::ExcelSheet(std::move(data));
}

} // namespace velto::reports
