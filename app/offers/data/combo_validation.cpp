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

SlotErrors validateSlot(const SlotDraft &slot)
{
    SlotErrors errors;
    if (slot.name.trimmed().isEmpty())
        errors.name = QStringLiteral("combos.errors.required");
    const PickRange range = readPickRange(slot);
    errors.min = range.minError;
    errors.max = range.maxError;

    QSet<QString> seen;
    for (const ChoiceDraft &choice : slot.choices) {
        ChoiceErrors choiceErrors;
        const QString &targetId = choice.targetId();
        if (targetId.isEmpty()) {
            choiceErrors.target = QStringLiteral("combos.errors.choiceTarget");
        } else {
            const QString mark = choiceTargetName(choice.target) + QLatin1Char(':') + targetId;
            if (seen.contains(mark))
                choiceErrors.target = QStringLiteral("combos.errors.choiceDuplicate");
            seen.insert(mark);
        }
        if (!surchargeOk(choice.surcharge))
            choiceErrors.surcharge = grammarRefusal(state::NumberKind::Money,
                                                    state::readAmount(choice.surcharge).refusal)
                                         .value_or(QStringLiteral("combos.errors.money"));
        for (const SizeSurchargeDraft &size : choice.sizeSurcharges) {
            if (!surchargeOk(size.surcharge))
                choiceErrors.badSizes.insert(size.label);
        }
        errors.choiceErrors.push_back(std::move(choiceErrors));
    }
    if (slot.choices.isEmpty())
        errors.choices = QStringLiteral("combos.errors.noChoices");
    if (!slot.defaultItemId.isEmpty()) {
        const bool offered
            = std::any_of(slot.choices.begin(), slot.choices.end(), [&](const ChoiceDraft &c) {
                  return (c.target == ChoiceTarget::Item && c.menuItemId == slot.defaultItemId)
                         || (c.target == ChoiceTarget::Category && !c.categoryId.isEmpty());
              });
        if (!offered)
            errors.defaultItem = QStringLiteral("combos.errors.defaultNotChoice");
    }
    return errors;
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
        if (range.min && range.max && *range.min > *range.max && !range.minError)
            range.minError = QStringLiteral("combos.errors.minOverMax");
    } else if (!range.maxError) {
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

bool SlotErrors::isEmpty() const
{
    return !name && !min && !max && !choices && !defaultItem
           && std::all_of(choiceErrors.begin(), choiceErrors.end(),
                          [](const ChoiceErrors &e) { return e.isEmpty(); });
}

bool ComboErrors::isEmpty() const
{
    return !slots_ && std::all_of(slotErrors.begin(), slotErrors.end(), [](const SlotErrors &e) {
        return e.isEmpty();
    });
}

ComboErrors validateCombo(const ComboDraft &draft)
{
    ComboErrors errors;
    if (draft.slots_.isEmpty())
        errors.slots_ = QStringLiteral("combos.errors.slotsRequired");
    for (const SlotDraft &slot : draft.slots_)
        errors.slotErrors.push_back(validateSlot(slot));
    return errors;
}

bool isFixedDraft(const QList<SlotDraft> &slotList)
{
    if (slotList.isEmpty())
        return false;
    return std::all_of(slotList.begin(), slotList.end(), [](const SlotDraft &slot) {
        const PickRange range = readPickRange(slot);
        return range.min && range.min == range.max && slot.choices.size() == 1
               && slot.choices.front().target == ChoiceTarget::Item
               && !slot.choices.front().menuItemId.isEmpty();
    });
}

} // namespace velto::offers
