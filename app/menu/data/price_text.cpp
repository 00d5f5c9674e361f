#include "menu/data/price_text.h"

#include <QRegularExpression>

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

std::optional<QString> typedPrice(const QString &typed)
{
    // A comma is the decimal mark many keyboards give; signs and letters never make a price, so
    // they are dropped rather than refusing the whole edit.
    QString kept;
    kept.reserve(typed.size());
    for (const QChar c : typed) {
        if (c.isDigit() && c.digitValue() >= 0)
            kept += c;
        else if (c == u'.' || c == QChar(0x066B))
            kept += c;
        else if (c == u',')
            kept += u'.';
    }
    // Only digits that read as an amount: Latin, Arabic-Indic and Persian.
    static const QRegularExpression shape(
        QStringLiteral("^[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]*"
                       "([.\\x{066B}][0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]{0,2})?$"));
    if (!shape.match(kept).hasMatch())
        return std::nullopt;
    return kept;
}

bool typableGroupedPrice(const QString &typed)
{
    // No price is below zero: a sign is refused as it is typed.
    const QString trimmed = typed.trimmed();
    if (trimmed.startsWith(u'-') || trimmed.startsWith(QChar(0x2212)))
        return false;
    return state::typableAmount(typed, priceRules());
}

} // namespace velto::menu
