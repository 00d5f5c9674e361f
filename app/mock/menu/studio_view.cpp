// The studio view of one item: its sizes with their recipes and costs, its own options, the groups
// it attaches, its availability, its linked copies and steps, and the recipe link of a linked copy.
#include "mock/menu/studio_backend.h"

#include "state/format/dash_format.h"
#include "state/format/menu_text.h"

#include <QSet>
#include <QStringList>

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

// Assembles the studio view of one item and reports or removes its link to the item its recipe
// came from. studio gathers sizes, attached groups, the item's own options, availability and
// steps, and hands each part to a helper that returns JSON. Recipe lines of sizes and of options
// both pass through lineOut, so they have one shape. An unknown cost stays an empty optional until
// it becomes null, and a quantity that is not finite becomes "0.000". The link handlers compare
// recipes through fingerprint and answer through linkInfo.
QString StudioBackend::threeDecimals(double value)
{
    return std::isfinite(value) ? QString::number(value, 'f', 3) : QStringLiteral("0.000");
}

// Null means the cost is not known, which is different from a known cost of 0.
json::value StudioBackend::costValue(const std::optional<qint64> &cost)
{
    return cost ? json::value(*cost) : json::value(nullptr);
}

// The item's own options live in a group flagged is_item_options that is linked like any other.
// The first such link wins, links to a missing group are passed over, and null means the item has
// no own options.
MockRow StudioBackend::optionsGroup(const QString &itemId)
{
    for (const MockRow &link : links().rows()) {
        if (textAt(*link, "menu_item_id") != itemId)
            continue;
        const MockRow group = groups().find(textAt(*link, "group_id"));
        if (group && boolAt(*group, "is_item_options"))
            return group;
    }
    return nullptr;
}

// The caller supplies the id because lines inside an option are given a made-up one, while a
// size's lines have their own.
json::object StudioBackend::lineOut(const json::object &line, const json::value &id)
{
    const QString ingredientId = textAt(line, "ingredient_id");
    const double q = catalogQuantity(line.if_contains("quantity"));
    // JSON has no NaN or infinity, so usableOf is given 0.0 in place of such a quantity. A
    // quantity of 1.5 is shown as "1.500".
    const json::value quantity = std::isfinite(q) ? json::value(q) : json::value(0.0);
    json::object out;
    out["id"] = id;
    out["ingredient_id"] = valueAt(line, "ingredient_id");
    out["ingredient_name"] = jsonString(m_data.ingredientName(ingredientId));
    out["quantity"] = jsonString(threeDecimals(q));
    out["usable_quantity"] = jsonString(threeDecimals(m_data.usableOf(ingredientId, &quantity)));
    out["unit"] = valueAt(line, "unit");
    out["size_label"] = valueAt(line, "size_label");
    out["source"] = valueAt(line, "source");
    // The cost is worked out from the stored line, not from the rounded text above.
    out["line_cost_piastres"] = costValue(m_data.lineCost(line));
    return out;
}

json::array StudioBackend::optionRecipe(const json::object &option)
{
    json::array out;
    const json::value *recipe = option.if_contains("recipe");
    if (!recipe || !recipe->is_array())
        return out;
    const QString id = textAt(option, "id");
    const json::array &list = recipe->get_array();
    for (std::size_t k = 0; k < list.size(); ++k) {
        // The id is made from the option's id and the index in the stored list. Skipped entries
        // still use up an index: with a null in the middle of three, the lines get 0 and 2. Moving
        // a line therefore changes what its id is made from.
        if (list[k].is_object())
            out.push_back(lineOut(list[k].get_object(),
                                  jsonString(mockUuid(QStringLiteral("option-line:") + id
                                                      + QLatin1Char(':') + QString::number(k)))));
    }
    return out;
}

// Adds the cost and recipe keys to an object the caller has begun, so attached and own options
// share them.
void StudioBackend::putOptionCost(json::object &out, const json::object &option)
{
    const json::value *recipe = option.if_contains("recipe");
    // An option with a missing or empty recipe is not sent for costing and gets the default
    // CatalogCost.
    const bool costed = recipe && recipe->is_array() && !recipe->get_array().empty();
    const CatalogCost cost = costed ? m_data.optionCost(option) : CatalogCost{};
    out["cost_piastres"] = costValue(cost.cost);
    out["cost_incomplete"] = cost.missing;
    out["recipe"] = optionRecipe(option);
}

