/*
 * Loads the stock, repricing, decision and user reads of the financial report and shapes their
 * rows for display. Each provider pairs a loader with a key; the loader hands its path to
 * state::serviceRead, then calls the client with what the key holds. The reads that exist for both
 * an organisation and a branch come from one template with a bool. The functions after the
 * providers keep no state: they turn a scope into a key, sum valued rows by category and word
 * single cells.
 */
#include "reports/data/fin_inventory.h"

#include "reports/data/financial.h"

#include "state/data/stale_paths.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/reports.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velto::reports {

namespace {

// `rest` must bring its own leading slash, as nothing is put between it and the id: true, "7" and
// "/supplier-spend" give "/reports/orgs/7/supplier-spend".
QString reportsPath(bool org, const QString &id, const char *rest)
{
    return (org ? QStringLiteral("/reports/orgs/") : QStringLiteral("/reports/branches/")) + id
           + QLatin1String(rest);
}

// The scope is a template argument, so each instance is a plain function of a Ref and a key that a
// provider can hold, and `if constexpr` keeps just one of the two client calls in it.
template<bool Org>
QCoro::Task<api::InventoryValuationReport> loadValuation(platform::Ref ref, QString id)
{
    const auto api = state::serviceRead(ref, reportsPath(Org, id, "/inventory-valuation"));
    if constexpr (Org)
        return api->reports().orgInventoryValuation(id);
    else
        return api->reports().branchInventoryValuation(id);
}

template<bool Org>
QCoro::Task<QList<api::SupplierSpendRow>> loadSpend(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, reportsPath(Org, key.id, "/supplier-spend"));
    const auto from = state::periodInstant(key.from);
    const auto to = state::periodInstant(key.to);
    if constexpr (Org)
        return api->reports().orgSupplierSpend(key.id, from, to);
    else
        return api->reports().branchSupplierSpend(key.id, from, to);
}

template<bool Org>
QCoro::Task<QList<api::MaterialCostTrendRow>> loadTrend(platform::Ref ref, FinRangeKey key)
{
    const auto api = state::serviceRead(ref, reportsPath(Org, key.id, "/material-cost-trend"));
    const auto from = state::periodInstant(key.from);
    const auto to = state::periodInstant(key.to);
    if constexpr (Org)
        return api->reports().orgMaterialCostTrend(key.id, from, to);
    else
        return api->reports().branchMaterialCostTrend(key.id, from, to);
}

// Names the paths of marginInputs beside its own, as the ledger's loader does, so that this read
// also depends on costing and on the branches' menu overrides.
QCoro::Task<api::RepricingReport> loadRepricing(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/insights/branches/") + branchId
                                                 + QStringLiteral("/repricing"));
    state::readsPaths(ref, marginInputs());
    return api->insights().repricing(branchId);
}

// The path carries neither id: the organisation and the optional branch reach the client call
// alone, so all keys share one path.
QCoro::Task<QList<api::DecisionOut>> loadDecisions(platform::Ref ref, FinDecisionsKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/insights/decisions"));
    return api->insights().listDecisions(key.orgId, key.branchId);
}

QCoro::Task<QList<api::UserPublic>> loadUsers(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/users"));
    return api->users().listUsers(orgId);
}

} // namespace

// The bool has to match the provider's name. Both instances have the same type, so exchanging
// <true> and <false> would still compile and would read the other scope with this key's id.
const platform::Family<FinFuture<api::InventoryValuationReport>, QString> finOrgValuationProvider{
    "finOrgValuationProvider", loadValuation<true>, platform::kAutoDispose};
