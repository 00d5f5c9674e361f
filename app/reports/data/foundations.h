// What every report page names and dates alike: a payment method's label, the date parameter of
// a period bound, a business date as shown, and the inventory scope a page starts on.
#pragma once

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QString>

namespace velto::state {
struct Scope;
} // namespace velto::state

namespace velto::reports {

// The branch chosen, or the whole organisation; remembered by its name ("branch", "org").
enum class InventoryScope { Branch, Org };

[[nodiscard]] QString inventoryScopeName(InventoryScope scope);

// The "payments." text of the method when there is one, else the method's code.
[[nodiscard]] QString paymentMethodLabel(const state::Translator &t, const QString &method);

// The business date of an instant ("YYYY-MM-DD") in the format's zone; throws
// std::invalid_argument for a text that does not read as an instant.
[[nodiscard]] QString localDateParam(const state::DashFormat &format, const QString &instant);

// A business date ("YYYY-MM-DD") as the format shows a date; "—" for any other text and for a
// date not on the calendar (31 February showed as 2 March).
[[nodiscard]] QString fmtBusinessDate(const state::DashFormat &format, const QString &date);

// The organisation without a branch chosen, else the branch.
[[nodiscard]] InventoryScope initialInventoryScope(const state::Scope &scope);

} // namespace velto::reports