json::object StudioBackend::sizeOut(const json::object &item, const json::object &size)
{
    const MockRows sizeLines = m_data.linesOf(textAt(size, "id"));
    // A size without lines takes the default cost, in the same way as an option without a recipe.
    const CatalogCost cost = sizeLines.empty() ? CatalogCost{} : m_data.costOf(sizeLines);
    json::array recipe;
    for (const MockRow &line : sizeLines)
        recipe.push_back(lineOut(*line, valueAt(*line, "id")));
    // A missing or null flag counts as active.
    const json::value *active = size.if_contains("is_active");
    return json::object{{"id", valueAt(size, "id")},
                        {"label", valueAt(size, "label")},
                        {"price", CatalogMenuData::priceOf(size, item)},
                        {"is_active", active && !active->is_null() ? *active : json::value(true)},
                        {"sort", sortOf(size)},
                        {"base_id", valueAt(size, "base_id")},
                        {"cost_piastres", costValue(cost.cost)},
                        {"cost_incomplete", cost.missing},
                        {"recipe", std::move(recipe)}};
}

// Turns the flat override rows into a tree: a branch with its size entries, and inside it each
// channel with its own.
json::object StudioBackend::availability(const json::object &item, const MockRows &sizes)
{
    // An override names only the size it targets, so this set is what ties it back to the item.
    QSet<QString> sizeIds;
    for (const MockRow &size : sizes)
        sizeIds.insert(textAt(*size, "id"));
    // The map puts branches in order of their id, whatever the order of the rows. Within a branch
    // the rows keep the table's order.
    std::map<QString, std::vector<MockRow>> byBranch;
    for (const MockRow &row : m_db.table(QStringLiteral("menu_price_overrides")).rows()) {
        if (textAt(*row, "target_type") == QLatin1String("menu_item_size")
            && sizeIds.contains(textAt(*row, "target_id")) && has(*row, "branch_id"))
            byBranch[textAt(*row, "branch_id")].push_back(row);
    }
    auto entry = [](const json::object &row) {
        return json::object{{"size_id", valueAt(row, "target_id")},
                            {"price", valueAt(row, "price")},
                            {"is_available", valueAt(row, "is_available")}};
    };
    json::array branches;
    for (const auto &[branch, rows] : byBranch) {
        json::array branchSizes;
        std::map<QString, json::array> channels;
        for (const MockRow &row : rows) {
            // The scope picks the list: "branch" goes to the branch's sizes and "branch_channel"
            // to the list of its channel. A row of another scope adds no entry, though its branch
            // still appears.
            const QString scope = textAt(*row, "scope");
            if (scope == QLatin1String("branch"))
                branchSizes.push_back(entry(*row));
            else if (scope == QLatin1String("branch_channel"))
                channels[textAt(*row, "channel")].push_back(entry(*row));
        }
        json::array channelList;
        // The reference is not const so that each list can be moved out and not copied.
        for (auto &[channel, list] : channels)
            channelList.push_back(
                json::object{{"channel", jsonString(channel)}, {"sizes", std::move(list)}});
        branches.push_back(json::object{{"branch_id", jsonString(branch)},
                                        {"sizes", std::move(branchSizes)},
                                        {"channels", std::move(channelList)}});
    }
    const json::value *active = item.if_contains("is_active");
    return json::object{{"org_active", active && !active->is_null() ? *active : json::value(true)},
                        {"branches", std::move(branches)}};
}

// Finds the live items that name this one as their recipe source, ordered by name. Copies of those
// copies are not followed.
QStringList StudioBackend::copiesOf(const QString &itemId)
{
    MockRows copies = items().where([&](const json::object &row) {
        return textAt(row, "recipe_source_item_id") == itemId && isLive(row);
    });
    sortRowsStably(copies, [](const MockRow &a, const MockRow &b) {
        return compareJson(a->if_contains("name"), b->if_contains("name")) < 0;
    });
    QStringList out;
    for (const MockRow &row : copies)
        out << textAt(*row, "id");
    return out;
}

// Joins each stored step with its preset at read time, so a change to a preset shows in the items
// that use it.
json::array StudioBackend::steps(const QString &itemId)
{
    MockRows rows = m_db.table(QStringLiteral("recipe_steps")).where([&](const json::object &row) {
        return textAt(row, "menu_item_id") == itemId;
    });
    sortRowsStably(rows, [](const MockRow &a, const MockRow &b) {
        return compareJson(a->if_contains("position"), b->if_contains("position")) < 0;
    });
    MockTable &presets = m_db.table(QStringLiteral("recipe_step_presets"));
    json::array out;
    for (const MockRow &step : rows) {
        const MockRow preset
            = has(*step, "preset_slug") ? presets.find(textAt(*step, "preset_slug")) : nullptr;
        // A preset that is switched off still supplies names and notes to steps that use it. Only
        // the animation fields depend on this flag.
        const bool live = preset && valueAt(*preset, "is_active") != json::value(false);
        // For names the preset comes first and the step's own text second, with an empty string as
        // the last resort.
        auto name = [&](const char *key) {
            if (preset && has(*preset, key))
                return preset->at(key);
            return has(*step, key) ? step->at(key) : json::value("");
        };
        // Notes go the other way round: the step's own note replaces the preset's, and null is the
        // last resort.
        auto note = [&](const char *key) {
            if (has(*step, key))
                return step->at(key);
            return preset ? valueAt(*preset, key) : json::value(nullptr);
        };
        auto animation
            = [&](const char *key) { return live ? valueAt(*preset, key) : json::value(nullptr); };
        out.push_back(json::object{{"position", valueAt(*step, "position")},
                                   {"kind", valueAt(*step, "kind")},
                                   {"preset_slug", valueAt(*step, "preset_slug")},
                                   {"name", name("name")},
                                   {"name_ar", name("name_ar")},
                                   {"note", note("note")},
                                   {"note_ar", note("note_ar")},
                                   {"animation_hash", animation("animation_hash")},
                                   {"animation_url", animation("animation_url")},
                                   {"animation_sha256", animation("animation_sha256")},
                                   {"animation_is_global", true}});
    }
    return out;
}

