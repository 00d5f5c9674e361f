// What the operations report reads and how it shapes it: the keys of its reads (a branch or the
// nil id for all branches; the sales key carries the excluded items), the overview's sales, the
// items, add-ons, tellers, waiters and branch comparison, the remembered tab, the payment slices
// and the figures' texts, and the workbook sheets of each exported tab.
#pragma once

#include "reports/data/financial.h"

#include "api/client/menu.h"
#include "api/client/reports_sales.h"
#include "api/client/reports_staff.h"
#include "state/exports/excel.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace velto::reports {

struct OpsSalesKey
{
    std::optional<QString> exclude;
    QString from;
    QString id;
    QString to;
    bool operator==(const OpsSalesKey &) const = default;
};

[[nodiscard]] OpsSalesKey opsSalesKey(const state::Scope &scope,
                                      const std::optional<QString> &exclude);
// The organisation's range; none without an organisation.
[[nodiscard]] std::optional<FinRangeKey> opsOrgRange(const state::Scope &scope);

} // namespace velto::reports

template<> struct std::hash<velto::reports::OpsSalesKey>
{
    std::size_t operator()(const velto::reports::OpsSalesKey &key) const noexcept;
};

namespace velto::reports {

extern const platform::Family<FinFuture<api::BranchSalesReport>, OpsSalesKey> opsSalesProvider;
extern const platform::Family<FinFuture<QList<api::CombinedItemSalesRow>>, FinRangeKey>
    opsItemsProvider;
extern const platform::Family<FinFuture<QList<api::AddonSalesRow>>, FinRangeKey> opsAddonsProvider;
extern const platform::Family<FinFuture<QList<api::TellerStats>>, FinRangeKey> opsTellersProvider;
extern const platform::Family<FinFuture<api::WaiterStatsReport>, FinRangeKey> opsWaitersProvider;
extern const platform::Family<FinFuture<api::OrgComparisonReport>, FinRangeKey> opsBranchesProvider;
extern const platform::Family<FinFuture<QList<api::MenuItem>>, QString> opsMenuItemsProvider;

// Methods with an amount above 0 (non-numbers skipped), largest first.
[[nodiscard]] std::vector<std::pair<QString, qint64>>
opsPaymentSlices(const api::JsonValue &byMethod);
// The name of a menu name in the language: the Arabic one in Arabic when given, else the name.
[[nodiscard]] QString translatedName(const QString &name, const api::JsonValue &translations,
                                     const QString &language);
[[nodiscard]] QString translatedName(const QString &name, const api::JsonObject &translations,
                                     const QString &language);
// The largest ten categories, "—" for a category without a name.
[[nodiscard]] std::vector<std::pair<QString, state::Piastres>>
opsTopCategories(const QList<api::CategorySales> &categories, const QString &language);
// The rows sorted by a figure, largest first, cut to `limit`.
template<typename Row, typename Figure>
[[nodiscard]] QList<Row> opsTopBy(QList<Row> rows, Figure figure, qsizetype limit)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row &a, const Row &b) { return figure(a) > figure(b); });
    if (rows.size() > limit)
        rows.resize(limit);
    return rows;
}

// Minutes at a table: "—" under one, "45m", "1h", "1h 05m"; in Arabic "45 د", "1 س", "1 س 05 د",
// kept in reading order by a right-to-left isolate.
[[nodiscard]] QString fmtDwell(double minutes, bool arabic = false);

// The sheets of an exported tab, from rows read for the export.
[[nodiscard]] QList<state::ExcelSheet> opsItemsSheets(const state::Translator &t,
                                                      QList<api::CombinedItemSalesRow> items,
                                                      QList<api::AddonSalesRow> addons);
[[nodiscard]] state::ExcelSheet opsTellersSheet(const state::Translator &t,
                                                QList<api::TellerStats> rows);
[[nodiscard]] state::ExcelSheet opsWaitersSheet(const state::Translator &t,
                                                const api::WaiterStatsReport &report);
[[nodiscard]] state::ExcelSheet opsBranchesSheet(const state::Translator &t,
                                                 QList<api::BranchComparison> rows);

} // namespace velto::reports
