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
    if (price.blank())
        return QStringLiteral("common.requiredField");
    if (price.tooLarge())
        return QStringLiteral("menu.priceTooLarge");
    return QString::fromLatin1(state::amountRefusalKey(price.refusal));
}

std::optional<QString> typedPrice(const QString &typed)
{
    return typableGroupedPrice(typed) ? std::optional<QString>(typed) : std::nullopt;
}

bool typableGroupedPrice(const QString &typed)
{
    return priceTypingRefusal(typed) == state::NumberRefusal::None;
}

state::NumberRefusal priceTypingRefusal(const QString &typed)
{
    // As the money grammar types: a leading minus stays, so "-5" is refused whole as below zero
    // rather than becoming the 5 typed after a dropped sign.
    if (state::typableAmount(typed, priceRules()))
        return state::NumberRefusal::None;
    const state::NumberRefusal why = state::amountTypingRefusal(typed, priceRules());
    // The filter refused it: a reason of None would let it through.
    return why == state::NumberRefusal::None ? state::NumberRefusal::NotANumber : why;
}

double quantityOrNaN(const QString &text)
{
    return state::readQuantity(text).value.value_or(std::numeric_limits<double>::quiet_NaN());
}

} // namespace velto::menu
