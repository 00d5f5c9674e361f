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
    // No price is below zero: a sign is refused as it is typed.
    const QString trimmed = typed.trimmed();
    if (trimmed.startsWith(u'-') || trimmed.startsWith(QChar(0x2212)))
        return state::NumberRefusal::Negative;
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
