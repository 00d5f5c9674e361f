// What the financial report's stock tabs and its repricing and decisions tabs read: the stock
// valuation of a branch or the organisation, supplier spend and material cost trend over the
// period, the menu's repricing against the margin target, the decisions taken on signals and the
// users who took them; the valuation by ingredient category and how the tabs word a row.
#pragma once

#include "reports/data/financial.h"
#include "reports/data/foundations.h"

#include "api/client/insights.h"
#include "api/client/inventory_catalog.h"
#include "api/client/reports_inventory.h"
#include "api/client/users.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace velto::reports {

// Keyed by the organisation or the branch; the valuation is of today, without a period.
extern const platform::Family<FinFuture<api::InventoryValuationReport>, QString>
    finOrgValuationProvider;
extern const platform::Family<FinFuture<api::InventoryValuationReport>, QString>
    finBranchValuationProvider;
extern const platform::Family<FinFuture<QList<api::SupplierSpendRow>>, FinRangeKey>
    finOrgSpendProvider;
extern const platform::Family<FinFuture<QList<api::SupplierSpendRow>>, FinRangeKey>
    finBranchSpendProvider;
extern const platform::Family<FinFuture<QList<api::MaterialCostTrendRow>>, FinRangeKey>
    finOrgTrendProvider;
extern const platform::Family<FinFuture<QList<api::MaterialCostTrendRow>>, FinRangeKey>
    finBranchTrendProvider;

// Keyed by the branch, or the nil id for all branches.
extern const platform::Family<FinFuture<api::RepricingReport>, QString> finRepricingProvider;
struct FinDecisionsKey
{
    std::optional<QString> branchId;
    QString orgId;
    bool operator==(const FinDecisionsKey &) const = default;
};

} // namespace velto::reports

template<> struct std::hash<velto::reports::FinDecisionsKey>
{
    std::size_t operator()(const velto::reports::FinDecisionsKey &key) const noexcept;
};

namespace velto::reports {

extern const platform::Family<FinFuture<QList<api::DecisionOut>>, FinDecisionsKey>
    finDecisionsProvider;
// Keyed by the organisation: who took a decision.
extern const platform::Family<FinFuture<QList<api::UserPublic>>, QString> finUsersProvider;

// The id a stock tab reads for: the scope's branch or its organisation; none when that is absent.
[[nodiscard]] std::optional<QString> finInventoryId(const state::Scope &scope,
                                                    InventoryScope inventory);
[[nodiscard]] std::optional<FinRangeKey> finInventoryRange(const state::Scope &scope,
                                                           InventoryScope inventory);
// A stored inventory scope: its name, else the scope's own start.
[[nodiscard]] InventoryScope finInventoryScope(const QString &stored, const state::Scope &scope);

struct FinCategoryTotal
{
    QString category;
    std::optional<state::Piastres> total = state::Piastres(); // none: past 64 bits
};
// Valued rows summed by their ingredient's category (`uncategorized` for an ingredient the
// catalogue lacks), largest first (a sum past 64 bits first of all); rows without a value add
// nothing.
[[nodiscard]] std::vector<FinCategoryTotal>
finByCategory(const api::InventoryValuationReport *valuation,
              const QList<api::OrgIngredient> *catalog, const QString &uncategorized);

// A spend row's identity: its supplier, or its name and place for a row without one.
[[nodiscard]] QString finSpendRowKey(const api::SupplierSpendRow &row, qsizetype index);
// "+12.3 % over 3 rises" and "Switch to … at …".
[[nodiscard]] QString finStreakText(const state::Translator &t, const state::DashFormat &format,
                                    const api::MaterialCostTrendRow &row);
[[nodiscard]] QString finSwitchText(const state::Translator &t, const state::DashFormat &format,
                                    const api::MaterialCostTrendRow &row);

// "acted", "dismissed" and "snoozed" in words; any other action as it comes.
[[nodiscard]] QString finActionLabel(const state::Translator &t, const QString &action);
// A finite number of a decision's figures; none for anything else or a missing object.
[[nodiscard]] std::optional<double> finDecisionFigure(const std::optional<api::JsonObject> &figures,
                                                      const char *name);

} // namespace velto::reports
