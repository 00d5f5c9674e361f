// What the orders area's sheet and the staff drinks report's own sheet read alike from an order:
// its reference, a name in the app's language, a staff drink line's money, the staff drinks given
// on it and its cost of goods. Pure functions over the service's order records.
#pragma once

#include "state/format/piastres.h"
#include "state/ports/catalog.h"

#include "api/client/orders.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velto::state {

// The order's printed reference; else "#" and its display number, else "#" and its number.
[[nodiscard]] QString orderDisplayRef(const std::optional<QString> &displayNumber,
                                      std::int64_t orderNumber,
                                      const std::optional<QString> &orderRef);
// The "ar" translation when the locale is Arabic and that translation is text (even empty), else
// the name.
[[nodiscard]] QString translatedName(const QString &name,
                                     const std::optional<api::JsonObject> &translations,
                                     const QString &locale);

// A staff drink line's money: what it would have cost without the pool, what the pool gave free
// (never below zero) and what it charged.
struct StaffDrinkLine
{
    Piastres normal;
    Piastres comp;
    Piastres charged;
    bool operator==(const StaffDrinkLine &) const = default;
};
// The money of the line read as a staff drink: charged is the line total, its add-ons and its
// extras (the optionals' prices × the quantity). A sum beyond 64 bits fails the call (throws
// PiastresOverflow), as the rules' own sums do.
[[nodiscard]] StaffDrinkLine staffLineMoney(CatalogPort &rules, const api::OrderItemFull &line);
// The staff comp of every line, absent or negative counting 0.
[[nodiscard]] Piastres orderStaffComp(const QList<api::OrderItemFull> &lines);
// The add-on's total with its staff comp added back.
[[nodiscard]] Piastres addonNormalTotal(const api::OrderItemAddon &addon);

// The cost of goods of the lines (a line without a cost counts 0 and makes it partial), the
// total less it, and the margin when the total is above 0.
struct OrderCogs
{
    Piastres cogs;
    bool partial = false;
    Piastres grossProfit;
    std::optional<double> marginRatio;
};
[[nodiscard]] OrderCogs orderCogs(CatalogPort &rules, const api::OrderFull &order);

} // namespace velto::state
