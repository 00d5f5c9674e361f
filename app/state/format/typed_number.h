// The texts stored numbers and costs are written back into quantity, par and cost fields with;
// what is typed there is read by the grammar of number_kinds.h.
#pragma once

#include <QString>

#include <optional>

namespace velto::state {

// A stored number as a field shows it ("" for none, "2.5", "3").
[[nodiscard]] QString numberFieldText(std::optional<double> value);
// A stored cost in piastres as the pounds a cost field shows: 1234.5 → "12.345".
[[nodiscard]] QString costFieldText(std::optional<double> piastres);

} // namespace velto::state
