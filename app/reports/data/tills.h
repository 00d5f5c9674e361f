// What the till sessions report reads and works out from its one list: the read (a branch or
// the nil id for all), a session's status, the sorting key of its variance, the period's sales
// and the ranking by them, the opening and closing times of day and the sheet it exports.
#pragma once

#include "reports/data/financial.h"

#include "api/client/reports_staff.h"
#include "state/exports/excel.h"
#include "state/i18n/strings.h"

#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace velto::reports {

// The realtime path of the read, the id unencoded.
[[nodiscard]] QString tillSessionsPath(const QString &branchId);
// Keyed by the branch (or the nil id) and the period's two ends.
extern const platform::Family<FinFuture<QList<api::TillSessionRow>>, FinRangeKey>
    tillSessionsProvider;

[[nodiscard]] bool tillIsOpen(const api::TillSessionRow &row);
[[nodiscard]] bool tillIsForceClosed(const api::TillSessionRow &row);
[[nodiscard]] QString tillStatusLabel(const state::Translator &t, const api::TillSessionRow &row);

// The variance as a value to sort by: a shortage of 500 before one of 20 ascending; none when
// the till has no count.
[[nodiscard]] std::optional<double> tillVarianceKey(const api::TillSessionRow &row);

struct TillSalesStats
{
    qint64 sessions = 0;
    qint64 orders = 0;
    state::Piastres sales;
    state::Piastres averageOrder;
    state::Piastres averagePerTill;
};

// `averageTicket` is the shared rule of a whole-number average (halves up, 0 for no count).
[[nodiscard]] TillSalesStats
tillSalesStats(const QList<api::TillSessionRow> &rows,
               const std::function<qint64(qint64, qint64)> &averageTicket);
// Highest net sales first; equal sales keep the answer's order. Indexes into rows.
[[nodiscard]] QList<int> tillRankBySales(const QList<api::TillSessionRow> &rows);

// The circular mean of minutes of the day, so 23:30 and 00:30 give midnight, not noon; none for
// no minutes or times that cancel out.
[[nodiscard]] std::optional<int> tillMeanTimeOfDay(const QList<int> &minutes);

struct TillTimingStats
{
    std::optional<int> meanOpen;
    std::optional<int> meanClose;
    std::optional<qint64> meanDurationMs;
    // Index of the first closed session of the longest duration.
    std::optional<int> longest;
    int stillOpen = 0;
    std::array<int, 24> openedByHour{};
    std::array<int, 24> closedByHour{};
};

// `minuteOf` gives an instant's minute of the day in the scope's zone.
[[nodiscard]] TillTimingStats tillTimingStats(const QList<api::TillSessionRow> &rows,
                                              const std::function<int(state::Instant)> &minuteOf);

// The one sheet of the export: every session of the answer, in its order.
[[nodiscard]] state::ExcelSheet tillsExportSheet(const state::Translator &t,
                                                 QList<api::TillSessionRow> rows);

} // namespace velto::reports
