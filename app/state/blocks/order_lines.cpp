#include "state/blocks/order_lines.h"

#include <stdexcept>

namespace velto::state {

namespace {

std::int64_t orderLinesNonNegative(const std::optional<qint64> &value)
{
    return value && *value > 0 ? *value : 0;
}

std::int64_t orderLinesAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw std::overflow_error("Cannot add a line's money: beyond 64 bits");
    return sum;
}

} // namespace

QString orderDisplayRef(const std::optional<QString> &displayNumber, std::int64_t orderNumber,
                        const std::optional<QString> &orderRef)
{
    if (orderRef)
        return *orderRef;
    if (displayNumber)
        return QStringLiteral("#") + *displayNumber;
    return QStringLiteral("#") + QString::number(orderNumber);
}

QString translatedName(const QString &name, const std::optional<api::JsonObject> &translations,
                       const QString &locale)
{
    if (locale.startsWith(QStringLiteral("ar")) && translations) {
        if (const auto *arabic = translations->if_contains("ar"); arabic && arabic->is_string())
            return QString::fromUtf8(arabic->get_string().data(),
                                     qsizetype(arabic->get_string().size()));
    }
    return name;
}

StaffDrinkLine staffLineMoney(CatalogPort &rules, const api::OrderItemFull &line)
{
    const std::int64_t comp = orderLinesNonNegative(line.staffCompMinor);
    std::int64_t addons = 0;
    for (const auto &addon : line.addons)
        addons = orderLinesAdd(addons, addon.lineTotal);
    QList<std::int64_t> prices;
    for (const auto &optional : line.optionals)
        prices.append(optional.price);
    const std::int64_t extras
        = rules.chargedSubtotal(rules.extrasPerUnit({}, prices), line.quantity);
    const std::int64_t charged = orderLinesAdd(orderLinesAdd(line.lineTotal, addons), extras);
    return StaffDrinkLine{orderLinesAdd(charged, comp), comp, charged};
}

std::int64_t orderStaffComp(const QList<api::OrderItemFull> &lines)
{
    std::int64_t total = 0;
    for (const auto &line : lines)
        total += orderLinesNonNegative(line.staffCompMinor);
    return total;
}

std::int64_t addonNormalTotal(const api::OrderItemAddon &addon)
{
    return addon.lineTotal + orderLinesNonNegative(addon.staffCompMinor);
}

OrderCogs orderCogs(CatalogPort &rules, const api::OrderFull &order)
{
    OrderCogs cogs;
    for (const auto &line : order.items) {
        if (line.lineCost)
            cogs.cogs += *line.lineCost;
        if (line.costMissing || !line.lineCost)
            cogs.partial = true;
    }
    cogs.grossProfit = order.totalAmount - cogs.cogs;
    cogs.marginRatio = rules.margin(order.totalAmount, cogs.cogs);
    return cogs;
}

} // namespace velto::state
