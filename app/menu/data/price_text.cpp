/*
 * Turns typed menu prices and quantities into values; the refusal text is worked out from the same
 * read as the value, so a field and its message agree on what counts as a price.
 */
#include "menu/data/price_text.h"

#include <limits>

namespace velto::menu {

const state::AmountRules &priceRules()
{
    static const state::AmountRules rules{false, true, 2, state::kMaxPiastres};
    return rules;
}

state::TypedAmount readPrice(const QString &text)
{
    return state::readAmount(text, priceRules());
}

std::optional<QString> priceRefusalKey(const QString &text)
{
    const state::TypedAmount price = readPrice(text);
    if (price.ok())
        return std::nullopt;
    // The blank and over-bound refusals have menu wordings of their own, so they are tested before
    // the amount reader's general key.
    if (price.blank())
        return QStringLiteral("common.requiredField");
    if (price.tooLarge())
        return QStringLiteral("menu.priceTooLarge");
    return QString::fromLatin1(state::amountRefusalKey(price.refusal));
}

double quantityOrNaN(const QString &text)
{
    return state::readQuantity(text).value.value_or(std::numeric_limits<double>::quiet_NaN());
}

} // namespace velto::menu