// Builds the whole view from the live tables on each call. The own options group is found first
// because the list of attachments has to leave it out.
json::object StudioBackend::studio(const json::object &item)
{
    const QString id = textAt(item, "id");
    const MockRows sizes = m_data.sizesOf(id);
    const MockRow own = optionsGroup(id);
    const QString ownId = own ? textAt(*own, "id") : QString();
    // The own group is shown under options, so its link is removed here to keep it from appearing
    // twice. Without an own group the item's links all stay.
    MockRows attachments = links().where([&](const json::object &link) {
        return textAt(link, "menu_item_id") == id && (!own || textAt(link, "group_id") != ownId);
    });
    auto groupName = [&](const MockRow &link) {
        const MockRow group = groups().find(textAt(*link, "group_id"));
        return group ? valueAt(*group, "name") : json::value(nullptr);
    };
    // Attachments follow the sort value on the link, and the group's name breaks ties. The two
    // names are held in locals because compareJson takes pointers.
    sortRowsStably(attachments, [&](const MockRow &a, const MockRow &b) {
        if (sortOf(*a) != sortOf(*b))
            return sortOf(*a) < sortOf(*b);
        const json::value na = groupName(a), nb = groupName(b);
        return compareJson(&na, &nb) < 0;
    });
    json::array attached;
    for (const MockRow &link : attachments) {
        const MockRow group = groups().find(textAt(*link, "group_id"));
        // A link whose group cannot be found is left out of the view.
        if (!group)
            continue;
        // A link without a list of ids includes every option. With the list ["a"], option "a" is
        // marked included and "b" is still sent, marked as not included.
        const bool all = !has(*link, "included_option_ids");
        const QStringList included = textsAt(*link, "included_option_ids");
        json::array options;
        for (const json::value &value : optionsOf(*group)) {
            if (!value.is_object())
                continue;
            const json::object &option = value.get_object();
            json::object o{{"id", valueAt(option, "id")},
                           {"name", valueAt(option, "name")},
                           {"price", valueAt(option, "price")},
                           {"is_active", valueAt(option, "is_active")},
                           {"is_default", boolAt(option, "is_default")},
                           {"included", all || included.contains(textAt(option, "id"))},
                           {"replaces_ingredient_id", valueAt(option, "replaces_ingredient_id")}};
            putOptionCost(o, option);
            options.push_back(std::move(o));
        }
        // A value on the link overrides the group's for this item only: a max_override of 2 beats
        // a max_selections of 5. The parameter own is a key name and hides the group pointer of
        // the same name.
        auto either = [&](const char *own, const char *fallback) {
            return has(*link, own) ? link->at(own) : valueAt(*group, fallback);
        };
        attached.push_back(
            json::object{{"attachment_id", valueAt(*link, "id")},
                         {"group_id", valueAt(*group, "id")},
                         {"name", valueAt(*group, "name")},
                         {"name_translations", valueAt(*group, "name_translations")},
                         {"legacy_addon_type", valueAt(*group, "legacy_addon_type")},
                         {"selection_type", valueAt(*group, "selection_type")},
                         {"is_required", either("is_required_override", "is_required")},
                         {"min", either("min_override", "min_selections")},
                         {"max", either("max_override", "max_selections")},
                         {"sort", sortOf(*link)},
                         {"options", std::move(options)}});
    }
    json::array ownOptions;
    if (own) {
        for (const json::value &value : optionsOf(*own)) {
            // An own option marked deleted stays in the stored group but is left out of the view.
            if (!value.is_object() || boolAt(value.get_object(), "deleted"))
                continue;
            const json::object &option = value.get_object();
            json::object o{{"id", valueAt(option, "id")},
                           {"name", valueAt(option, "name")},
                           {"price", valueAt(option, "price")},
                           {"is_active", valueAt(option, "is_active")}};
            putOptionCost(o, option);
            ownOptions.push_back(std::move(o));
        }
    }
    json::array sizeViews;
    for (const MockRow &size : sizes)
        sizeViews.push_back(sizeOut(item, *size));
    json::object out;
    out["id"] = jsonString(id);
    for (const char *key : {"org_id", "name", "name_translations", "description", "category_id",
                            "is_active", "image_url", "image"})
        out[key] = valueAt(item, key);
    out["catalog_revision"] = m_revision;
    out["recipe_source_item_id"] = valueAt(item, "recipe_source_item_id");
    out["linked_copy_ids"] = jsonTexts(copiesOf(id));
    out["availability"] = availability(item, sizes);
    out["sizes"] = std::move(sizeViews);
    out["modifier_groups"] = std::move(attached);
    out["options"] = std::move(ownOptions);
    out["recipe_steps"] = steps(id);
    return out;
}

