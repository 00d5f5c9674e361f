// The one reader of a number typed into a quantity or par field (Latin, Arabic-Indic or Persian
// digits, "٫" for the point, "," and "٬" dropped, a leading "−" or "-"), and the texts stored
// numbers and costs are written back into such fields with. The kit's number input and the
// inventory forms both read through it.
#pragma once

#include <QString>

#include <optional>

namespace velto::state {

// The whole typed text as a number: an optional "-", digits with at most one point (digits on one
// side of it at least); none for anything else ("5-", "1.2.3", "-", ".").
[[nodiscard]] std::optional<double> parseTypedNumber(const QString &typed);
// None when the text is blank, else parseTypedNumber of it.
[[nodiscard]] std::optional<double> parseNumberInput(const QString &typed);
// Pounds typed into a cost field as piastres kept to hundredths (a ten-thousandth of a pound),
// rounding the decimal text half away from zero: "12.3456" → 1234.56, "2.00025" → 200.03.
[[nodiscard]] std::optional<double> costInputToPiastres(const QString &typed);
// A stored number as a field shows it ("" for none, "2.5", "3").
[[nodiscard]] QString numberFieldText(std::optional<double> value);
// A stored cost in piastres as the pounds a cost field shows: 1234.5 → "12.345".
[[nodiscard]] QString costFieldText(std::optional<double> piastres);
// What a quantity, cost or par field of the inventory forms lets in while typing: digits (Latin
// or Arabic-Indic), "." and "٫", "-" and "−".
[[nodiscard]] bool ingredientNumberChars(const QString &typed);

} // namespace velto::state
