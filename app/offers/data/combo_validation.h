// What the slots' checks and the price check read of a slot's counts and surcharges, and whether
// the draft is a fixed bundle (the checks themselves are the slot lines', combo_slot_lines.h).
#pragma once

#include "offers/data/combo_draft.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::offers {

// A slot's min and max as read (none where refused), each with its key when it is no count from 0
// to 10, when max is 0, or (on min) when min passes max.
struct PickRange
{
    std::optional<qint64> min;
    std::optional<qint64> max;
    std::optional<QString> minError;
    std::optional<QString> maxError;

    [[nodiscard]] bool ok() const { return !minError && !maxError; }
};
[[nodiscard]] PickRange readPickRange(const SlotDraft &slot);
// Whether every figure of the slot a price depends on reads: its counts and each surcharge.
[[nodiscard]] bool slotFiguresRead(const SlotDraft &slot);

// Every slot takes a fixed count of one picked item.
[[nodiscard]] bool isFixedDraft(const QList<SlotDraft> &slotList);

} // namespace velto::offers
