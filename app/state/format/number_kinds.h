// The one grammar of every number a user types or pastes, by kind: money (pounds to piastres,
// amount_text.h's readAmount), a fine cost, a percent, a whole number, a quantity, minutes. In
// every kind Latin, Arabic-Indic and Eastern Arabic-Indic digits are digits, "." and "٫" the
// decimal mark, "," and "٬" group thousands and only that: a comma not followed by exactly three
// digits is refused as a decimal comma, never guessed. Each kind reads a whole text to its value or
// a refusal with its reason. A field never drops nor alters what is typed into it: the text stays
// as typed and is refused with its reason until it reads as the field's kind.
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

// A percent: 0 to 100 with at most two decimals unless the field says otherwise.
[[nodiscard]] NumberRules percentRules();
[[nodiscard]] TypedValue<double> readPercent(const QString &text,
                                             const NumberRules &rules = percentRules());

// A whole number (a count, seats, a limit): no point; never below zero unless the field allows.
[[nodiscard]] NumberRules wholeRules();
[[nodiscard]] TypedValue<std::int64_t> readWhole(const QString &text,
                                                 const NumberRules &rules = wholeRules());

// A quantity (grams, pieces, a par): any decimals, never below zero. Blank is refused
// too: a quantity field emptied is a refusal under it, never a line dropped.
[[nodiscard]] NumberRules quantityRules();
[[nodiscard]] TypedValue<double> readQuantity(const QString &text,
                                              const NumberRules &rules = quantityRules());

// Minutes: whole, never below zero, at most a year of them.
[[nodiscard]] NumberRules minutesRules();
[[nodiscard]] TypedValue<int> readMinutes(const QString &text,
                                          const NumberRules &rules = minutesRules());

// A text read by one kind's grammar and rules, as the figure typed (money and fine costs in
// pounds): the whole kinds take no point; the refusal is the kind's own.
[[nodiscard]] TypedValue<double> readAsKind(NumberKind kind, const QString &text,
                                            const NumberRules &rules);

} // namespace velto::state
