/*
 * Turns a stored option group into an editable draft, lets the draft be changed, and checks it
 * before saving. seedGroupDraft fills the draft from the service's group; the group's own fields
 * then pass through the form (groupFormRecord and groupFormValues out, takeGroupForm back), while
 * the options are edited directly and checked by validateGroup. An option keeps its recipe twice,
 * as lines and as optional blocks, and setBlocks and togglePerSize are the steps that bring the
 * two in line. Quantities and counts stay text throughout, and each check reads them afresh with
 * the shared number grammars.
 */
#include "menu/data/group_form.h"

#include "state/format/number_kinds.h"

#include "menu/data/category_form.h"
#include "menu/data/price_text.h"

#include "state/format/menu_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velto::menu {

// Labels the given sizes lack still get a column. With sizes S, M and lines labelled M, L, empty,
// L, the result is S, M, L: contains runs against the growing list, so a repeated label is added
// once. The given sizes themselves are copied unfiltered.
QStringList OptionDraft::columnLabels(const QStringList &sizeLabels,
                                      const QList<OptionLineDraft> &lines)
{
    QStringList out = sizeLabels;
    for (const OptionLineDraft &line : lines) {
        if (line.sizeLabel && !line.sizeLabel->isEmpty() && !out.contains(*line.sizeLabel))
            out << *line.sizeLabel;
    }
    return out;
}

GridBlocks OptionDraft::seedBlocks(const QStringList &sizeLabels, const QString &allSizesLabel,
                                   const state::ScaleQty &scaleQty) const
{
    QList<LabelLine> labelLines;
    // The quantity travels as a JSON string rather than a number, so text that does not read yet
    // reaches the grid unconverted.
    for (const OptionLineDraft &line : lines)
        labelLines << LabelLine{line.ingredientId, boost::json::string(line.quantity.toStdString()),
                                line.sizeLabel, line.unit};
    return toLabelBlocks(labelLines, columnLabels(sizeLabels, lines), allSizesLabel, scaleQty);
}

// Stored blocks win over the lines. A change made to lines alone therefore does not show here
// while blocks is set. Without blocks the grid is built anew on each call and not kept.
GridBlocks OptionDraft::currentBlocks(const QStringList &sizeLabels, const QString &allSizesLabel,
                                      const state::ScaleQty &scaleQty) const
{
    return blocks ? *blocks : seedBlocks(sizeLabels, allSizesLabel, scaleQty);
}

// The lines are rebuilt from the blocks, so whatever they held before is dropped. Their quantities
// become number text, while the blocks keep the edited cells. The move must come last, because the
// loop still reads edited.
void OptionDraft::setBlocks(GridBlocks edited)
{
    lines.clear();
    for (const LabelLineOut &line : fromLabelBlocks(edited))
        lines << OptionLineDraft{line.ingredientId, state::jsNumberText(line.quantity), line.unit,
                                 line.sizeLabel};
    blocks = std::move(edited);
}

void OptionDraft::togglePerSize(bool on, const QStringList &sizeLabels,
                                const QString &allSizesLabel, const state::ScaleQty &scaleQty)
{
    perSize = on;
    if (on) {
        // Pruning comes before seeding, since seedBlocks reads the lines that remain. A grid that
        // was already there is replaced.
        lines.removeIf([](const OptionLineDraft &line) { return line.ingredientId.isEmpty(); });
        blocks = seedBlocks(sizeLabels, allSizesLabel, scaleQty);
        return;
    }
    // Lines with no label, or an empty one, survive. From lines labelled none, S and M, only the
    // first is left, and turning the grid on again does not bring the others back.
    blocks.reset();
    lines.removeIf(
        [](const OptionLineDraft &line) { return line.sizeLabel && !line.sizeLabel->isEmpty(); });
}

int GroupDraft::upToCount() const
{
    // The whole-number grammar, so a count that does not read counts as none.
    const state::TypedValue<std::int64_t> count = state::readWhole(upTo);
    // The clamp runs in 64 bits before the narrowing cast, so a count above the int range becomes
    // the largest int instead of wrapping to another value.
    return count.ok() ? int(std::min<std::int64_t>(*count.value, std::numeric_limits<int>::max()))
                      : 0;
}

