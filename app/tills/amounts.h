// Amounts typed in pounds in the tills dialogs: read and range-checked before they become
// piastres, so a number too large for the service (or, for reconciliation rows, for the
// bridge's 32-bit count) is refused in its field instead of being converted out of range.
#pragma once

#include "state/format/amount_text.h"
#include "state/format/dash_format.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

namespace velto::tills {

using state::kMaxPiastres;
// A reconciliation row's declared amount crosses the bridge as a signed 32-bit count.
inline constexpr std::int64_t kMaxRowPiastres = std::numeric_limits<std::int32_t>::max();

// Pounds typed in a tills dialog: negative never, zero when allowed, piastres (halves away from
// zero) no further than `limit`, read by the one amount reader.
[[nodiscard]] inline state::TypedAmount typedPiastres(const QString &text, bool allowZero,
                                                      std::int64_t limit = kMaxPiastres)
{
    return state::readAmount(text, state::AmountRules{false, allowZero, std::nullopt, limit});
}

} // namespace velto::tills
