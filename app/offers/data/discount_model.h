// The rules the discounts page and dialog share: a discount's rate (a fraction for a percentage,
// piastres for a fixed amount) read, shown, exported and typed; the form's checks; the search.
#pragma once

#include "api/client/discounts.h"
#include "state/forms/form_draft.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QString>

#include <optional>
#include <utility>

namespace velto::state {
class DashFormat;
} // namespace velto::state

namespace velto::offers {

namespace discountKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> kind{"kind"};
inline constexpr state::FormKey<QString> value{"value"};
inline constexpr state::FormKey<bool> active{"active"};
} // namespace discountKeys

// "value_rate" when present, else "value" (whole percent for a percentage discount).
[[nodiscard]] double discountRate(const api::Discount &discount);
// The list's value: a percentage (kept left to right in Arabic) or money.
[[nodiscard]] QString discountValueLabel(const api::Discount &discount,
                                         const state::DashFormat &format);
// What the form's value field starts with: "0" for a new discount, pounds or percent.
[[nodiscard]] QString discountValueText(const std::optional<api::Discount> &discount);
// The workbook's number: percent, or pounds.
[[nodiscard]] double discountExportValue(const api::Discount &discount);
// The typed value as sent: piastres for "fixed", a fraction otherwise.
[[nodiscard]] double discountWireValue(const QString &dtype, const QString &typed);
// (name error, value error) as text keys; values go in steps of a half.
[[nodiscard]] std::pair<std::optional<QString>, std::optional<QString>>
validateDiscount(const QString &dtype, const QString &name, const QString &value);
[[nodiscard]] bool discountMatches(const api::Discount &discount, const QString &query);

// The discount dialog's form: name ("name"), Arabic name ("name-ar", sent as
// "name_translations"; cleared on an edit as an empty map), kind ("kind"), value ("value", as
// typed, percent or pounds by the kind, sent as the service takes it: a fraction, or piastres
// read by the one reader of typed pounds) and the active switch ("active").
[[nodiscard]] state::FormSpec discountForm(bool editing);

} // namespace velto::offers
