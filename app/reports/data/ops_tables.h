// The operations report's tables tab data: one metrics query (the summary, every table, the hours
// and the twelve tables that took most) for the scope's branch (or all branches) and period, the
// rows it answers read strictly (a missing or odd figure is 0), the sections, the hour series and
// what counts as a failed query.
#pragma once

#include "reports/data/financial.h"

#include "api/client/customers.h"
#include "api/client/metrics.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace velto::reports {

inline const QString kAllSections = QStringLiteral("__all__");
// The most tables one query lists.
inline constexpr qint64 kTablesLimit = 500;

struct OpsTablesKey
{
    std::optional<QString> branchId;
    QString from;
    QString locale;
    QString to;
    bool operator==(const OpsTablesKey &) const = default;
};

[[nodiscard]] QString opsMetricsLocale(const QString &language);
[[nodiscard]] OpsTablesKey opsTablesKey(const state::Scope &scope, const QString &language);

} // namespace velto::reports

template<> struct std::hash<velto::reports::OpsTablesKey>
{
    std::size_t operator()(const velto::reports::OpsTablesKey &key) const noexcept;
};

namespace velto::reports {

// The four widgets; with a branch, by section and table and limited to that branch, else by
// branch and table over every branch the user sees.
[[nodiscard]] QList<api::WidgetRequest> tablesWidgets(const std::optional<QString> &branchId);

extern const platform::Family<FinFuture<api::MetricsQueryResponse>, OpsTablesKey> opsTablesProvider;

// A sitting's guest, by customer id, for the report's own customer sheet (shown when the app has
// no customers area's): read apart from that area's own read of it.
extern const platform::Family<FinFuture<api::CustomerDetail>, QString> opsCustomerProvider;

// A finite number, else 0.
[[nodiscard]] double opsNum(const boost::json::value *value);

struct OpsTableRow
{
    QString branch;
    QString section;
    QString table;
    double turns = 0;
    double turnsPerDay = 0;
    double covers = 0;
    double tableRevenue = 0;
    double revenuePerCover = 0;
    double avgDwellMinutes = 0;

    [[nodiscard]] static OpsTableRow fromWire(const api::JsonObject &row);
    [[nodiscard]] QString key() const { return branch + u'|' + section + u'|' + table; }
};

// A table as a chart names it: with every branch shown, its branch first; with more than one
// section, its section first; T1 of two places is two bars.
[[nodiscard]] QString opsTableLabel(const OpsTableRow &row, bool allBranches, bool manySections);

// The rows of a widget that answered; none for one that did not.
[[nodiscard]] const QList<api::JsonObject> *opsOutcomeRows(const api::MetricsQueryResponse &answer,
                                                           const QString &key);
// Whether the widget answered with as many rows as it may list.
[[nodiscard]] bool opsOutcomeAtLimit(const api::MetricsQueryResponse &answer, const QString &key,
                                     qint64 limit);
[[nodiscard]] QList<OpsTableRow> opsTableRows(const api::MetricsQueryResponse &answer,
                                              const QString &key);
// Distinct sections by their lower-case form; equal ones ignoring case, lower case first.
[[nodiscard]] QStringList opsSectionsOf(const QList<OpsTableRow> &rows);
// From the first hour to the last with a row, every hour ("09:00"), 0 turns where none sat.
[[nodiscard]] std::vector<std::pair<QString, double>>
opsHourSeries(const api::MetricsQueryResponse &answer);
// An error answer, or any widget that answered an error.
[[nodiscard]] bool opsAnswerFailed(const api::MetricsQueryResponse &answer);

} // namespace velto::reports
