// The slots of a combo as lines of its form: a slot's fields, its choices and each choice's
// extras per size, each check refusing a save under the field that has the problem; and the
// drafts the request, the price check and the fingerprint are made from, so that what is sent is
// what the lines show.
#pragma once

#include "offers/data/combo_draft.h"
#include "offers/data/menu_options.h"

#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include <QList>
#include <QStringList>

#include <QVariant>
#include <optional>

namespace velto::offers {

namespace slotKeys {
inline constexpr state::FormKey<QVariantList> slotList{"slots"};
inline constexpr state::FormKey<QString> id{"id"};
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> nameAr{"name-ar"};
inline constexpr state::FormKey<QString> min{"min"};
inline constexpr state::FormKey<QString> max{"max"};
inline constexpr state::FormKey<QVariantList> choices{"choices"};
inline constexpr state::FormKey<QString> defaultItem{"default-item"};
inline constexpr state::FormKey<QString> defaultSize{"default-size"};
} // namespace slotKeys

namespace choiceKeys {
inline constexpr state::FormKey<QString> id{"id"};
inline constexpr state::FormKey<QString> target{"target"}; // "item" or "category"
inline constexpr state::FormKey<QString> item{"item"};
inline constexpr state::FormKey<QString> category{"category"};
inline constexpr state::FormKey<QString> surcharge{"surcharge"};
inline constexpr state::FormKey<QString> included{"included"};
inline constexpr state::FormKey<QVariantList> sizes{"sizes"};
} // namespace choiceKeys

namespace sizeKeys {
inline constexpr state::FormKey<QString> label{"label"};
inline constexpr state::FormKey<QString> surcharge{"surcharge"};
} // namespace sizeKeys

// The combo form's "slots": read from the record in the order of their sort, never sent as
// they are (the request takes them as drafts, slotDraftsOf).
[[nodiscard]] state::FormField comboSlotsField();

[[nodiscard]] QList<SlotDraft> slotDraftsOf(const QVariant &lines);
// The combo's slots as its form holds them.
[[nodiscard]] ComboDraft comboDraftOf(const state::FormDraft &form);
[[nodiscard]] QVariantList slotLinesOf(const QList<SlotDraft> &slotList);
[[nodiscard]] QVariantMap choiceLineOf(const ChoiceDraft &choice);
[[nodiscard]] ChoiceDraft choiceDraftOf(const QVariantMap &line);

// The labels a choice offers, its base size (the included one, else the item's cheapest) and the
// price of a size where it is known.
struct ChoiceSizes
{
    QStringList labels;
    QString base;
    QStringList others;
};
[[nodiscard]] ChoiceSizes choiceSizes(const ChoiceDraft &choice, const MenuOptions &options);
[[nodiscard]] std::optional<api::Piastres>
choiceSizePrice(const ChoiceDraft &choice, const MenuOptions &options, const QString &label);
// The default-item candidates of a slot: its items, then every item of its categories, once each.
[[nodiscard]] QList<ItemOption> defaultCandidates(const SlotDraft &slot,
                                                  const MenuOptions &options);

// A size line's member (not a field, never sent) holding the piastres a blank extra charges.
inline const QString kSizeDifference = QStringLiteral("difference");

// A choice's extras as lines: one per other size of what it names, in the menu's order, with the
// amount typed for it; an amount kept for a size the menu does not show stays after them, so
// nothing the record holds is dropped unseen.
[[nodiscard]] QVariantList choiceSizeLines(const ChoiceDraft &choice, const MenuOptions &options);
// The same lines put in a choice line, and in every choice of the slot lines: filled in for the
// menu as it is, the amounts typed kept.
[[nodiscard]] QVariantMap withSizeLines(QVariantMap choice, const MenuOptions &options);
[[nodiscard]] QVariantList withSizeLines(const QVariantList &slotLines, const MenuOptions &options);

} // namespace velto::offers
