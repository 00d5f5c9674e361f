// A combo as its editor holds it: the general fields and sale windows declared once
// (comboForm), and the slots that are the combo's own, every field as typed so half-typed
// numbers survive rebuilds, read from and written to the service's records only at the edges;
// the fingerprint that says whether the slots changed, and the body of the live price check.
#pragma once

#include "api/client/menu_combos.h"
#include "offers/data/sale_windows.h"
#include "state/forms/form_draft.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace velto::offers {

namespace comboKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> price{"price"};
inline constexpr state::FormKey<QString> category{"category"};
inline constexpr state::FormKey<QString> description{"description"};
inline constexpr state::FormKey<bool> active{"active"};
} // namespace comboKeys

enum class ChoiceTarget { Item, Category };

// "item" or "category", as the fingerprint writes them.
[[nodiscard]] QString choiceTargetName(ChoiceTarget target);

struct SizeSurchargeDraft
{
    QString label;
    QString surcharge; // pounds as typed
};

struct ChoiceDraft
{
    QString key; // local row identity, never sent
    std::optional<QString> id;
    ChoiceTarget target = ChoiceTarget::Item;
    QString menuItemId;
    QString categoryId;
    QString surcharge;         // pounds as typed; empty for none
    QString includedSizeLabel; // empty: the cheapest size
    QList<SizeSurchargeDraft> sizeSurcharges;

    [[nodiscard]] static ChoiceDraft empty(ChoiceTarget target = ChoiceTarget::Item);
    // The label's record replaced by one with text at the end, or removed when text is blank.
    [[nodiscard]] ChoiceDraft withSizeSurcharge(const QString &label, const QString &text) const;
    [[nodiscard]] api::ComboChoiceWrite toWire(qint64 sort) const;
    // The id the choice names for its target, as held.
    [[nodiscard]] const QString &targetId() const
    {
        return target == ChoiceTarget::Category ? categoryId : menuItemId;
    }
};

struct SlotDraft
{
    QString key;
    std::optional<QString> id;
    QString name;
    QString nameAr;
    QString min = QStringLiteral("1");
    QString max = QStringLiteral("1");
    QString defaultItemId;
    QString defaultSizeLabel;
    QList<ChoiceDraft> choices;

    [[nodiscard]] static SlotDraft empty();
    // name replaces the slot's own; only, when given, replaces its choices.
    [[nodiscard]] api::ComboSlotWrite
    toWire(qint64 sort, const std::optional<QString> &name = std::nullopt,
           const std::optional<QList<ChoiceDraft>> &only = std::nullopt) const;
};

// The combo's fields: names, price, category, descriptions, the active switch, the sale windows
// and the slots (their lines, combo_slot_lines.h). Text is held as typed (a name of spaces is
// unsaved, and refused) and sent trimmed.
[[nodiscard]] state::FormSpec comboForm();

// The slots of a combo, beside its form.
struct ComboDraft
{
    QList<SlotDraft> slots_;

    [[nodiscard]] static ComboDraft empty();
    [[nodiscard]] static ComboDraft fromWire(const api::Combo &combo);
    // The create and update request: the form's fields and windows with these slots;
    // sent only after validation passed.
    [[nodiscard]] api::ComboWrite toWire(const state::FormDraft &general) const;
    // Compact JSON of every typed field in order; row keys are left out, so two reads of the
    // same combo agree.
    [[nodiscard]] QString fingerprint() const;
    // The price check request of what can be priced so far; nullopt while nothing can, or while
    // a figure it depends on is refused (figuresRefused).
    [[nodiscard]] std::optional<boost::json::object>
    economicsBody(const state::FormDraft &general) const;
    // A figure the price check depends on is typed and refused: the price, a slot's count or a
    // surcharge.
    [[nodiscard]] bool figuresRefused(const state::FormDraft &general) const;
};

} // namespace velto::offers
