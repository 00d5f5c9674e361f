/*
 * Describes a three-level line editor to the form: slots, the choices inside each slot, and the
 * extra charge per size inside each choice. Each level is a spec whose callbacks turn the line's
 * present values back into a draft and answer from that draft and the menu, so no state is kept
 * here between calls. The callbacks share one read-only menu by pointer and hold their own
 * translator. The item and category pick lists are not part of the specs; they are set on the
 * finished lines by a separate call.
 */
#include "offers/combo_slot_specs.h"

#include "offers/data/combo_slot_lines.h"
#include "offers/data/combo_validation.h"

#include "state/format/size_names.h"

#include <algorithm>

namespace velto::offers {

namespace {

// The category value is compared with the target a line holds, so it must stay equal to what the
// draft conversion writes there. If the two differed, a category line would show the item field
// instead of its own.
const QString kItem = QStringLiteral("item");
const QString kCategory = QStringLiteral("category");

// Wraps the one line in a list to reuse the list reader. Taking the front relies on that reader
// giving a draft for the line, even a blank one.
SlotDraft slotOf(const pages::FormLine &line)
{
    return slotDraftsOf(QVariantList{line.values()}).front();
}

ChoiceDraft choiceOf(const pages::FormLine &line)
{
    return choiceDraftOf(line.values());
}

// A name of spaces alone counts as blank. The index starts at 0, so an unnamed first slot is
// numbered 1.
QString slotTitle(const state::Translator &t, const SlotDraft &slot, int index)
{
    const QString title = slot.name.trimmed();
    if (!title.isEmpty())
        return title;
    state::TranslateOptions numbered;
    numbered.args["n"] = index + 1;
    return t(QStringLiteral("combos.slots.slotN"), numbered);
}

// The range as it reads ("Pick 1 to 2", "Pick exactly 1"), or why it reads as none.
QString rangeNote(const state::Translator &t, const SlotDraft &slot)
{
    // A refused count feeds no range: "-5" read "Pick -5 to 2" under its refusal.
    const PickRange range = readPickRange(slot);
    // True only for a count that is present and not within 0 to 10. A missing count gives false
    // here and is caught by the caller's own tests.
    const auto outside
        = [](std::optional<qint64> count) { return count && (*count < 0 || *count > 10); };
    // The two presence tests must stay first, since the comparison after them dereferences both
    // counts. The minimum's error is shown before the maximum's; when neither has one, as may be
    // with 3 to 2, the general range message stands in.
    if (!range.min || !range.max || *range.min > *range.max || outside(range.min)
        || outside(range.max))
        return t(range.minError.value_or(
            range.maxError.value_or(QStringLiteral("combos.errors.pickRange"))));
    QString note;
    // Both counts are known to be present here. 1 and 2 take the range wording, 1 and 1 the exact
    // one.
    if (range.min != range.max) {
        state::TranslateOptions between;
        between.args["min"] = QString::number(*range.min).toStdString();
        between.args["max"] = QString::number(*range.max).toStdString();
        note = t(QStringLiteral("combos.slots.pickRange"), between);
    } else {
        state::TranslateOptions exactly;
        exactly.args["count"] = QString::number(*range.min).toStdString();
        note = t(QStringLiteral("combos.slots.pickExactly"), exactly);
    }
    // A minimum of 0 lets the slot be left empty, so 0 to 2 reads as the range followed by the
    // optional hint.
    if (*range.min == 0)
        note += QStringLiteral(" · ") + t(QStringLiteral("combos.slots.optionalHint"));
    return note;
}

pages::FormLinesSpec sizeLines(const state::Translator &t, state::DashFormat format)
{
    pages::FormLinesSpec spec;
    // One line per other size of what the choice names: the menu's, not the user's to add.
    spec.fixed = true;
    // The first name is that of the read-only figure declared below, not of a field, and it puts
    // the size's name beside its surcharge.
    spec.rows = {{QStringLiteral("size"), sizeKeys::surcharge.name()}};
    spec.figures = {{QStringLiteral("size"), QStringLiteral("deals.pool.size"),
                     [t](const pages::FormLine &line) {
                         return state::sizeName(t, line.value(sizeKeys::label));
                     },
                     true, 72}};
    // The raw label stays in the line's values though hidden: the figure translates it, and the
    // choice's derive step matches size lines by it.
    spec.visible
        = [](const pages::FormLine &, const QString &key) { return key != sizeKeys::label.name(); };
    // Blank is the menu's own difference between the sizes, named where it is known.
    spec.placeholder = [t, format](const pages::FormLine &line, const QString &) {
        // Read from the raw values because the difference is carried by the line without being a
        // field. Only an absent value falls back to the general wording; a difference of 0 is
        // still shown as an amount.
        const QVariant difference = line.values().value(kSizeDifference);
        if (!difference.isValid())
            return t(QStringLiteral("combos.choice.difference"));
        state::MoneyOptions bare;
        bare.currency = false;
        state::TranslateOptions amount;
        amount.args["amount"]
            = format.fmtMoney(state::Piastres(difference.toLongLong()), bare).toStdString();
        return t(QStringLiteral("combos.choice.differenceAmount"), amount);
    };
    return spec;
}

// The menu must not be null, as the callbacks dereference it unchecked. Being shared, it lives as
// long as any callback that holds it.
pages::FormLinesSpec choiceLines(const state::Translator &t,
                                 std::shared_ptr<const MenuOptions> menu, state::DashFormat format)
{
    pages::FormLinesSpec spec;
    spec.heading = false;
    spec.reorderable = true;
    // Makes one factory per button. The target is captured by value because the factory runs after
    // this helper has returned, and the lines already present do not affect the new one.
    const auto add = [](ChoiceTarget target) {
        return [target](const QVariantList &) { return choiceLineOf(ChoiceDraft::empty(target)); };
    };
    spec.adds = {{t(QStringLiteral("combos.slots.addItem")), QStringLiteral("tag"), kItem,
                  add(ChoiceTarget::Item)},
                 {t(QStringLiteral("combos.slots.addCategory")), QStringLiteral("folder-tree"),
                  kCategory, add(ChoiceTarget::Category)}};
    spec.searchable = {choiceKeys::item.name()};
    // No surcharge is 0, as the field says while blank.
    spec.placeholder = [](const pages::FormLine &, const QString &key) {
        return key == choiceKeys::surcharge.name() ? QStringLiteral("0") : QString();
    };
    // Item and category sit side by side in the row, but the visible rule lets just one of them
    // show for a given target.
    spec.rows = {{choiceKeys::target.name(), choiceKeys::item.name(), choiceKeys::category.name(),
                  choiceKeys::surcharge.name()},
                 {choiceKeys::included.name(), choiceKeys::sizes.name()}};
    // Below these widths the wide rows would hold the column wider than a phone.
    spec.narrowBelow = 640;
    spec.narrowRows = {{choiceKeys::target.name()},
                       {choiceKeys::item.name(), choiceKeys::category.name()},
                       {choiceKeys::surcharge.name()},
                       {choiceKeys::included.name()},
                       {choiceKeys::sizes.name()}};
    spec.visible = [menu](const pages::FormLine &line, const QString &key) {
        const bool category = line.value(choiceKeys::target) == kCategory;
        if (key == choiceKeys::id.name())
            return false;
        // Any target other than category shows the item field, so a line always has exactly one of
        // the two pickers.
        if (key == choiceKeys::item.name())
            return !category;
        if (key == choiceKeys::category.name())
            return category;
        // With fewer than two sizes there is nothing to choose between, so the field stays hidden.
        if (key == choiceKeys::included.name())
            return choiceSizes(choiceOf(line), *menu).labels.size() >= 2;
        if (key == choiceKeys::sizes.name())
            return !line.value(choiceKeys::sizes).isEmpty();
        return true;
    };
    spec.options = [t, menu](const pages::FormLine &line,
                             const QString &key) -> std::optional<std::vector<kit::DashOption>> {
        // No answer for the other keys, since the item and category lists are set on the lines
        // themselves.
        if (key != choiceKeys::included.name())
            return std::nullopt;
        // The empty value comes first and stands for the cheapest size, which is why clearing the
        // field is a valid choice and not a gap.
        std::vector<kit::DashOption> out{
            kit::dashOption(QString(), t(QStringLiteral("combos.choice.cheapest")))};
        for (const QString &label : choiceSizes(choiceOf(line), *menu).labels)
            out.push_back(kit::dashOption(label, state::sizeName(t, label)));
        return out;
    };
    // What the choice names decides its sizes: a new target or pick starts them again, a new
    // included size drops the extra typed for it.
    spec.derive = [menu](pages::FormLine &line, const QString &changed) {
        // Both picks are cleared, not just the hidden one, so an item left from before cannot stay
        // in a line that now names a category.
        if (changed == choiceKeys::target.name()) {
            line.set(choiceKeys::item, QString());
            line.set(choiceKeys::category, QString());
        }
        if (changed == choiceKeys::target.name() || changed == choiceKeys::item.name()
            || changed == choiceKeys::category.name()) {
            // The old sizes belong to the previous pick. They must go before the rebuild below,
            // which reads the line again and would otherwise be handed the old extras.
            line.set(choiceKeys::included, QString());
            line.set(choiceKeys::sizes, QVariantList());
        } else if (changed == choiceKeys::included.name()) {
            // With small included and lines for medium and large, choosing medium drops the medium
            // line and keeps large with its typed extra. The rebuild below then works from that
            // remainder.
            const QString included = line.value(choiceKeys::included);
            QVariantList kept;
            for (const QVariant &size : line.value(choiceKeys::sizes))
                if (size.toMap().value(sizeKeys::label.name()).toString() != included)
                    kept.append(size);
            line.set(choiceKeys::sizes, kept);
        } else if (!changed.isEmpty()) {
            // Edits to other fields, the size lines among them, leave the sizes alone. An empty
            // key passes this test and goes on to the rebuild with nothing cleared.
            return;
        }
        // Must come last, because the draft is read from the line after the clearing above.
        line.set(choiceKeys::sizes, choiceSizeLines(choiceOf(line), *menu));
    };
    spec.mark = [t, menu](const pages::FormLine &line) -> std::optional<pages::FormLineMark> {
        const ChoiceDraft choice = choiceOf(line);
        if (choice.target == ChoiceTarget::Category) {
            // No count until a category is picked; a picked category with no items still shows its
            // 0.
            if (choice.categoryId.isEmpty())
                return std::nullopt;
            state::TranslateOptions count;
            const qint64 items = qint64(menu->itemsOfCategory(choice.categoryId).size());
            count.args["count"] = items;
            count.count = double(items);
            return pages::FormLineMark{t(QStringLiteral("combos.choice.categoryCount"), count),
                                       design::DashTone::Neutral, false, QString()};
        }
        // A menu without items cannot tell whether a pick is gone, and would otherwise mark every
        // picked item as missing.
        if (choice.menuItemId.isEmpty() || menu->items().isEmpty())
            return std::nullopt;
        const ItemOption *item = menu->item(choice.menuItemId);
        // Named but no longer on the menu: said, so that it is not sent on unseen.
        if (!item)
            return pages::FormLineMark{t(QStringLiteral("combos.choice.gone")),
                                       design::DashTone::Warning, true, QString()};
        // Reached only with an item found. An inactive item gets a neutral mark, where a vanished
        // one gets a warning.
        if (!item->isActive)
            return pages::FormLineMark{t(QStringLiteral("common.inactive")),
                                       design::DashTone::Neutral, true, QString()};
        return std::nullopt;
    };
    spec.inner = {pages::FormInnerLines::of(choiceKeys::sizes, sizeLines(t, format))};
    return spec;
}

} // namespace

// The callbacks keep the menu given here, so showing a different menu object takes a new spec. The
// format is only handed down to the size lines, for the price difference in their placeholder.
pages::FormLinesSpec comboSlotLines(const state::Translator &t,
                                    std::shared_ptr<const MenuOptions> menu,
                                    state::DashFormat format)
{
    pages::FormLinesSpec spec;
    spec.heading = false;
    spec.boxed = true;
    spec.reorderable = true;
    spec.addLabel = t(QStringLiteral("combos.slots.add"));
    // A new slot goes through the same conversion as slots built from drafts, so its line has the
    // same keys.
    spec.newLine
        = [](const QVariantList &) { return slotLinesOf({SlotDraft::empty()}).front().toMap(); };
    spec.rows = {{slotKeys::name.name(), slotKeys::nameAr.name(), slotKeys::min.name(),
                  slotKeys::max.name()},
                 {slotKeys::choices.name()},
                 {slotKeys::defaultItem.name(), slotKeys::defaultSize.name()}};
    spec.narrowBelow = 800;
    spec.narrowRows = {{slotKeys::name.name()},
                       {slotKeys::nameAr.name()},
                       {slotKeys::min.name(), slotKeys::max.name()},
                       {slotKeys::choices.name()},
                       {slotKeys::defaultItem.name()},
                       {slotKeys::defaultSize.name()}};
    spec.placeholder = [t](const pages::FormLine &, const QString &key) {
        if (key == slotKeys::name.name())
            return t(QStringLiteral("combos.slots.namePlaceholder"));
        // The sample stays Arabic whatever language the translator gives.
        if (key == slotKeys::nameAr.name())
            return QStringLiteral("مشروب");
        return QString();
    };
    spec.title
        = [t](const pages::FormLine &line) { return slotTitle(t, slotOf(line), line.index()); };
    // A slot always carries this mark: its range when that reads, otherwise the reason it does
    // not.
    spec.mark = [t](const pages::FormLine &line) -> std::optional<pages::FormLineMark> {
        return pages::FormLineMark{rangeNote(t, slotOf(line)), design::DashTone::Neutral, false,
                                   QString()};
    };
    spec.visible = [menu](const pages::FormLine &line, const QString &key) {
        if (key == slotKeys::id.name())
            return false;
        if (key == slotKeys::defaultSize.name()) {
            // Without a default item, or with one the menu no longer holds, the pointer is null
            // and the size stays hidden. An item with a single size hides it too.
            const QString id = line.value(slotKeys::defaultItem);
            const ItemOption *item = id.isEmpty() ? nullptr : menu->item(id);
            return item && item->sizes.size() >= 2;
        }
        return true;
    };
    spec.options = [t, menu](const pages::FormLine &line,
                             const QString &key) -> std::optional<std::vector<kit::DashOption>> {
        if (key == slotKeys::defaultItem.name()) {
            std::vector<kit::DashOption> out{
                kit::dashOption(QString(), t(QStringLiteral("combos.slots.defaultFirst")))};
            // Worked out from the slot's present choices on each call, so the list follows edits
            // to them.
            for (const ItemOption &item : defaultCandidates(slotOf(line), *menu))
                out.push_back(kit::dashOption(item.id, item.name));
            return out;
        }
        if (key == slotKeys::defaultSize.name()) {
            std::vector<kit::DashOption> out{
                kit::dashOption(QString(), t(QStringLiteral("combos.slots.includedSize")))};
            // When no item is found, the list holds just the blank entry for the included size.
            if (const ItemOption *item = menu->item(line.value(slotKeys::defaultItem)))
                for (const SizeOption &size : item->sizes)
                    out.push_back(kit::dashOption(size.label, state::sizeName(t, size.label)));
            return out;
        }
        return std::nullopt;
    };
    // A size label belongs to the item it was picked for, so a new default item goes back to the
    // blank entry.
    spec.derive = [](pages::FormLine &line, const QString &changed) {
        if (changed == slotKeys::defaultItem.name())
            line.set(slotKeys::defaultSize, QString());
    };
    spec.inner = {pages::FormInnerLines::of(slotKeys::choices, choiceLines(t, menu, format))};
    return spec;
}

// Call it again when the menu changes: these two lists are copied into the lines and do not follow
// the menu held by the spec.
void setComboSlotOptions(pages::FormLines &lines, const MenuOptions &menu,
                         const state::DashFormat &format)
{
    std::vector<kit::DashOption> items;
    for (const ItemOption &item : menu.items()) {
        kit::DashOption option = kit::dashOption(item.id, item.name);
        const QString category = menu.categoryName(item.categoryId).value_or(QString());
        // The first size's price is taken as the cheapest, so the menu must list an item's sizes
        // with the lowest price first. An item without sizes shows the missing text, which also
        // keeps front() off an empty list.
        const QString cheapest = item.sizes.isEmpty() ? state::kMissingText
                                                      : format.fmtMoney(item.sizes.front().price);
        // The detail reads as category, dot and price; an item whose category has no name shows
        // the price alone, without a stray dot.
        option.detail = category.isEmpty() ? cheapest : category + QStringLiteral(" · ") + cheapest;
        option.keywords = category + QLatin1Char(' ') + cheapest;
        items.push_back(std::move(option));
    }
    lines.setOptions(choiceKeys::item, std::move(items));
    std::vector<kit::DashOption> categories;
    for (const auto &[id, name] : menu.categories())
        categories.push_back(kit::dashOption(id, name));
    lines.setOptions(choiceKeys::category, std::move(categories));
}

} // namespace velto::offers
