// The combo editor's checks of its slots before a save (the general fields are its
// form's): every problem as a text key beside the field that has it, nothing sent while any
// remains; and whether the draft is a fixed bundle.
#pragma once

#include "offers/data/combo_draft.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace velto::offers {

struct ChoiceErrors
{
    std::optional<QString> target;
    std::optional<QString> surcharge;
    QSet<QString> badSizes;

    [[nodiscard]] bool isEmpty() const { return !target && !surcharge && badSizes.isEmpty(); }
};

struct SlotErrors
{
    std::optional<QString> name;
    std::optional<QString> min;
    std::optional<QString> max;
    std::optional<QString> choices;
    std::optional<QString> defaultItem;
    QList<ChoiceErrors> choiceErrors;

    [[nodiscard]] bool isEmpty() const;
};

struct ComboErrors
{
    std::optional<QString> slots_;
    QList<SlotErrors> slotErrors;

    [[nodiscard]] bool isEmpty() const;
};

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

[[nodiscard]] ComboErrors validateCombo(const ComboDraft &draft);
// Every slot takes a fixed count of one picked item.
[[nodiscard]] bool isFixedDraft(const QList<SlotDraft> &slotList);

} // namespace velto::offers
