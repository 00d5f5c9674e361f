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
// The text key of why a size's price cannot be saved, as the item dialog words it: none while the
// price reads ("common.requiredField" for a blank, "menu.priceTooLarge" past the price's bound).
[[nodiscard]] std::optional<QString> priceRefusalKey(const QString &text);
// The text a price field holds after an edit: the edit as typed when typableGroupedPrice keeps
// it, else none (the edit is refused and the field keeps its text). A comma groups thousands as in
// every money field; "12,5" stays on screen to be refused with its reason.
[[nodiscard]] std::optional<QString> typedPrice(const QString &typed);
// Whether a price field may hold the text while it is typed: the money grammar's filter with a
// price's two decimals. A leading minus stays, to be refused as below zero when the price is read.
[[nodiscard]] bool typableGroupedPrice(const QString &typed);
// Why typableGroupedPrice refuses `typed`, as the money grammar says; None when it takes it.
[[nodiscard]] state::NumberRefusal priceTypingRefusal(const QString &typed);
// A recipe quantity or size factor as the quantity kind reads it; NaN when it reads as none, so a
// line sums and scales as unreadable ("2abc" is none, "١٨٠" is 180).
[[nodiscard]] double quantityOrNaN(const QString &text);

} // namespace velto::menu