MockResponse StudioBackend::getStudio(const MockRequest &request)
{
    request.requireCap("menu.items.read");
    return MockResponse::ok(studio(liveItem(request)));
}

// copiesOf returns a finished list of ids, so rebuilding one copy cannot disturb the loop over the
// rest.
void StudioBackend::rebuildCopies(const QString &itemId)
{
    for (const QString &copy : copiesOf(itemId))
        m_data.rebuildItem(copy);
}

// Describes the recipe lines of the given sizes as text, so that two items can be compared with
// one string test. A line reads like "small|ing1|0.25|g". The order of sizes and lines is part of
// the result, and items without lines both give an empty string.
QString StudioBackend::fingerprint(const QString &itemId, const QStringList &labels)
{
    QStringList entries;
    for (const MockRow &size : m_data.sizesOf(itemId)) {
        const QString label = textAt(*size, "label");
        // Sizes outside the list are ignored, so a source may have more sizes than its copy.
        if (!labels.contains(label))
            continue;
        for (const MockRow &line : m_data.linesOf(textAt(*size, "id"))) {
            // Going through a number and back removes differences of spelling: "1.50" and "1.5"
            // give the same text.
            const double q = state::jsNumber(textAt(*line, "quantity"));
            entries << label + QLatin1Char('|') + textAt(*line, "ingredient_id") + QLatin1Char('|')
                           + state::jsNumberText(q) + QLatin1Char('|') + textAt(*line, "unit");
        }
    }
    return entries.join(QLatin1Char(','));
}

// Describes both directions of the link: the item this one takes its recipe from, and the items
// that take theirs from it.
json::object StudioBackend::linkInfo(const json::object &item)
{
    const QString id = textAt(item, "id");
    const MockRow source = has(item, "recipe_source_item_id")
                               ? items().find(textAt(item, "recipe_source_item_id"))
                               : nullptr;
    // The state stays null when there is no source to compare with, so false always means that the
    // recipes differ.
    json::value inSync = nullptr;
    if (source) {
        // The labels come from the copy and are used for both sides. If the copy has "small" and
        // the source has "small" and "large", only "small" is compared.
        QStringList labels;
        for (const MockRow &size : m_data.sizesOf(id))
            labels << textAt(*size, "label");
        inSync = fingerprint(id, labels) == fingerprint(textAt(*source, "id"), labels);
    }
    return json::object{
        {"menu_item_id", jsonString(id)},
        {"recipe_source_item_id", valueAt(item, "recipe_source_item_id")},
        {"recipe_source_item_name", source ? valueAt(*source, "name") : json::value(nullptr)},
        {"linked_copy_ids", jsonTexts(copiesOf(id))},
        {"in_sync", inSync}};
}

MockResponse StudioBackend::getRecipeLink(const MockRequest &request)
{
    request.requireCap("menu.items.read");
    return MockResponse::ok(linkInfo(liveItem(request)));
}

// Cuts the item loose from its source but keeps its recipe: the lines stay and only change owner.
MockResponse StudioBackend::deleteRecipeLink(const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    json::object &item = liveItem(request);
    // An item with no source is left untouched and the revision does not move, so repeating the
    // request is harmless and gives the same kind of answer.
    if (has(item, "recipe_source_item_id")) {
        item["recipe_source_item_id"] = nullptr;
        const QString id = textAt(item, "id");
        // Only lines marked "linked" are renamed; those with another source value keep it.
        for (const MockRow &line : lines().rows()) {
            if (textAt(*line, "menu_item_id") == id
                && textAt(*line, "source") == QLatin1String("linked"))
                (*line)["source"] = "own";
        }
        // Both tables had rows edited in place, so both are told before the revision moves.
        items().changed();
        lines().changed();
        bumpRevision();
    }
    // item refers to the stored row, so this answer already shows the link as removed.
    return MockResponse::ok(linkInfo(item));
}

} // namespace velto::mock::menu
