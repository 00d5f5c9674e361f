// A menu price as typed: pounds with at most two decimals, never below zero, read by the one
// amount reader. Every price field of the menu (item and add-on dialogs, sizes, options, pricing
// cells) keeps its text as typed and reads it through `readPrice`: a text that does not read is
// refused, never saved as a part of itself.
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
// A recipe quantity or size factor as the quantity kind reads it; NaN when it reads as none, so a
// line sums and scales as unreadable ("2abc" is none, "١٨٠" is 180).
[[nodiscard]] double quantityOrNaN(const QString &text);

} // namespace velto::menu
