// The order line model: display rows of an order (combos with their picks), stock deductions of
// a line, staff drinks, deals, loyalty rewards, cost of goods, discount attribution and the two
// order references. Pure functions over the service's order records.
#pragma once

#include "state/blocks/order_lines.h"
#include "state/ports/catalog.h"

#include "api/client/orders.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/i18n/strings.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace velto::orders {

using state::OrderCogs;
using state::StaffDrinkLine;

struct LineRow
{
    api::OrderItemFull line;
    bool inCombo = false;
};

struct ComboRow
{
    api::OrderItemFull line;
    state::Piastres total; // the picks and their add-ons
};

using OrderRow = std::variant<LineRow, ComboRow>;

struct Deduction
{
    QString ingredientName;
    double quantity = 0;
    QString unit;
    std::optional<QString> source;
    std::optional<QString> category;
    std::optional<QString> orgIngredientId;
    std::optional<double> cost;
};

struct RewardLine
{
    std::optional<std::int64_t> units;
    state::Piastres covered;
};

struct OrderRewards
{
    std::optional<QString> memberId;
    std::optional<QString> memberName;
    std::vector<std::pair<QString, RewardLine>> byLine; // in line order
    state::Piastres covered;
    std::optional<QString> refused;

    [[nodiscard]] const RewardLine *forLine(const QString &lineId) const;
};

[[nodiscard]] std::vector<OrderRow> orderRows(const QList<api::OrderItemFull> &lines);
[[nodiscard]] std::vector<Deduction> deductionsOf(const api::OrderItemFull &line);
[[nodiscard]] QString orderPlainRef(std::int64_t orderNumber,
                                    const std::optional<QString> &orderRef);
using state::orderDisplayRef;
using state::translatedName;
[[nodiscard]] bool isStaffDrinkLine(const api::OrderItemFull &line);
[[nodiscard]] std::optional<StaffDrinkLine> staffDrinkLine(state::CatalogPort &rules,
                                                           const api::OrderItemFull &line);
using state::addonNormalTotal;
using state::orderStaffComp;
[[nodiscard]] const api::OrderDeal *dealOfLine(const QList<api::OrderDeal> &deals,
                                               const QString &lineId);
[[nodiscard]] state::Piastres orderDealsTotal(const QList<api::OrderDeal> &deals);
[[nodiscard]] OrderRewards orderRewards(const api::OrderFull &order);
using state::orderCogs;
[[nodiscard]] std::optional<QString> discountAttribution(const state::Translator &t,
                                                         const api::OrderFull &order);
[[nodiscard]] std::optional<QString> bpsLabel(std::optional<std::int64_t> bps);
[[nodiscard]] QString discountKindLabel(const state::Translator &t, const QString &kind);
// t(key) when the tables hold the key, else the fallback unchanged.

// The payment text of an order: the method's label, or every leg's label and amount.
[[nodiscard]] QString paymentText(const state::Translator &t, const state::DashFormat &format,
                                  const QString &paymentMethod, const QList<api::PaymentLeg> &legs,
                                  const QString &separator);

} // namespace velto::orders
