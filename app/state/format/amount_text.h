// The one reader of an amount of money typed in pounds: Latin, Arabic-Indic or Persian digits,
// "٫" or "." as the decimal point, "," or "٬" grouping thousands, to checked piastres (pounds ×
// 100, halves away from zero). Every money and price field reads its text through it, so a text
// is either an amount or refused with a reason, never read as a part of itself.
#pragma once

#include "state/format/dash_format.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace velto::state {

// Why a text is not an amount; None when it is one.
enum class AmountRefusal {
    None,
    Blank,           // nothing but white space
    NotANumber,      // anything but an optional sign, grouped digits and one point
    TooManyDecimals, // more digits after the point than the field keeps
    Negative,
    Zero, // worth no piastre where zero is not allowed
    TooLarge,
};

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
};

// "1,250.5" → 125050, "١٢٫٥" → 1250, "12,5" / "12abc" / "1e3" / "0x10" refused. A comma groups
// only between a digit and exactly three digits of the whole part. The product is taken in binary
// floating point, as the service's clients do ("1.005" → 100).
[[nodiscard]] TypedAmount readAmount(const QString &text, const AmountRules &rules = {});

// The text key telling why a text is not an amount ("common.forms.tooManyDecimals", ...).
[[nodiscard]] const char *amountRefusalKey(AmountRefusal refusal);

// Whether a field may hold the text while it is typed toward an amount: digits (Latin or
// Arabic-Indic), grouping, one point with at most `maxDecimals` digits after it, a leading sign.
// Money fields refuse any other keystroke or paste, so what shows is what readAmount reads.
[[nodiscard]] bool typableAmount(const QString &typed, std::optional<int> maxDecimals);

// The same text read to piastres kept to `piastreDecimals` decimals (a cost per gram below half a
// piastre stays above 0); none unless it is a non-negative amount.
[[nodiscard]] std::optional<double> readFinePiastres(const QString &text, int piastreDecimals);

} // namespace velto::state
