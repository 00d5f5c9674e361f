// The money kind of the typed-number grammar (number_kinds.h): an amount typed in pounds to
// checked piastres (pounds × 100, halves away from zero). Every money and price field reads its
// text through it, so a text is either an amount or refused with a reason, never read as a part
// of itself.
#pragma once

#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velto::state {

// Why a text is not an amount; None when it is one.
using AmountRefusal = NumberRefusal;

struct AmountRules
{
    bool allowNegative = false;
    bool allowZero = true;
    // Digits after the point the field keeps; none: any, rounded to the piastre.
    std::optional<int> maxDecimals;
    std::int64_t limit = kMaxPiastres;
};

struct TypedAmount
{
    std::optional<std::int64_t> piastres; // set exactly when refusal is None
    AmountRefusal refusal = AmountRefusal::Blank;

    [[nodiscard]] bool ok() const { return refusal == AmountRefusal::None; }
    [[nodiscard]] bool blank() const { return refusal == AmountRefusal::Blank; }
    [[nodiscard]] bool tooLarge() const { return refusal == AmountRefusal::TooLarge; }
    // The amount as money; none when the text was refused.
    [[nodiscard]] std::optional<Piastres> amount() const { return optionalPiastres(piastres); }
};

// "1,250.5" → 125050, "١٢٫٥" → 1250, "12,5" (a decimal comma) / "12abc" / "1e3" / "0x10"
// refused. The product is taken in binary floating point, as the service's clients do ("1.005" →
// 100).
[[nodiscard]] TypedAmount readAmount(const QString &text, const AmountRules &rules = {});

// The text key telling why a text is not an amount ("common.forms.tooManyDecimals", ...).
[[nodiscard]] const char *amountRefusalKey(AmountRefusal refusal);

// The same text read as a fine cost (number_kinds.h's readFineCost): piastres kept to
// `piastreDecimals` decimals (a cost per gram below half a piastre stays above 0); none unless it
// is a non-negative amount.
[[nodiscard]] std::optional<double> readFinePiastres(const QString &text, int piastreDecimals);

} // namespace velto::state
