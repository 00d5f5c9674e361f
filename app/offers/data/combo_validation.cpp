/*
 * Reads a slot's typed counts and surcharges, says which of them fail, and tells whether a list of
 * slots is a fixed bundle. readPickRange turns the min and max texts into numbers with an error
 * key for each; slotFiguresRead and isFixedDraft both start from it, so they agree on what a count
 * is. Nothing is kept between calls.
 */
#include "offers/data/combo_validation.h"

#include "offers/data/offers_format.h"
#include "state/format/amount_text.h"

#include <algorithm>

namespace velto::offers {

namespace {

// Blank, or a number of at least 0.
bool surchargeOk(const QString &typed)
{
    const TypedMoney money = moneyIn(typed);
    return money.blank || (money.isNumber() && !money.piastres->isNegative());
}

} // namespace

PickRange readPickRange(const SlotDraft &slot)
{
    PickRange range;
    const state::TypedValue<std::int64_t> min = readPickCount(slot.min);
    const state::TypedValue<std::int64_t> max = readPickCount(slot.max);
    range.min = min.value;
    range.max = max.value;
    const auto inRange
        = [](std::optional<qint64> count) { return count && *count >= 0 && *count <= 10; };
    // A text the grammar refuses says why; one that reads is held to 0 to 10.
    const auto refusal = [&](const state::TypedValue<std::int64_t> &count) {
        return grammarRefusal(state::NumberKind::Whole, count.refusal)
            .value_or(QStringLiteral("combos.errors.pickRange"));
    };
    if (!inRange(range.min))
        range.minError = refusal(min);
    if (!inRange(range.max))
        range.maxError = refusal(max);
    // An unreadable max is no 0; a min over it cannot be told.
    if (range.max != 0) {
        // A min that already has an error keeps it: 3 over 2 gives minOverMax, while 12 over 2
        // stays the range error.
        if (range.min && range.max && *range.min > *range.max && !range.minError)
            range.minError = QStringLiteral("combos.errors.minOverMax");
    } else if (!range.maxError) {
        // Zero passes the range check, so it is caught here; a min of 3 with a max of 0 shows just
        // this error, on max.
        range.maxError = QStringLiteral("combos.errors.maxZero");
    }
    return range;
}

bool slotFiguresRead(const SlotDraft &slot)
{
    if (!readPickRange(slot).ok())
        return false;
    return std::all_of(slot.choices.begin(), slot.choices.end(), [](const ChoiceDraft &choice) {
        return surchargeOk(choice.surcharge)
               && std::all_of(
                   choice.sizeSurcharges.begin(), choice.sizeSurcharges.end(),
                   [](const SizeSurchargeDraft &size) { return surchargeOk(size.surcharge); });
    });
}

bool isFixedDraft(const QList<SlotDraft> &slotList)
{
    // all_of is true of an empty list, so without this a combo with no slots would count as fixed.
    if (slotList.isEmpty())
        return false;
    return std::all_of(slotList.begin(), slotList.end(), [](const SlotDraft &slot) {
        const PickRange range = readPickRange(slot);
        // Two unread counts compare equal as empty optionals, so min is tested for a value first.
        return range.min && range.min == range.max && slot.choices.size() == 1
               && slot.choices.front().target == ChoiceTarget::Item
               && !slot.choices.front().menuItemId.isEmpty();
    });
}

} // namespace velto::offers
