/*
 * Writes an edited modifier group to the service as a chain of single requests. saveGroupDraft
 * settles the group first, because new options are created under its id, then deletes removed
 * options, then walks the draft's options in order, writing each one and its recipe. The helpers
 * build the request bodies and decide whether a stored option differs at all. Creates and deletes
 * are noted in the shared GroupSaveProgress once they succeed, so a later try has to pass the same
 * progress object and keep the option keys unchanged.
 */
#include "menu/data/group_save.h"

#include "menu/data/price_text.h"

#include "menu/data/menu_queries.h"

#include "api/exception.h"
#include "state/data/core_providers.h"
#include "state/format/menu_text.h"

#include <boost/json/object.hpp>

#include <cmath>

namespace velto::menu {

namespace {

api::JsonObject translationsWithAr(const boost::json::value &stored, const QString &ar)
{
    // The stored object is copied so that other languages survive. Only "ar" is replaced, and an
    // emptied name is written as empty text. A stored value that is not an object starts as an
    // empty one.
    api::JsonObject out = stored.is_object() ? stored.as_object() : api::JsonObject();
    out["ar"] = ar.toStdString();
    return out;
}

api::JsonObject arOnly(const QString &ar)
{
    api::JsonObject out;
    // A new record has no earlier Arabic name to clear, so an empty one is left out.
    if (!ar.isEmpty())
        out["ar"] = ar.toStdString();
    return out;
}

std::optional<QString> swapOf(const GroupDraft &draft, const OptionDraft &option)
{
    if (draft.effect == GroupEffect::Swaps && !option.swapIngredientId.isEmpty())
        return option.swapIngredientId;
    return std::nullopt;
}

bool sameAsStored(const api::GroupOptionOut &stored, const OptionDraft &option, qsizetype index,
                  const QString &name, api::Piastres price, const std::optional<QString> &swap)
{
    // The index is compared with the stored sort, so moving an option to another place counts as a
    // change even if nothing else differs. The name arrives trimmed, so added outer spaces do not
    // count.
    return stored.name == name && state::arOf(stored.nameTranslations) == option.nameAr
           && stored.price == price && stored.isActive == option.isActive
           && stored.isDefault == option.isDefault && stored.sort == index
           && stored.replacesIngredientId == swap;
}

QList<api::OptionRecipeLineInput> recipeInput(const QList<RecipeLineRecord> &lines)
{
    QList<api::OptionRecipeLineInput> out;
    for (const RecipeLineRecord &line : lines) {
        api::OptionRecipeLineInput input;
        input.ingredientId = line.ingredientId;
        input.quantity = line.quantity;
        input.sizeLabel = line.sizeLabel;
        if (!line.sizeLabel)
            input.explicitNulls.append(QStringLiteral("size_label"));
        input.unit = line.unit;
        out << input;
    }
    return out;
}

} // namespace

api::Piastres priceMinorUnits(const QString &typed)
{
    // Checked before a save (checkGroupDraft); a blank price is a free option.
    state::AmountRules rules = priceRules();
    // Without the decimals limit, extra decimals alone do not make a price fail here. Text that
    // gives no amount falls to the default price without an error, which is why the check has to
    // come before the save.
    rules.maxDecimals.reset();
    return state::readAmount(typed, rules).amount().value_or(api::Piastres());
}

namespace {

// A new group as the draft has it; a choice group takes a legacy add-on type no active group uses.
api::CreateGroupRequest newGroupRequest(const GroupSaveInput &input, const Selection &selection,
                                        const QString &name)
{
    const GroupDraft &draft = input.draft;
    const bool swaps = draft.effect == GroupEffect::Swaps;
    api::CreateGroupRequest create;
    create.effect = effectName(draft.effect);
    create.isRequired = selection.isRequired;
    if (swaps) {
        create.explicitNulls.append(QStringLiteral("legacy_addon_type"));
    } else {
        QStringList taken;
        // When the active groups are not loaded, no type counts as taken and the sort below is 0.
        for (const api::GroupOut &group : input.activeGroups.value_or(QList<api::GroupOut>())) {
            if (group.legacyAddonType && !group.legacyAddonType->isEmpty())
                taken << *group.legacyAddonType;
        }
        create.legacyAddonType = effectToLegacyType(draft.effect, name, taken);
    }
    if (selection.maxSelections)
        create.maxSelections = *selection.maxSelections;
    else
        create.explicitNulls.append(QStringLiteral("max_selections"));
    create.minSelections = selection.minSelections;
    create.name = name;
    create.nameTranslations = arOnly(draft.nameAr);
    create.selectionType = selection.selectionType;
    // The count is the next free place when sorts run from 0: four active groups give 4.
    create.sort = input.activeGroups ? input.activeGroups->size() : 0;
    if (swaps)
        create.swapCategoryId = draft.swapCategoryId;
    else
        create.explicitNulls.append(QStringLiteral("swap_category_id"));
    return create;
}

api::PatchGroupRequest groupPatch(const GroupDraft &draft, const Selection &selection,
                                  const QString &name, const api::GroupOut &existing)
{
    const bool swaps = draft.effect == GroupEffect::Swaps;
    // Sort and the add-on type are left unset, so editing a group sends no new place or type for
    // it.
    api::PatchGroupRequest patch;
    patch.effect = effectName(draft.effect);
    patch.isActive = draft.isActive;
    patch.isRequired = selection.isRequired;
    if (selection.maxSelections)
        patch.maxSelections = *selection.maxSelections;
    else
        patch.explicitNulls.append(QStringLiteral("max_selections"));
    patch.minSelections = selection.minSelections;
    patch.name = name;
    patch.nameTranslations = translationsWithAr(existing.nameTranslations, draft.nameAr);
    patch.selectionType = selection.selectionType;
    if (swaps)
        patch.swapCategoryId = draft.swapCategoryId;
    else
        patch.explicitNulls.append(QStringLiteral("swap_category_id"));
    return patch;
}

} // namespace

// Parameters taken by value live in the coroutine frame, so references into input, such as draft,
// hold across each co_await. The container is a plain reference, which the task does not keep
// alive.
QCoro::Task<api::GroupOut> saveGroupDraft(platform::ProviderContainer &container,
                                          std::shared_ptr<api::DashboardApi> api,
                                          GroupSaveInput input,
                                          std::shared_ptr<GroupSaveProgress> progress)
{
    const state::StaleMarker catalogStale(container, stale::catalog());
    const GroupDraft &draft = input.draft;
    QMap<QString, QString> units;
    for (const api::OrgIngredient &ingredient : input.ingredients)
        units.insert(ingredient.id, ingredient.unit);
    const std::function<std::optional<QString>(const QString &)> unitOf
        = [&units](const QString &id) -> std::optional<QString> {
        const auto found = units.find(id);
        return found == units.end() ? std::nullopt : std::optional<QString>(*found);
    };
    const bool swaps = draft.effect == GroupEffect::Swaps;
    const Selection selection = pickRuleToSelection(swaps ? kExactlyOne : draft.pickRule());
    // Sent without the white space around it, as the menu's other dialogs send names.
    const QString name = draft.name.trimmed();

    // The group: created once, patched on every later try.
    const std::optional<api::GroupOut> existing
        = input.seededFrom ? input.seededFrom : progress->created;
    api::GroupOut saved;
    if (!existing) {
        const api::CreateGroupRequest create = newGroupRequest(input, selection, name);
        saved = co_await api->menu().createGroup(create);
        // Noted before the next request: if the patch below fails, the next try patches this group
        // instead of creating a second one.
        progress->created = saved;
        // The create request is built without an active flag, so an inactive new group takes a
        // second request.
        if (!draft.isActive) {
            api::PatchGroupRequest inactive;
            inactive.isActive = false;
            saved = co_await api->menu().patchGroup(inactive, saved.id);
            progress->created = saved;
        }
    } else {
        const api::PatchGroupRequest patch = groupPatch(draft, selection, name, *existing);
        saved = co_await api->menu().patchGroup(patch, existing->id);
    }

    // Options removed in the form; a delete an earlier try made counts as done.
    if (input.seededFrom) {
        for (const api::GroupOptionOut &stored : input.seededFrom->options) {
            const bool kept = std::any_of(draft.options.begin(), draft.options.end(),
                                          [&](const OptionDraft &o) { return o.id == stored.id; });
            if (kept || progress->deletedOptions.contains(stored.id))
                continue;
            try {
                co_await api->menu().deleteOption(stored.id);
            } catch (const api::ApiException &error) {
                // 404 means the option is already gone, which is the result wanted. Any other
                // error ends the save with the option not noted as deleted.
                if (error.status() != 404)
                    throw;
            }
            progress->deletedOptions.insert(stored.id);
        }
    }

    for (qsizetype i = 0; i < draft.options.size(); ++i) {
        const OptionDraft &option = draft.options[i];
        const api::Piastres price = priceMinorUnits(option.price);
        const std::optional<QString> swap = swapOf(draft, option);
        const QString optionName = option.name.trimmed();
        std::optional<QString> id = option.id;
        // A new option has no id in the draft; its key finds the id that an earlier try was given.
        if (!id && progress->createdOptions.contains(option.key))
            id = progress->createdOptions.value(option.key);
        if (!id) {
            api::CreateOptionRequest create;
            create.isActive = option.isActive;
            create.name = optionName;
            create.nameTranslations = arOnly(option.nameAr);
            create.price = price;
            create.replacesIngredientId = swap;
            if (!swap)
                create.explicitNulls.append(QStringLiteral("replaces_ingredient_id"));
            const api::GroupOptionOut made = co_await api->menu().createOption(create, saved.id);
            id = made.id;
            // Noted before the placing patch: if that one fails, the next try finds the id and
            // takes the patch branch, which sends the default flag and sort along with the rest.
            progress->createdOptions.insert(option.key, made.id);
            api::PatchOptionRequest place;
            place.isDefault = option.isDefault;
            place.sort = i;
            (void)co_await api->menu().patchOption(place, *id);
        } else {
            // This stays empty for an option created by an earlier try, so such an option is
            // patched without comparing. A loaded option is patched only if something differs.
            std::optional<api::GroupOptionOut> stored;
            if (input.seededFrom) {
                for (const api::GroupOptionOut &candidate : input.seededFrom->options) {
                    if (candidate.id == *id)
                        stored = candidate;
                }
            }
            if (!stored || !sameAsStored(*stored, option, i, optionName, price, swap)) {
                api::PatchOptionRequest patch;
                patch.isActive = option.isActive;
                patch.isDefault = option.isDefault;
                patch.name = optionName;
                patch.nameTranslations = translationsWithAr(
                    stored ? stored->nameTranslations : boost::json::value(), option.nameAr);
                patch.price = price;
                patch.replacesIngredientId = swap;
                if (!swap)
                    patch.explicitNulls.append(QStringLiteral("replaces_ingredient_id"));
                patch.sort = i;
                (void)co_await api->menu().patchOption(patch, *id);
            }
        }

        const QList<RecipeLineRecord> lines
            = optionRecipeLines(draft.effect, option.lines, option.swapIngredientId, unitOf);
        QList<RecipeLineRecord> baseline;
        if (input.baseDraft) {
            // The baseline is built by the same function and with the same units as the new lines,
            // so a unit lookup cannot make them differ by itself. An option without a counterpart
            // in the base draft has an empty baseline.
            for (const OptionDraft &base : input.baseDraft->options) {
                if (base.id && base.id == id)
                    baseline = optionRecipeLines(input.baseDraft->effect, base.lines,
                                                 base.swapIngredientId, unitOf);
            }
        }
        // Emptied recipes are sent too: when a group goes from adding to no effect, "[]" is
        // compared with the old lines' text and an empty list is put. A new option without lines
        // sends nothing.
        if (recipeSig(lines) != recipeSig(baseline))
            (void)co_await api->menu().putOptionRecipe(recipeInput(lines), *id);
    }

    catalogStale();
    QList<api::GroupOut> active;
    try {
        active = co_await api->menu().listGroups(input.orgId, std::nullopt);
    } catch (...) {
        // The writes are done by now, so a failed read must not fail the save. With the list
        // empty, the answer is the group as last saved.
        active.clear();
    }
    for (const api::GroupOut &group : active) {
        if (group.id == saved.id)
            co_return group;
    }
    co_return saved;
}

} // namespace velto::menu
