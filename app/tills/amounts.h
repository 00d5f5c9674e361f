// Amounts typed in pounds in the tills dialogs: read as a number, then range-checked before they
// become piastres, so a number too large for the service (or, for reconciliation rows, for the
// bridge's 32-bit count) is refused in its field instead of being converted out of range.
#pragma once

#include "state/format/dash_format.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>

namespace velto::tills {

using state::kMaxPiastres;
// A reconciliation row's declared amount crosses the bridge as a signed 32-bit count.
inline constexpr std::int64_t kMaxRowPiastres = std::numeric_limits<std::int32_t>::max();

// None when the text is empty after trimming; otherwise the kit's number reading.
[[nodiscard]] std::optional<double> parseNumberInput(const QString &text);

struct TypedAmount
{
    // The amount in piastres, when the text is a number in range.
    std::optional<std::int64_t> piastres;
    // The text is a number, but one whose piastres would pass the limit.
    bool tooLarge = false;
};

// Reads pounds: empty, not a number, negative (or zero unless allowed) give no amount; a number
// whose piastres (pounds × 100, halves up) would pass `limit` gives none and tooLarge.
[[nodiscard]] TypedAmount typedPiastres(const QString &text, bool allowZero,
                                        std::int64_t limit = kMaxPiastres);

} // namespace velto::tills