PickRule GroupDraft::pickRule() const
{
    return formPickRule(effect, pick, upToCount());
}

// A swap group counts as single choice whatever its pick says, and so does an up-to pick whose
// count reads as 1. With a blank count upToCount gives 0, so that pick is not single.
bool GroupDraft::singleChoice() const
{
    return effect == GroupEffect::Swaps || pick == PickKind::ExactlyOne
           || (pick == PickKind::UpTo && upToCount() == 1);
}

// The index must be within options. Turning on option 2 in a single-choice group clears the
// others; turning one off touches nothing else, so a group may end up with no default. Changing
// the pick or effect later does not rerun this rule.
void GroupDraft::setDefault(qsizetype index, bool value)
{
    options[index].isDefault = value;
    if (!value || !singleChoice())
        return;
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (i != index)
            options[i].isDefault = false;
    }
}

std::optional<GroupDraft>
seedGroupDraft(const std::optional<api::GroupOut> &group,
               const std::optional<QList<api::IngredientCategory>> &categories)
{
    if (!group)
        return GroupDraft{};
    const bool swaps
        = group->effect == QLatin1String("swaps") || isSwapType(group->legacyAddonType);
    // An empty list of categories counts as loaded and lets seeding go on; only an absent one
    // makes the caller wait.
    if (swaps && !group->swapCategoryId && !categories)
        return std::nullopt;
    bool hasRecipe = false;
    for (const api::GroupOptionOut &option : group->options)
        hasRecipe = hasRecipe || (option.recipe && !option.recipe->isEmpty());
    // An absent maximum stays absent instead of becoming 0, so the pick rule can tell "no limit
    // given" from a number.
    const std::optional<int> max = group->maxSelections
                                       ? std::optional<int>(static_cast<int>(*group->maxSelections))
                                       : std::nullopt;
    const PickRule rule = selectionToPickRule(
        group->isRequired, max, static_cast<int>(group->minSelections), group->selectionType);
    GroupDraft draft;
    draft.name = group->name;
    draft.nameAr = state::arOf(group->nameTranslations);
    draft.pick = rule.kind;
    // For the other picks the count starts at 1, so switching the form to an up-to pick begins
    // with a count its check accepts.
    draft.upTo = rule.kind == PickKind::UpTo ? QString::number(rule.max) : QStringLiteral("1");
    draft.effect = groupEffect(hasRecipe, group->effect, group->legacyAddonType);
    draft.isActive = group->isActive;
    if (group->swapCategoryId) {
        draft.swapCategoryId = *group->swapCategoryId;
    } else if (categories) {
        QString slug;
        if (group->legacyAddonType == QLatin1String("coffee_type"))
            slug = QStringLiteral("coffee_bean");
        else if (group->legacyAddonType == QLatin1String("milk_type"))
            slug = QStringLiteral("milk");
        for (const api::IngredientCategory &category : *categories) {
            // With no slug from the legacy type nothing may match, not even a category whose own
            // slug is empty. If no category fits, swapCategoryId stays empty and the form refuses
            // the group while it is a swap.
            if (!slug.isEmpty() && category.slug == slug) {
                draft.swapCategoryId = category.id;
                break;
            }
        }
    }
    QList<api::GroupOptionOut> options = group->options;
    // Sorting works on a copy, leaving the service's group as it came. The stable sort keeps
    // options with equal sort values in the order received.
    std::stable_sort(
        options.begin(), options.end(),
        [](const api::GroupOptionOut &a, const api::GroupOptionOut &b) { return a.sort < b.sort; });
    for (const api::GroupOptionOut &option : options) {
        OptionDraft out;
        out.key = option.id;
        out.id = option.id;
        out.name = option.name;
        out.nameAr = state::arOf(option.nameTranslations);
        out.price = state::egpText(option.price);
        out.isActive = option.isActive;
        out.isDefault = option.isDefault;
        const QList<api::GroupOptionRecipeLine> recipe
            = option.recipe.value_or(QList<api::GroupOptionRecipeLine>{});
        // The explicit replacement decides; without one, the first recipe line's ingredient stands
        // in. With neither, the field stays empty, which validateGroup reports for a swap group.
        if (option.replacesIngredientId)
            out.swapIngredientId = *option.replacesIngredientId;
        else if (!recipe.isEmpty())
            out.swapIngredientId = recipe.front().ingredientId;
        for (const api::GroupOptionRecipeLine &line : recipe) {
            out.lines << OptionLineDraft{line.ingredientId,
                                         state::jsNumberText(line.usableQuantity), line.unit,
                                         line.sizeLabel};
            // One labelled line is enough to make the option per size. The blocks are left unset
            // here, so currentBlocks derives them from these lines until an edit stores some.
            out.perSize = out.perSize || (line.sizeLabel && !line.sizeLabel->isEmpty());
        }
        draft.options << out;
    }
    return draft;
}

