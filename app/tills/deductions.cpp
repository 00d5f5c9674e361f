/*
 * Folds a till's deduction log into one total per item and unit, largest net quantity first, and
 * turns such a quantity into display text.
 */
#include "tills/report.h"

#include "state/format/dash_format.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace velto::tills {

std::vector<DeductionTotal> summarizeDeductions(const QList<api::DeductionLogRow> &rows)
{
    std::vector<DeductionTotal> totals;
    std::map<QString, std::size_t> index;
    for (const auto &row : rows) {
        // The unit is part of the key, so an item logged in two units gives two totals instead of
        // one sum of unlike quantities.
        const QString key = row.inventoryItemId + QLatin1Char(':') + row.unit;
        auto [it, added] = index.emplace(key, totals.size());
        if (added)
            totals.push_back({row.itemName, row.unit, 0, 0});
        auto &total = totals[it->second];
        total.quantity += row.quantityDeducted;
        // A negative row lowers the net quantity and also counts as returned: rows of 5 and -2
        // give quantity 3 and returned 2.
        if (row.quantityDeducted < 0)
            total.returned += -row.quantityDeducted;
    }
    // Each name lowered once: an answer of many items sorts without a copy a comparison.
    std::vector<std::pair<QString, std::size_t>> order;
    order.reserve(totals.size());
    for (std::size_t i = 0; i < totals.size(); ++i)
        order.emplace_back(totals[i].name.toLower(), i);
    std::stable_sort(order.begin(), order.end(), [&totals](const auto &a, const auto &b) {
        const DeductionTotal &x = totals[a.second];
        const DeductionTotal &y = totals[b.second];
        if (x.quantity != y.quantity)
            return x.quantity > y.quantity;
        return a.first < b.first;
    });
    std::vector<DeductionTotal> sorted;
    sorted.reserve(totals.size());
    for (const auto &entry : order)
        sorted.push_back(std::move(totals[entry.second]));
    return sorted;
}

QString deductionQuantityText(const state::DashFormat &format, const state::Translator &t,
                              double quantity, const QString &unit)
{
    // Rounds to three decimals. A tiny negative such as -0.0004 becomes negative zero, which the
    // comparison below replaces with plain 0 so that no minus sign can show.
    const double rounded = std::round(quantity * 1000) / 1000;
    state::NumberOptions options;
    options.maxDp = 3;
    return state::quantityText(format, t, rounded == 0 ? 0.0 : rounded, unit, options);
}

} // namespace velto::tills
