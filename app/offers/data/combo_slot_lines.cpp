/*
 * Moves a combo's slots between three shapes: the wire record, the typed drafts, and the variant
 * maps that a nested form edits as lines. The form nests slots, their choices and the choices'
 * sizes, and its checks turn lines back into drafts where they need typed values. Drafts and lines
 * convert both ways through the same keys, so a key added on one side needs its partner on the
 * other. The menu is not known to the form spec; withSizeLines joins it in later by rebuilding
 * each choice's size lines, keeping the amounts already typed.
 */
#include "offers/data/combo_slot_lines.h"

#include "offers/data/combo_validation.h"
#include "offers/data/offers_format.h"
#include "state/format/amount_text.h"
#include "state/forms/form_draft.h"

#include <QMap>
#include <QSet>

#include <boost/json/object.hpp>

#include <algorithm>

namespace velto::offers {

namespace {

using Check = std::optional<QString>;

// A line holds its target as this text, and targetField and choiceDraftOf compare against it.
// choiceTargetName, which choiceLineOf writes with, has to give the same words.
const QString kItem = QStringLiteral("item");
const QString kCategory = QStringLiteral("category");

// A missing member reads as an empty string, so a partly filled line converts without special
// cases.
QString text(const QVariantMap &line, const state::FormKey<QString> &key)
{
    return line.value(key.name()).toString();
}

// Blank, or an amount of at least 0; the money grammar's own words for what it cannot read.
Check surchargeCheck(const QVariant &value, const state::FormDraft &)
{
    const QString typed = value.toString();
    // A negative amount such as "-5" is readable, so it passes the grammar and is stopped by the
    // sign test; it then takes the general money message below.
    const TypedMoney money = moneyIn(typed);
    if (money.blank || (money.isNumber() && !money.piastres->isNegative()))
        return std::nullopt;
    return grammarRefusal(state::NumberKind::Money, state::readAmount(typed).refusal)
        .value_or(QStringLiteral("combos.errors.money"));
}

// Fills only the two counts, which is what the min and max checks hand to readPickRange. Both read
// the pair, so changing one count can change the other's error.
SlotDraft countsOf(const state::FormDraft &slot)
{
    SlotDraft counts;
    counts.min = slot.text(slotKeys::min.name());
    counts.max = slot.text(slotKeys::max.name());
    return counts;
}

// The choice's item or category: one to pick, and none an earlier choice of the slot names.
state::FormField targetField(const state::FormKey<QString> &key, const QString &labelKey,
                             const QString &target)
{
    // Item and category are separate fields of one line, and the target says which of them counts.
    // The id picked under the other target can stay in the line without being checked.
    return state::providerSelectField(key, labelKey)
        .countingWhile([target](const state::FormDraft &choice) {
            return choice.text(choiceKeys::target.name()) == target;
        })
        .check([key = key.name(), target](const QVariant &value,
                                          const state::FormDraft &choice) -> Check {
            const QString id = value.toString();
            if (id.isEmpty())
                return QStringLiteral("combos.errors.choiceTarget");
            // Looks only at the lines before this one, so of two equal choices the later carries
            // the error. With item A, category B and item A again, the third is refused and the
            // first is not. The target is compared too, since an earlier line may still hold an
            // item id from before it was switched to a category.
            for (int i = 0; i < choice.entryIndex() && i < choice.entries().size(); ++i) {
                const QVariantMap earlier = choice.entries()[i].toMap();
                if (earlier.value(choiceKeys::target.name()).toString() == target
                    && earlier.value(key).toString() == id)
                    return QStringLiteral("combos.errors.choiceDuplicate");
            }
            return std::nullopt;
        });
}

std::shared_ptr<const state::FormSpec> sizeForm()
{
    // Built on the first call and shared from then on; the spec is const and holds no line's
    // values, so all choices can use the same one.
    static const auto spec = [] {
        auto out = std::make_shared<state::FormSpec>();
        out->fields = {
            state::textField(sizeKeys::label, QString()),
            state::moneyField(sizeKeys::surcharge, QStringLiteral("combos.choice.surcharge"))
                .check(surchargeCheck),
        };
        return out;
    }();
    return spec;
}

std::shared_ptr<const state::FormSpec> choiceForm()
{
    static const auto spec = [] {
        auto out = std::make_shared<state::FormSpec>();
        out->fields = {
            state::textField(choiceKeys::id, QString()),
            state::selectField(
                choiceKeys::target, QStringLiteral("combos.slots.choices"),
                {state::fieldOption(kItem, QStringLiteral("combos.choice.item")),
                 state::fieldOption(kCategory, QStringLiteral("combos.choice.category"))})
                .segmented()
                .startingAt(kItem),
            targetField(choiceKeys::item, QStringLiteral("combos.choice.pickItem"), kItem)
                .placeholder(QStringLiteral("combos.choice.pickItem")),
            targetField(choiceKeys::category, QStringLiteral("combos.choice.pickCategory"),
                        kCategory)
                .placeholder(QStringLiteral("combos.choice.pickCategory")),
            state::moneyField(choiceKeys::surcharge, QStringLiteral("combos.choice.surcharge"))
                .placeholderAsIs(QStringLiteral("0"))
                .check(surchargeCheck),
            // Blank: the cheapest size, as the select says while nothing is picked.
            state::providerSelectField(choiceKeys::included,
                                       QStringLiteral("combos.choice.includedSize"))
                .placeholder(QStringLiteral("combos.choice.cheapest")),
            state::subFormsField(choiceKeys::sizes, QStringLiteral("combos.choice.otherSizes"),
                                 sizeForm())
                .hint(QStringLiteral("combos.choice.blankMeansDifference"))
                // A choice compares by the amounts typed: a blank line filled in for a size of
                // the menu, or the menu's order of its sizes, is no edit.
                .writeWith([](boost::json::object &body, const QVariant &value) {
                    // Keyed by label, so if two lines carry the same label the later amount
                    // replaces the earlier. Lines "M" with a blank and "L" with " 5 " give {"L":
                    // "5"}.
                    QMap<QString, QString> typed;
                    for (const QVariant &size : value.toList()) {
                        const QVariantMap line = size.toMap();
                        const QString amount = text(line, sizeKeys::surcharge).trimmed();
                        if (!amount.isEmpty())
                            typed.insert(text(line, sizeKeys::label), amount);
                    }
                    boost::json::object sizes;
                    for (auto it = typed.begin(); it != typed.end(); ++it)
                        sizes[it.key().toStdString()] = it.value().toStdString();
                    body["sizes"] = std::move(sizes);
                }),
        };
        return out;
    }();
    return spec;
}

std::shared_ptr<const state::FormSpec> slotForm()
{
    static const auto spec = [] {
        auto out = std::make_shared<state::FormSpec>();
        out->fields = {
            state::textField(slotKeys::id, QString()),
            state::textField(slotKeys::name, QStringLiteral("combos.slots.name"))
                .untrimmed()
                .placeholder(QStringLiteral("combos.slots.namePlaceholder"))
                .check([](const QVariant &value, const state::FormDraft &) -> Check {
                    // The field itself is untrimmed, so the check trims for its own test: a name
                    // of spaces alone is refused, while " Drink" passes with its space.
                    if (value.toString().trimmed().isEmpty())
                        return QStringLiteral("combos.errors.required");
                    return std::nullopt;
                }),
            state::textField(slotKeys::nameAr, QStringLiteral("combos.slots.nameAr"))
                .untrimmed()
                .rightToLeft()
                .placeholderAsIs(QStringLiteral("مشروب")),
            state::numberField(slotKeys::min, QStringLiteral("combos.slots.min"))
                .check([](const QVariant &, const state::FormDraft &slot) {
                    // The field's own value is ignored in favour of the whole slot, because the
                    // limits are judged as a pair.
                    return readPickRange(countsOf(slot)).minError;
                }),
            state::numberField(slotKeys::max, QStringLiteral("combos.slots.max"))
                .check([](const QVariant &, const state::FormDraft &slot) {
                    return readPickRange(countsOf(slot)).maxError;
                }),
            state::subFormsField(slotKeys::choices, QStringLiteral("combos.slots.choices"),
                                 choiceForm())
                .check([](const QVariant &value, const state::FormDraft &) -> Check {
                    if (value.toList().isEmpty())
                        return QStringLiteral("combos.errors.noChoices");
                    return std::nullopt;
                }),
            state::providerSelectField(slotKeys::defaultItem,
                                       QStringLiteral("combos.slots.default"))
                .placeholder(QStringLiteral("combos.slots.defaultFirst"))
                .hint(QStringLiteral("combos.slots.defaultHint"))
                .check([](const QVariant &value, const state::FormDraft &slot) -> Check {
                    const QString id = value.toString();
                    // No default is a valid answer, so the choices are looked at only once an item
                    // is picked.
                    if (id.isEmpty())
                        return std::nullopt;
                    // Wraps the slot's choices in a single line to reuse slotDraftsOf. One line in
                    // gives one draft out, which is why front() can be taken without a test; the
                    // other members of that draft stay blank.
                    const QList<ChoiceDraft> choices
                        = slotDraftsOf(
                              QVariantList{QVariantMap{{slotKeys::choices.name(),
                                                        slot.value(slotKeys::choices.name())}}})
                              .front()
                              .choices;
                    // An item choice has to name the default itself. A category choice with a
                    // category picked accepts any default, because the menu is not at hand here to
                    // tell which items it holds. With only item 7 offered, default 9 is refused;
                    // add a picked category and it passes.
                    const bool offered
                        = std::any_of(choices.begin(), choices.end(), [&](const ChoiceDraft &c) {
                              return (c.target == ChoiceTarget::Item && c.menuItemId == id)
                                     || (c.target == ChoiceTarget::Category
                                         && !c.categoryId.isEmpty());
                          });
                    if (!offered)
                        return QStringLiteral("combos.errors.defaultNotChoice");
                    return std::nullopt;
                }),
            state::providerSelectField(slotKeys::defaultSize,
                                       QStringLiteral("combos.slots.defaultSize"))
                .placeholder(QStringLiteral("combos.slots.includedSize")),
        };
        return out;
    }();
    return spec;
}

} // namespace

state::FormField comboSlotsField()
{
    // The slots are read from the record through api::ComboSlot and ComboDraft, so the form starts
    // from the same lines that slotLinesOf makes of any other draft.
    return state::subFormsField(slotKeys::slotList, QStringLiteral("combos.sections.slots"),
                                slotForm())
        .notSent()
        .readWith([](const boost::json::object &record) -> QVariant {
            // The slots alone: the record's other members are the other fields'.
            api::Combo combo;
            // A missing "slots", or one that is no array, gives an empty list, and entries that
            // are not objects are skipped. The check below then refuses a list left empty.
            if (const boost::json::value *slotList = record.if_contains("slots");
                slotList && slotList->is_array())
                for (const boost::json::value &slot : slotList->get_array())
                    if (slot.is_object())
                        combo.slots_.push_back(api::ComboSlot::fromJson(slot.get_object()));
            return slotLinesOf(ComboDraft::fromWire(combo).slots_);
        })
        .check([](const QVariant &value, const state::FormDraft &) -> Check {
            if (value.toList().isEmpty())
                return QStringLiteral("combos.errors.slotsRequired");
            return std::nullopt;
        });
}

// Writes both the item and the category id whatever the target, so the pick under the target not
// in use survives the trip. A choice without an id gets an empty string, which choiceDraftOf turns
// back into no id.
QVariantMap choiceLineOf(const ChoiceDraft &choice)
{
    QVariantList sizes;
    for (const SizeSurchargeDraft &size : choice.sizeSurcharges)
        sizes.append(QVariantMap{{sizeKeys::label.name(), size.label},
                                 {sizeKeys::surcharge.name(), size.surcharge}});
    return {{choiceKeys::id.name(), choice.id.value_or(QString())},
            {choiceKeys::target.name(), choiceTargetName(choice.target)},
            {choiceKeys::item.name(), choice.menuItemId},
            {choiceKeys::category.name(), choice.categoryId},
            {choiceKeys::surcharge.name(), choice.surcharge},
            {choiceKeys::included.name(), choice.includedSizeLabel},
            {choiceKeys::sizes.name(), sizes}};
}

// The inverse of choiceLineOf, except that size lines with a blank amount are dropped. Members it
// does not know, such as kSizeDifference on a size line, are ignored and never reach the draft.
ChoiceDraft choiceDraftOf(const QVariantMap &line)
{
    ChoiceDraft choice;
    const QString id = text(line, choiceKeys::id);
    // The key is the id even when that is empty, so new choices all share an empty key; only the
    // optional id tells a stored choice from a new one.
    choice.key = id;
    if (!id.isEmpty())
        choice.id = id;
    // Anything but the exact word "category" reads as an item, a missing target included, in line
    // with the select's starting value.
    choice.target
        = text(line, choiceKeys::target) == kCategory ? ChoiceTarget::Category : ChoiceTarget::Item;
    choice.menuItemId = text(line, choiceKeys::item);
    choice.categoryId = text(line, choiceKeys::category);
    choice.surcharge = text(line, choiceKeys::surcharge);
    choice.includedSizeLabel = text(line, choiceKeys::included);
    // A blank extra is a line shown, not an amount kept.
    for (const QVariant &size : line.value(choiceKeys::sizes.name()).toList()) {
        const QVariantMap values = size.toMap();
        const QString typed = text(values, sizeKeys::surcharge);
        // Trimming is for the test only; the amount is kept as it was typed.
        if (!typed.trimmed().isEmpty())
            choice.sizeSurcharges.push_back({text(values, sizeKeys::label), typed});
    }
    return choice;
}

// Gives one draft for each line, in the same order and with none skipped, so an index into the
// lines fits the drafts too. A value that is no list gives no drafts.
QList<SlotDraft> slotDraftsOf(const QVariant &lines)
{
    QList<SlotDraft> out;
    for (const QVariant &entry : lines.toList()) {
        const QVariantMap line = entry.toMap();
        SlotDraft slot;
        const QString id = text(line, slotKeys::id);
        slot.key = id;
        if (!id.isEmpty())
            slot.id = id;
        slot.name = text(line, slotKeys::name);
        slot.nameAr = text(line, slotKeys::nameAr);
        slot.min = text(line, slotKeys::min);
        slot.max = text(line, slotKeys::max);
        slot.defaultItemId = text(line, slotKeys::defaultItem);
        slot.defaultSizeLabel = text(line, slotKeys::defaultSize);
        for (const QVariant &choice : line.value(slotKeys::choices.name()).toList())
            slot.choices.push_back(choiceDraftOf(choice.toMap()));
        out.push_back(std::move(slot));
    }
    return out;
}

// Fills the slots and nothing else; the draft's other members keep their defaults, so it is no
// full picture of the combo.
ComboDraft comboDraftOf(const state::FormDraft &form)
{
    ComboDraft draft;
    draft.slots_ = slotDraftsOf(form.value(slotKeys::slotList));
    return draft;
}

// Reverses slotDraftsOf with the same keys. Size lines that were blank are not in the drafts and
// so do not come back here; withSizeLines adds them from the menu.
QVariantList slotLinesOf(const QList<SlotDraft> &slotList)
{
    QVariantList out;
    for (const SlotDraft &slot : slotList) {
        QVariantList choices;
        for (const ChoiceDraft &choice : slot.choices)
            choices.append(choiceLineOf(choice));
        out.append(QVariantMap{{slotKeys::id.name(), slot.id.value_or(QString())},
                               {slotKeys::name.name(), slot.name},
                               {slotKeys::nameAr.name(), slot.nameAr},
                               {slotKeys::min.name(), slot.min},
                               {slotKeys::max.name(), slot.max},
                               {slotKeys::choices.name(), choices},
                               {slotKeys::defaultItem.name(), slot.defaultItemId},
                               {slotKeys::defaultSize.name(), slot.defaultSizeLabel}});
    }
    return out;
}

// Works out which sizes a choice can come in, which one the combo includes and which others may
// cost extra. For an item with sizes S, M and L and no included size, the base is S and the others
// are M and L; with M included, the others are S and L.
ChoiceSizes choiceSizes(const ChoiceDraft &choice, const MenuOptions &options)
{
    ChoiceSizes sizes;
    const ItemOption *item = nullptr;
    if (choice.target == ChoiceTarget::Item) {
        // A blank id is passed as no id rather than as an empty one. An id the menu does not have
        // leaves item null, and with it no labels.
        item = options.item(choice.menuItemId.isEmpty() ? std::nullopt
                                                        : std::optional(choice.menuItemId));
        if (item) {
            for (const SizeOption &size : item->sizes)
                sizes.labels.push_back(size.label);
        }
    } else if (!choice.categoryId.isEmpty()) {
        sizes.labels = options.categorySizeLabels(choice.categoryId);
    }
    // The picked size wins even if the menu no longer lists it, and then no label is filtered out
    // below. The form shows a blank as the cheapest size, so the fallback relies on an item's
    // first size being that one. A category has no fallback: its base stays empty and all its
    // labels count as others.
    if (!choice.includedSizeLabel.isEmpty())
        sizes.base = choice.includedSizeLabel;
    else if (item && !item->sizes.isEmpty())
        sizes.base = item->sizes.front().label;
    for (const QString &label : sizes.labels) {
        if (label != sizes.base)
            sizes.others.push_back(label);
    }
    return sizes;
}

// Only an item choice has a price for a size, since the items of a category may differ. No value
// also covers an item or a label the menu does not have, so callers must treat it as unknown, not
// as zero.
std::optional<state::Piastres> choiceSizePrice(const ChoiceDraft &choice,
                                               const MenuOptions &options, const QString &label)
{
    if (choice.target != ChoiceTarget::Item || choice.menuItemId.isEmpty())
        return std::nullopt;
    if (const ItemOption *item = options.item(choice.menuItemId)) {
        for (const SizeOption &size : item->sizes) {
            if (size.label == label)
                return size.price;
        }
    }
    return std::nullopt;
}

// Lists the items a slot can offer as its default, in the order of its choices. An item reached
// twice keeps its first place: item 7 followed by a category holding 5, 7 and 9 gives 7, 5, 9.
// Blank choices and items missing from the menu add nothing.
QList<ItemOption> defaultCandidates(const SlotDraft &slot, const MenuOptions &options)
{
    QList<ItemOption> out;
    QSet<QString> seen;
    const auto take = [&](const ItemOption &item) {
        if (!seen.contains(item.id)) {
            seen.insert(item.id);
            out.push_back(item);
        }
    };
    for (const ChoiceDraft &choice : slot.choices) {
        if (choice.target == ChoiceTarget::Item) {
            if (!choice.menuItemId.isEmpty()) {
                if (const ItemOption *item = options.item(choice.menuItemId))
                    take(*item);
            }
        } else if (!choice.categoryId.isEmpty()) {
            for (const ItemOption &item : options.itemsOfCategory(choice.categoryId))
                take(item);
        }
    }
    return out;
}

// Builds the size lines from the menu first and adds the typed amounts to them, rather than
// editing the old lines. That way a changed item, category or included size brings its own labels,
// and a second run with the same menu gives the same lines.
QVariantList choiceSizeLines(const ChoiceDraft &choice, const MenuOptions &options)
{
    const ChoiceSizes sizes = choiceSizes(choice, options);
    QVariantList out;
    // An empty answer means nothing was typed for the label, which leaves its line blank.
    const auto typedFor = [&choice](const QString &label) {
        for (const SizeSurchargeDraft &size : choice.sizeSurcharges)
            if (size.label == label)
                return size.surcharge;
        return QString();
    };
    // With fewer than two sizes there is nothing to choose between, so no line is offered, not
    // even for a category whose single label would count among the others.
    const QStringList shown = sizes.labels.size() >= 2 ? sizes.others : QStringList();
    // Found once before the loop; for a category, or a base the menu does not price, it is empty
    // and no line gets a difference.
    const std::optional<state::Piastres> base = choiceSizePrice(choice, options, sizes.base);
    for (const QString &label : shown) {
        QVariantMap line{{sizeKeys::label.name(), label},
                         {sizeKeys::surcharge.name(), typedFor(label)}};
        // What a blank charges: the menu's difference to the base size, where both are priced.
        const std::optional<state::Piastres> price = choiceSizePrice(choice, options, label);
        // With a base of 5000, a size at 7000 gets 2000 and one at 4000 gets 0, because a smaller
        // size gives no refund. When the subtraction does not fit, the member is left out, which
        // is not the same as a difference of 0.
        if (price && base)
            if (const auto difference = state::Piastres::checkedSub(*price, *base))
                line.insert(kSizeDifference,
                            qint64(std::max(state::Piastres(), *difference).value()));
        out.append(line);
    }
    // Amounts typed for a label no longer shown, because the size left the menu or became the
    // base, go at the end instead of being lost. They carry no difference.
    for (const SizeSurchargeDraft &size : choice.sizeSurcharges)
        if (!shown.contains(size.label))
            out.append(QVariantMap{{sizeKeys::label.name(), size.label},
                                   {sizeKeys::surcharge.name(), size.surcharge}});
    return out;
}

// Replaces only the sizes member and keeps the rest of the line as it is. Going through
// choiceDraftOf drops the old blank lines first, so those for sizes that no longer apply do not
// pile up.
QVariantMap withSizeLines(QVariantMap choice, const MenuOptions &options)
{
    choice.insert(choiceKeys::sizes.name(), choiceSizeLines(choiceDraftOf(choice), options));
    return choice;
}

// Does the same for each choice of each slot and keeps the order of both. The lines passed in are
// not changed; the caller has to store the list returned.
QVariantList withSizeLines(const QVariantList &slotLines, const MenuOptions &options)
{
    QVariantList out;
    for (const QVariant &entry : slotLines) {
        QVariantMap slot = entry.toMap();
        QVariantList choices;
        for (const QVariant &choice : slot.value(slotKeys::choices.name()).toList())
            choices.append(withSizeLines(choice.toMap(), options));
        slot.insert(slotKeys::choices.name(), choices);
        out.append(slot);
    }
    return out;
}

} // namespace velto::offers