// Errors are keyed by position, as in "options.2.lines.0.quantity", so they fit only the draft
// they were computed from: removing or moving an option or line shifts the indexes. An empty
// result means no option was refused.
GroupErrors validateGroup(const GroupDraft &draft, const GroupMessages &messages)
{
    GroupErrors errors;
    // Keeps one message per key. Setting a key again replaces its text but leaves its place in the
    // order.
    const auto set = [&](const QString &key, const QString &message) {
        const auto found = std::find_if(errors.begin(), errors.end(),
                                        [&](const auto &entry) { return entry.first == key; });
        if (found == errors.end())
            errors.append({key, message});
        else
            found->second = message;
    };
    const bool swaps = draft.effect == GroupEffect::Swaps;
    for (qsizetype i = 0; i < draft.options.size(); ++i) {
        const OptionDraft &option = draft.options[i];
        const QString prefix = QStringLiteral("options.%1.").arg(i);
        if (option.name.trimmed().isEmpty())
            set(prefix + QStringLiteral("name"), messages.required);
        // A price is refused with the money grammar's reason: "12,50" is a decimal comma, not
        // "not a number".
        const state::TypedAmount price = readPrice(option.price);
        // A blank price passes without an error; only text that was typed and refused is reported.
        if (!price.ok() && !price.blank()) {
            switch (price.refusal) {
            case state::AmountRefusal::Negative:
                set(prefix + QStringLiteral("price"), messages.priceMin);
                break;
            case state::AmountRefusal::CommaDecimal:
                set(prefix + QStringLiteral("price"), messages.commaDecimal);
                break;
            case state::AmountRefusal::TooLarge:
                set(prefix + QStringLiteral("price"), messages.priceTooLarge);
                break;
            default:
                set(prefix + QStringLiteral("price"), messages.notANumber);
            }
        }
        if (swaps && option.swapIngredientId.isEmpty())
            set(prefix + QStringLiteral("swap_ingredient_id"), messages.swapNeedsIngredient);
        // Recipe lines are checked for an adding group only. Lines left over in a group of another
        // effect raise no errors.
        if (draft.effect != GroupEffect::Adds)
            continue;
        if (option.perSize) {
            const bool bad = std::any_of(
                option.lines.begin(), option.lines.end(), [](const OptionLineDraft &line) {
                    // Blank or unreadable text falls back to 0 and fails the same test as a typed
                    // 0. The grid gets one error for the whole option, not one for each cell.
                    return !(state::readQuantity(line.quantity).value.value_or(0) > 0);
                });
            if (bad)
                set(prefix + QStringLiteral("grid"), messages.qtyPositive);
            continue;
        }
        QList<std::pair<QString, std::optional<QString>>> seen;
        for (qsizetype j = 0; j < option.lines.size(); ++j) {
            const OptionLineDraft &line = option.lines[j];
            const QString linePrefix = prefix + QStringLiteral("lines.%1.").arg(j);
            if (line.ingredientId.isEmpty())
                set(linePrefix + QStringLiteral("ingredient_id"), messages.required);
            const state::TypedValue<double> quantity = state::readQuantity(line.quantity);
            using state::NumberRefusal;
            // The order matters: a blank is also not ok, so it has to be caught before the last
            // branch. "12,5" gets the comma message, while "", "-2" and "0" get the
            // positive-quantity one.
            if (quantity.refusal == NumberRefusal::CommaDecimal)
                set(linePrefix + QStringLiteral("quantity"), messages.commaDecimal);
            else if (quantity.blank() || quantity.refusal == NumberRefusal::Negative
                     || (quantity.ok() && !(*quantity.value > 0)))
                set(linePrefix + QStringLiteral("quantity"), messages.qtyPositive);
            else if (!quantity.ok())
                set(linePrefix + QStringLiteral("quantity"), messages.notANumber);
            // An empty label is folded into no label, so two lines for one ingredient, one with ""
            // and one with none, count as duplicates. The same ingredient under S and M does not.
            // The error lands on the later line.
            const std::optional<QString> label
                = line.sizeLabel && !line.sizeLabel->isEmpty() ? line.sizeLabel : std::nullopt;
            const std::pair<QString, std::optional<QString>> pair{line.ingredientId, label};
            if (!line.ingredientId.isEmpty() && seen.contains(pair))
                set(linePrefix + QStringLiteral("ingredient_id"), messages.duplicateIngredient);
            seen << pair;
        }
    }
    return errors;
}