const platform::Family<FinFuture<api::InventoryValuationReport>, QString>
    finBranchValuationProvider{"finBranchValuationProvider", loadValuation<false>,
                               platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::SupplierSpendRow>>, FinRangeKey> finOrgSpendProvider{
    "finOrgSpendProvider", loadSpend<true>, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::SupplierSpendRow>>, FinRangeKey> finBranchSpendProvider{
    "finBranchSpendProvider", loadSpend<false>, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::MaterialCostTrendRow>>, FinRangeKey>
    finOrgTrendProvider{"finOrgTrendProvider", loadTrend<true>, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::MaterialCostTrendRow>>, FinRangeKey>
    finBranchTrendProvider{"finBranchTrendProvider", loadTrend<false>, platform::kAutoDispose};
const platform::Family<FinFuture<api::RepricingReport>, QString> finRepricingProvider{
    "finRepricingProvider", loadRepricing, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::DecisionOut>>, FinDecisionsKey> finDecisionsProvider{
    "finDecisionsProvider", loadDecisions, platform::kAutoDispose};
const platform::Family<FinFuture<QList<api::UserPublic>>, QString> finUsersProvider{
    "finUsersProvider", loadUsers, platform::kAutoDispose};

// There is no fallback between the two: a branch view of a scope without a branch gives none, not
// the organisation's id.
std::optional<QString> finInventoryId(const state::Scope &scope, InventoryScope inventory)
{
    return inventory == InventoryScope::Branch ? scope.branchId : scope.orgId;
}

// Passes on the none of finInventoryId, so a tab without an id has no key to read with.
std::optional<FinRangeKey> finInventoryRange(const state::Scope &scope, InventoryScope inventory)
{
    const auto id = finInventoryId(scope, inventory);
    if (!id)
        return std::nullopt;
    // Filled by position: the id stands between the two ends of the period.
    return FinRangeKey{scope.range.from(), *id, scope.range.to()};
}

// Empty or unknown text falls through to initialInventoryScope. A stored branch choice is kept
// even when the scope has no branch; finInventoryId then returns none for it.
InventoryScope finInventoryScope(const QString &stored, const state::Scope &scope)
{
    if (stored == inventoryScopeName(InventoryScope::Branch))
        return InventoryScope::Branch;
    if (stored == inventoryScopeName(InventoryScope::Org))
        return InventoryScope::Org;
    return initialInventoryScope(scope);
}

// Either pointer may be null: without a valuation the result is empty, without a catalogue all
// valued rows fall under `uncategorized`. Rows of 300 in Dairy, 900 in Coffee and 200 in Dairy
// give Coffee 900, then Dairy 500.
std::vector<FinCategoryTotal> finByCategory(const api::InventoryValuationReport *valuation,
                                            const QList<api::OrgIngredient> *catalog,
                                            const QString &uncategorized)
{
    // An id that occurs twice in the catalogue takes the category of its later entry, since insert
    // replaces the value.
    QHash<QString, QString> categoryOf;
    if (catalog)
        for (const api::OrgIngredient &ingredient : *catalog)
            categoryOf.insert(ingredient.id, ingredient.categoryName);
    std::vector<FinCategoryTotal> out;
    // Holds positions in `out`, not pointers, because push_back may move the elements.
    QHash<QString, std::size_t> at;
    if (valuation) {
        for (const api::ValuationRow &row : valuation->items) {
            // Skipped before the category is looked up, so a category whose rows all lack a value
            // does not appear at all.
            if (!row.value)
                continue;
            const QString category = categoryOf.value(row.orgIngredientId, uncategorized);
            auto found = at.constFind(category);
            if (found == at.constEnd()) {
                // The size before the push is the position the new element is about to take.
                found = at.insert(category, out.size());
                out.push_back({category, state::Piastres()});
            }
            std::optional<state::Piastres> &total = out[*found].total;
            // Once a sum has overflowed it stays none: without this test a later row would have no
            // total to add to.
            if (total)
                total = state::Piastres::checkedAdd(*total, *row.value);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const FinCategoryTotal &a, const FinCategoryTotal &b) {
                         // A missing total sorts before any number and two missing ones count as
                         // equal, which keeps the ordering strict as the sort requires. Equal
                         // totals stay in the order their categories were first met.
                         return a.total && b.total ? *a.total > *b.total : !a.total && b.total;
                     });
    return out;
}

// The index keeps two unnumbered rows of one name apart: "Local" at 3 gives "Local-3". Such a key
// changes when the row moves, while one made from a supplier id does not.
QString finSpendRowKey(const api::SupplierSpendRow &row, qsizetype index)
{
    return row.supplierId ? *row.supplierId : row.supplierName + u'-' + QString::number(index);
}

QString finStreakText(const state::Translator &t, const state::DashFormat &format,
                      const api::MaterialCostTrendRow &row)
{
    state::NumberOptions oneDigit;
    oneDigit.maxDp = 1;
    state::TranslateOptions options;
    options.args["pct"] = format.fmtNumber(row.pctIncrease, oneDigit).toStdString();
    options.args["count"] = QString::number(row.streakLength).toStdString();
    return t(QStringLiteral("reports.inventory.streakBadge"), options);
}

// Builds the phrase even for a row without a cheaper supplier, with an empty name and a default
// amount, so it reads properly just for rows that have both.
QString finSwitchText(const state::Translator &t, const state::DashFormat &format,
                      const api::MaterialCostTrendRow &row)
{
    state::TranslateOptions options;
    options.args["supplier"] = row.cheaperSupplierName.value_or(QString()).toStdString();
    options.args["cost"]
        = format.fmtMoney(row.cheaperCost.value_or(state::Piastres())).toStdString();
    return t(QStringLiteral("reports.inventory.switchTo"), options);
}

// Looks up three known codes only, so an unknown action never ends up as a translation key on the
// page.
QString finActionLabel(const state::Translator &t, const QString &action)
{
    if (action == u"acted" || action == u"dismissed" || action == u"snoozed")
        return t(QStringLiteral("reports.actions.") + action);
    return action;
}

// Stricter than the reading of signal parameters in financial.cpp: a text that looks like a number
// is not accepted here. Integers and fractions both come back as double.
std::optional<double> finDecisionFigure(const std::optional<api::JsonObject> &figures,
                                        const char *name)
{
    if (!figures)
        return std::nullopt;
    const auto *value = figures->if_contains(name);
    if (!value || !value->is_number())
        return std::nullopt;
    const double number = value->to_number<double>();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

} // namespace velto::reports

// The flag goes in beside the text so that no branch and an empty branch id, which equality tells
// apart, do not feed the hash the same values.
std::size_t std::hash<velto::reports::FinDecisionsKey>::operator()(
    const velto::reports::FinDecisionsKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId.value_or(QString()), key.branchId.has_value(),
                                 key.orgId);
}
