// A menu price as typed: pounds with at most two decimals, never below zero, read by the one
// amount reader. Every price field of the menu (item and add-on dialogs, sizes, pricing cells)
// takes and reads its text through these, so a field never shows a text it does not save.
#pragma once

#include "state/format/amount_text.h"

#include <QString>

namespace velto::menu {

[[nodiscard]] const state::AmountRules &priceRules();
[[nodiscard]] state::TypedAmount readPrice(const QString &text);
// Whether a price field may hold the text while it is typed.
[[nodiscard]] bool typablePrice(const QString &typed);

} // namespace velto::menu