// Order and length both count. Prices compare as text, so "5" and "5.0" differ. Grid edits are
// still noticed, because setBlocks rewrites the lines compared here.
bool sameOptions(const QList<OptionDraft> &a, const QList<OptionDraft> &b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const OptionDraft &x, const OptionDraft &y) {
            return x.id == y.id && x.name == y.name && x.nameAr == y.nameAr && x.price == y.price
                   && x.isActive == y.isActive && x.isDefault == y.isDefault
                   && x.swapIngredientId == y.swapIngredientId && x.lines == y.lines
                   && x.perSize == y.perSize;
        });
}

namespace {

// These keys tie the form's fields to its values. groupFormRecord spells the same keys out as
// literals, so a renamed key must change there too.
const QString kEffect = QStringLiteral("effect");
const QString kSwapCategory = QStringLiteral("swap_category_id");
const QString kPick = QStringLiteral("pick");
const QString kUpTo = QStringLiteral("up_to");

// Any text other than "none" or "swaps" gives Adds, which is also the effect a new draft starts
// with. pickOf falls back to Any in the same way.
GroupEffect effectOf(const QString &value)
{
    if (value == u"none")
        return GroupEffect::None;
    if (value == u"swaps")
        return GroupEffect::Swaps;
    return GroupEffect::Adds;
}

QString pickValue(PickKind pick)
{
    switch (pick) {
    case PickKind::ExactlyOne:
        return QStringLiteral("exactlyOne");
    case PickKind::UpTo:
        return QStringLiteral("upTo");
    case PickKind::Any:
        break;
    }
    return QStringLiteral("any");
}

PickKind pickOf(const QString &value)
{
    if (value == u"exactlyOne")
        return PickKind::ExactlyOne;
    if (value == u"upTo")
        return PickKind::UpTo;
    return PickKind::Any;
}

} // namespace

QString effectName(GroupEffect effect)
{
    switch (effect) {
    case GroupEffect::None:
        return QStringLiteral("none");
    case GroupEffect::Swaps:
        return QStringLiteral("swaps");
    case GroupEffect::Adds:
        break;
    }
    return QStringLiteral("adds");
}

