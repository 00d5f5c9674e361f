// A menu price as typed: pounds with at most two decimals, never below zero, read by the one
// amount reader. Every price field of the menu (item and add-on dialogs, sizes, options, pricing
// cells) takes its text through `typedPrice` and reads it through `readPrice`, so a field never
// shows a text it does not save.
#pragma once

#include "state/format/amount_text.h"

#include <QString>

#include <optional>

namespace velto::menu {

[[nodiscard]] const state::AmountRules &priceRules();
[[nodiscard]] state::TypedAmount readPrice(const QString &text);
// The text a price field holds after an edit: anything but digits and decimal points dropped, a
// comma read as the decimal point (a price has no thousands grouping); none when the rest is not
// a price of at most two decimals (the edit is refused and the field keeps its text). Digits and
// "٫" stay in the script they were typed in. "12,5" → "12.5", "ab-5c" → "5", "7.555" → none.
[[nodiscard]] std::optional<QString> typedPrice(const QString &typed);
// Whether a field of a grouped price (the pricing cells' and a choice's price, where "1,250" is a
// thousand two hundred and fifty) may hold the text while it is typed.
[[nodiscard]] bool typableGroupedPrice(const QString &typed);

} // namespace velto::menu
