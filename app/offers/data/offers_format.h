// How the offers forms read what is typed and show what the service holds: a slot's pick counts
// and pounds through the one grammar of typed numbers (pounds against integer piastres on the
// wire), rates as fractions, "HH:MM" times, weekday masks (bit 0 Sunday) and the one-line summary
// of a sale window.
#pragma once

#include "api/client/menu_items.h"
#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"

#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <functional>
#include <optional>

namespace velto::state {
class DashFormat;
class Translator;
} // namespace velto::state

namespace velto::offers {

// A slot's typed pick count by the number grammar, then whole: grouped thousands, Arabic-Indic
// digits and "1.0" read, a fraction or a decimal comma refused; blank is 0 (an optional slot), and
// a sign reads so that "-1" is a count out of range the slot names, not a text it cannot.
[[nodiscard]] state::TypedValue<std::int64_t> readPickCount(const QString &text);
// The grammar's own reason a typed number does not read (a decimal comma, a letter, too many
// decimals, a point in a whole number), as its text key; none when it reads or is refused for its
// size or sign, which the field's own words tell with its limits.
[[nodiscard]] std::optional<QString> grammarRefusal(state::NumberKind kind,
                                                    state::NumberRefusal refusal);
// Finite and equal to its integer part: typed 2, 2.0 and blank are whole; 2.5 and letters not.
[[nodiscard]] bool isWhole(double value);

// Typed pounds read for a money field.
struct TypedMoney
{
    bool blank = true;                     // nothing typed
    std::optional<api::Piastres> piastres; // nullopt when typed but not a number

    [[nodiscard]] bool isNumber() const { return !blank && piastres.has_value(); }
    [[nodiscard]] bool isInvalid() const { return !blank && !piastres.has_value(); }
};

// The typed pounds through the one amount reader (halves away from zero: 12.5 → 1250, -0.125 →
// -13); a text that does not read whole, or past the piastre range, is not a number.
[[nodiscard]] TypedMoney moneyIn(const QString &text);
// Piastres as the pounds a field edits: 1250 → "12.5"; none → "".
[[nodiscard]] QString moneyOut(std::optional<api::Piastres> amount);
// A fraction from a JSON number or a decimal text ("0.4200"); nullopt otherwise.
[[nodiscard]] std::optional<double> rateOf(const boost::json::value *value);
[[nodiscard]] std::optional<double> rateOf(const std::optional<QString> &text);
// The rate as a percentage, or "—" when there is none.
[[nodiscard]] QString fmtRate(const state::DashFormat &format, std::optional<double> rate);
// The Arabic entry when it is a text of at least one character.
[[nodiscard]] std::optional<QString> arabicOf(const boost::json::value *translations);
// {"ar": the trimmed text}, or {} when it is blank: a cleared Arabic name is removed.
[[nodiscard]] boost::json::object arabicTranslations(const QString &arabic);
// "H:MM" or "HH:MM" at the start of the text (anything may follow) as "HH:MM"; nullopt otherwise.
[[nodiscard]] std::optional<QString> hhmm(const QString &text);
// "Every day", or the set days from Sunday joined by the list separator.
[[nodiscard]] QString weekdaysLabel(const state::Translator &t, qint64 mask);
// What a window's summary puts between its parts.
inline constexpr QStringView kWindowPartGap = u" · ";
// Days · hours · dates · branch, for the offers lists.
[[nodiscard]] QString windowSummary(const state::Translator &t, const state::DashFormat &format,
                                    const api::SaleWindow &window,
                                    const std::function<QString(const QString &)> &branchName);

} // namespace velto::offers