state::FormSpec groupForm()
{
    // Starting values come from a default draft, so the form and a new GroupDraft agree: effect
    // "adds", pick "any", count "1".
    const QVariantMap defaults = groupFormValues(GroupDraft{});
    state::FormSpec spec;
    spec.fields = {
        // The group's name row pairs from 448 of its own width.
        menuNamesField().sideBySideFrom(448),
        state::selectField(
            kEffect, QStringLiteral("menu.groups.editor.effectLabel"),
            {state::fieldOption(QStringLiteral("none"), QStringLiteral("menu.groups.effect.none")),
             state::fieldOption(QStringLiteral("adds"), QStringLiteral("menu.groups.effect.adds")),
             state::fieldOption(QStringLiteral("swaps"),
                                QStringLiteral("menu.groups.effect.swapsPrefix"))})
            .startingAt(defaults.value(kEffect)),
        // Asked of a swap group only, which needs the category its ingredient comes from.
        state::providerSelectField(kSwapCategory, {})
            .check(
                [](const QVariant &value, const state::FormDraft &draft) -> std::optional<QString> {
                    // The category is checked against the effect currently in the form, so an
                    // empty one is refused for swaps and accepted otherwise.
                    if (draft.text(kEffect) == u"swaps" && value.toString().isEmpty())
                        return QStringLiteral("menu.groups.editor.swapNeedsCategory");
                    return std::nullopt;
                }),
        state::selectField(
            kPick, QStringLiteral("menu.groups.editor.pickLabel"),
            {state::fieldOption(QStringLiteral("exactlyOne"),
                                QStringLiteral("menu.groups.pick.exactlyOne")),
             state::fieldOption(QStringLiteral("upTo"), QStringLiteral("menu.groups.pick.upTo")),
             state::fieldOption(QStringLiteral("any"), QStringLiteral("menu.groups.pick.any"))})
            .startingAt(defaults.value(kPick)),
        // The count of an up-to pick; a swap group is always exactly one.
        // Typed and read by the whole-number grammar: a minus stays to be refused, never
        // dropped to make -7 a 7.
        state::textField(kUpTo, QStringLiteral("menu.groups.editor.upToCount"))
            .startingAt(defaults.value(kUpTo))
            .readsAs(state::NumberKind::Whole, state::wholeRules())
            .check([](const QVariant &value,
                      const state::FormDraft &draft) -> std::optional<QString> {
                // A count that will not be used must not block the save, so leftover text is
                // ignored unless the pick is up-to and the effect is not swaps.
                if (draft.text(kEffect) == u"swaps" || draft.text(kPick) != u"upTo")
                    return std::nullopt;
                const state::TypedValue<std::int64_t> count = state::readWhole(value.toString());
                if (!count.ok() && !count.blank())
                    return QString::fromLatin1(
                        state::numberRefusalKey(state::NumberKind::Whole, count.refusal));
                // By here the text is blank or reads as a number, and the blank test comes first
                // so that the value is only dereferenced when present. Both "" and "0" are
                // refused; "3" passes.
                if (count.blank() || *count.value < 1)
                    return QStringLiteral("menu.groups.editor.maxAtLeastOne");
                return std::nullopt;
            }),
    };
    return spec;
}

boost::json::object groupFormRecord(const GroupDraft &draft)
{
    boost::json::object record;
    record["name"] = draft.name.toStdString();
    boost::json::object translations;
    translations["ar"] = draft.nameAr.toStdString();
    record["name_translations"] = std::move(translations);
    record["effect"] = effectName(draft.effect).toStdString();
    record["swap_category_id"] = draft.swapCategoryId.toStdString();
    record["pick"] = pickValue(draft.pick).toStdString();
    record["up_to"] = draft.upTo.toStdString();
    return record;
}

QVariantMap groupFormValues(const GroupDraft &draft)
{
    // The two names share one field as a list, the main name first and the Arabic one second.
    // takeGroupForm reads them back by those positions.
    return {
        {QStringLiteral("name"), QStringList{draft.name, draft.nameAr}},
        {kEffect, effectName(draft.effect)},
        {kSwapCategory, draft.swapCategoryId},
        {kPick, pickValue(draft.pick)},
        {kUpTo, draft.upTo},
    };
}

void takeGroupForm(const state::FormDraft &form, GroupDraft &draft)
{
    const QStringList names = form.value(QStringLiteral("name")).toStringList();
    // QList::value gives an empty string when the list is too short, so a missing name clears the
    // draft's name instead of reading out of range.
    draft.name = names.value(0);
    draft.nameAr = names.value(1);
    draft.effect = effectOf(form.text(kEffect));
    // The category is taken over whatever the effect is, so a non-swap draft can still carry one.
    draft.swapCategoryId = form.text(kSwapCategory);
    draft.pick = pickOf(form.text(kPick));
    draft.upTo = form.text(kUpTo);
}

} // namespace velto::menu
