// How the menu editors read and print the numbers they keep as typed text, round quantities for
// display and pick a translated name: the script language's number reading and printing
// (parseFloat, Number(), String(n)), ASCII only whatever the interface language.
#pragma once

#include "api/piastres.h"
#include "state/format/digits.h"

#include <QString>

#include <boost/json/value.hpp>

#include <functional>
#include <optional>

namespace velto::api {
struct NameTranslations;
} // namespace velto::api

namespace velto::state {

// The longest number leading the text after leading white space; NaN when none leads it.
[[nodiscard]] double jsParseFloat(const QString &text);
// The whole trimmed text as one number: blank is 0, anything not a number is NaN.
[[nodiscard]] double jsNumber(const QString &text);
// A number as the script prints it: whole values below 1e21 as their exact integer, others in
// the shortest text that reads back ("0.1", "1.5e-7", "1e+21").
[[nodiscard]] QString jsNumberText(double value);
[[nodiscard]] QString jsNumberText(qint64 value);
// jsRound (floor(x + 0.5)) is dash_format.h's.
// Piastres as the pound text a price field edits: 1250 → "12.5".
[[nodiscard]] QString egpText(qint64 piastres);
[[nodiscard]] inline QString egpText(api::Piastres amount)
{
    return egpText(amount.value());
}
// A price field's text read back through the one amount reader (amount_text.h): the whole text
// as pounds in piastres (× 100, halves away from zero).
struct TypedPrice
{
    std::optional<qint64> piastres; // none: the text is not an amount, or it is too large
    bool tooLarge = false;          // past what a JSON number carries exactly
};
[[nodiscard]] TypedPrice egpTextToPiastres(const QString &text);
// The native rule qty × factor rounded to thousandths, halves away from zero.
using ScaleQty = std::function<double(double quantity, double factor)>;
// The quantity rounded to thousandths by scaleQty(1, q) and printed with jsNumberText.
[[nodiscard]] QString fmtQty(double quantity, const ScaleQty &scaleQty);
// The text under "ar" of a translations object; empty otherwise.
[[nodiscard]] QString arOf(const boost::json::value &translations);
// A typed decimal as the menu's number fields keep it: Arabic-Indic digits and the Arabic decimal
// separator "٫" as ASCII; everything else, ASCII included, as typed. Nothing is stripped (no "-3"
// kept as 3, no "2abc" as 2): the number grammar refuses a text that does not read instead.
[[nodiscard]] QString decimal(const QString &text);
// The text as a JSON string literal, quotes and escapes included.
[[nodiscard]] QString jsonStringText(const QString &text);
// The Arabic entry for an Arabic language when it is text (even empty), else the name.
[[nodiscard]] QString translatedName(const QString &name, const boost::json::value &translations,
                                     const QString &language);
// The same over a translations object, read in place.
[[nodiscard]] QString translatedName(const QString &name, const boost::json::object &translations,
                                     const QString &language);
// The same over a line's typed translations.
[[nodiscard]] QString translatedName(const QString &name, const api::NameTranslations &translations,
                                     const QString &language);
// The same given only the Arabic entry, none when it is absent or not text.
[[nodiscard]] QString translatedName(const QString &name, const std::optional<QString> &arabic,
                                     const QString &language);
// "extra_cheese_type" → "Extra Cheese".
[[nodiscard]] QString humanizeAddonType(const QString &type);

} // namespace velto::state
