// The one grammar of every number a user types or pastes, by kind: money (pounds to piastres,
// amount_text.h's readAmount), a fine cost, a percent, a whole number, a quantity, minutes. In
// every kind Latin, Arabic-Indic and Eastern Arabic-Indic digits are digits, "." and "٫" the
// decimal mark, "," and "٬" group thousands and only that: a comma not followed by exactly three
// digits is refused as a decimal comma, never guessed. Each kind reads a whole text to its value or
// a refusal with its reason, and its keystroke filter is the same scan over a text still being
// typed, so a field only ever shows what it reads.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace velto::state {

// Why a text is not a number of its kind; None when it is one.
enum class NumberRefusal {
    None,
    Blank,           // nothing but white space
    NotANumber,      // anything but an optional sign, grouped digits and one point
    CommaDecimal,    // a comma not followed by exactly three digits ("12,50", "1,2")
    TooManyDecimals, // more digits after the point than the kind keeps
    NotWhole,        // a point where the kind takes whole numbers only
    Negative,
    Zero, // worth nothing where zero is not allowed
    TooLarge,
};

enum class NumberKind { Money, FineCost, Percent, Whole, Quantity, Minutes };

// The text key telling why a text is not a number of that kind ("common.forms.commaDecimal", ...).
[[nodiscard]] const char *numberRefusalKey(NumberKind kind, NumberRefusal refusal);

template<typename T> struct TypedValue
{
    std::optional<T> value; // set exactly when refusal is None
    NumberRefusal refusal = NumberRefusal::Blank;

    [[nodiscard]] bool ok() const { return refusal == NumberRefusal::None; }
    [[nodiscard]] bool blank() const { return refusal == NumberRefusal::Blank; }
};

// What one kind of field takes: its sign, its decimals and its largest magnitude.
struct NumberRules
{
    bool allowNegative = false;
    bool allowZero = true;
    // Digits after the point the field keeps; none: any (rounded where the kind rounds); 0: whole
    // numbers only, a point refused.
    std::optional<int> maxDecimals;
    double limit = 1e15;
};

// The plain decimal a text reads as, before a kind turns it into its value.
struct PlainNumber
{
    bool negative = false;
    QString whole;    // ASCII digits, leading zeros kept
    QString fraction; // ASCII digits after the point
    [[nodiscard]] bool isZero() const;
    // "-12.5": the ASCII text from_chars reads.
    [[nodiscard]] std::string ascii() const;
};

// The shared scan of a whole text: the plain decimal, or why it is none (Blank, NotANumber,
// CommaDecimal, TooManyDecimals, NotWhole or Negative by the rules). Too large and zero are the
// kinds' own, as each measures its value.
[[nodiscard]] std::optional<PlainNumber> scanNumber(const QString &text, const NumberRules &rules,
                                                    NumberRefusal &refusal);
// Whether a field of those rules may hold the text while it is typed: the same scan over a
// prefix, so only what could still read is kept; a misplaced comma or a sign where none is read
// stays (its reason shows under the field) while a letter, a second point or a decimal too many
// is refused as typed.
[[nodiscard]] bool typableNumber(const QString &typed, const NumberRules &rules);
// Why the filter above drops a keystroke or a paste that would make `typed`: None when it takes
// it, NotANumber for a letter or a second point or sign, TooManyDecimals, NotWhole or
// CommaDecimal. The field says it for a moment under itself. (A field whose own character filter
// drops a minus says Negative's "Can't be negative".)
[[nodiscard]] NumberRefusal typingRefusal(const QString &typed, const NumberRules &rules);
// Why a field taking digits only (a count, minutes, a party) drops what would make `typed`: a
// sign is Negative, a point NotWhole, anything else not a digit NotANumber; None for digits.
[[nodiscard]] NumberRefusal digitsTypingRefusal(const QString &typed);
// The text key of that reason in a field of that kind ("common.forms.digitsOnly" for a letter in
// a number); empty for None.
[[nodiscard]] const char *typingRefusalKey(NumberRefusal refusal,
                                           NumberKind kind = NumberKind::Quantity);

// A plain decimal of any sign and decimals (a figure whose range the field checks itself); the
// kinds below are it with their own rules.
[[nodiscard]] NumberRules signedRules();
[[nodiscard]] TypedValue<double> readNumber(const QString &text,
                                            const NumberRules &rules = signedRules());

// A fine cost: pounds to piastres kept to `piastreDecimals` decimals, rounded on the decimal text
// half away from zero ("2.00025" at 2 → 200.03); never below zero.
struct FineCostRules
{
    int piastreDecimals = 2;
    double limitPiastres = 900719925474099.0;
};
[[nodiscard]] TypedValue<double> readFineCost(const QString &text, const FineCostRules &rules = {});
[[nodiscard]] bool typableFineCost(const QString &typed);

// A percent: 0 to 100 with at most two decimals unless the field says otherwise.
[[nodiscard]] NumberRules percentRules();
[[nodiscard]] TypedValue<double> readPercent(const QString &text,
                                             const NumberRules &rules = percentRules());
[[nodiscard]] bool typablePercent(const QString &typed, const NumberRules &rules = percentRules());

// A whole number (a count, seats, a limit): no point; never below zero unless the field allows.
[[nodiscard]] NumberRules wholeRules();
[[nodiscard]] TypedValue<std::int64_t> readWhole(const QString &text,
                                                 const NumberRules &rules = wholeRules());
[[nodiscard]] bool typableWhole(const QString &typed, const NumberRules &rules = wholeRules());

// A quantity (grams, pieces, a par): any decimals, never below zero. Blank is refused
// too: a quantity field emptied is a refusal under it, never a line dropped.
[[nodiscard]] NumberRules quantityRules();
[[nodiscard]] TypedValue<double> readQuantity(const QString &text,
                                              const NumberRules &rules = quantityRules());
[[nodiscard]] bool typableQuantity(const QString &typed,
                                   const NumberRules &rules = quantityRules());

// Minutes: whole, never below zero, at most a year of them.
[[nodiscard]] NumberRules minutesRules();
[[nodiscard]] TypedValue<int> readMinutes(const QString &text,
                                          const NumberRules &rules = minutesRules());
[[nodiscard]] bool typableMinutes(const QString &typed, const NumberRules &rules = minutesRules());

} // namespace velto::state
