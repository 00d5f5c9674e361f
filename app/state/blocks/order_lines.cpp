/*
 * Works out what an order's lines show: the reference, the translated name, staff compensation,
 * and cost with profit. Amounts stay in piastres, and the pricing of extras and the margin are
 * left to the catalogue rules passed in.
 */
#include "state/blocks/order_lines.h"

namespace velto::state {

namespace {

// Absent, zero and negative amounts all become zero, so a bad value cannot lower a total.
Piastres orderLinesNonNegative(const std::optional<Piastres> &value)
{
    return value && value->isPositive() ? *value : Piastres();
}

} // namespace

QString orderDisplayRef(const std::optional<QString> &displayNumber, std::int64_t orderNumber,
                        const std::optional<QString> &orderRef)
{
    // The order reference wins and is shown as it is; the other two get a "#", as in "#42".
    if (orderRef)
        return *orderRef;
    if (displayNumber)
        return QStringLiteral("#") + *displayNumber;
    return QStringLiteral("#") + QString::number(orderNumber);
}

QString translatedName(const QString &name, const std::optional<api::JsonObject> &translations,
                       const QString &locale)
{
    // Matches regional tags such as "ar-EG" too. A missing or non-string Arabic entry falls back
    // to the plain name.
    if (locale.startsWith(QStringLiteral("ar")) && translations) {
        if (const auto *arabic = translations->if_contains("ar"); arabic && arabic->is_string())
            return QString::fromUtf8(arabic->get_string().data(),
                                     qsizetype(arabic->get_string().size()));
    }
    return name;
}

StaffDrinkLine staffLineMoney(CatalogPort &rules, const api::OrderItemFull &line)
{
    const Piastres comp = orderLinesNonNegative(line.staffCompMinor);
    Piastres addons;
    for (const auto &addon : line.addons)
        addons += addon.lineTotal;
    QList<std::int64_t> prices;
    for (const auto &optional : line.optionals)
        prices.append(optional.price.value());
    // Optional prices are per unit and go through the rules with the quantity, whereas add-on line
    // totals are added as they stand.
    const Piastres extras(rules.chargedSubtotal(rules.extrasPerUnit({}, prices), line.quantity));
    // A line of 1000 with add-ons of 300 and extras of 200 charges 1500; with 500 compensated, the
    // first value returned is 2000.
    const Piastres charged = line.lineTotal + addons + extras;
    return StaffDrinkLine{charged + comp, comp, charged};
}

Piastres orderStaffComp(const QList<api::OrderItemFull> &lines)
{
    Piastres total;
    for (const auto &line : lines)
        total += orderLinesNonNegative(line.staffCompMinor);
    return total;
}

Piastres addonNormalTotal(const api::OrderItemAddon &addon)
{
    return addon.lineTotal + orderLinesNonNegative(addon.staffCompMinor);
}

OrderCogs orderCogs(CatalogPort &rules, const api::OrderFull &order)
{
    OrderCogs cogs;
    for (const auto &line : order.items) {
        if (line.lineCost)
            cogs.cogs += *line.lineCost;
        // A line without a cost adds nothing, so the flag warns that the cost may be too low and
        // the profit too high. A line marked costMissing sets it even when it has a cost, which is
        // still added.
        if (line.costMissing || !line.lineCost)
            cogs.partial = true;
    }
    cogs.grossProfit = order.totalAmount - cogs.cogs;
    cogs.marginRatio = rules.margin(order.totalAmount.value(), cogs.cogs.value());
    return cogs;
}

} // namespace velto::state
