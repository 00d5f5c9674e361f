// The studio's writes: an item's sizes, a size's own recipe and its recipe base, the item's own
// options and the groups it attaches.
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

// Replaces the item's whole size list with the one sent. Sizes are matched by label, not id: a
// known label is updated in place, a new one gets a fresh row, and a stored label missing from the
// request is removed with its recipe lines. With Regular and Large stored, sending Regular and XL
// edits Regular, inserts XL with no base and drops Large. So renaming a size means losing its id,
// base and recipe lines.
MockResponse StudioBackend::putSizes(const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    json::object &item = liveItem(request);
    const QString itemId = textAt(item, "id");
    const json::object body = request.json();
    // A missing "sizes" key, or one that is not an array, leaves the list empty, and the check for
    // an active size below then refuses it.
    json::array entries;
    if (const json::value *given = body.if_contains("sizes"); given && given->is_array())
        entries = given->get_array();
    // Only a literal false makes a size inactive. A missing or null flag counts as active, which
    // agrees with the default of true written further down. An entry that is not an object passes
    // here too, but fails the label check next.
    const bool anyActive = std::any_of(entries.begin(), entries.end(), [](const json::value &e) {
        return !e.is_object() || e.get_object().if_contains("is_active") == nullptr
               || e.get_object().at("is_active") != json::value(false);
    });
    if (!anyActive)
        request.badRequest(QStringLiteral("A menu item must keep at least one active size — "
                                          "that is where its price lives."));
    QStringList labels;
    // Every entry is checked before the first write, so a refused request changes no row. The
    // write loop depends on this: it calls get_object() and at("price") without looking again.
    for (const json::value &value : entries) {
        const json::object empty;
        const json::object &entry = value.is_object() ? value.get_object() : empty;
        const std::optional<QString> label = optTextAt(entry, "label");
        if (!label)
            request.badRequest(QStringLiteral("Json deserialize error: missing field `label`"));
        // Labels are compared exactly, with no trimming or case folding, so "Large" and "large"
        // are two sizes.
        if (labels.contains(*label))
            request.badRequest(QStringLiteral("Duplicate size label '%1' in request").arg(*label));
        labels << *label;
        // The price must be a JSON integer: 4500 is accepted, while 45.5 and "4500" are refused.
        const json::value *price = entry.if_contains("price");
        if (!price || !price->is_int64())
            request.badRequest(QStringLiteral("Json deserialize error: invalid type: price"));
    }
    // This list is taken before any insert, so the removal loop further down walks only the rows
    // that were there at the start.
    const MockRows existing = m_data.sizesOf(itemId);
    MockTable &sizes = m_db.table(QStringLiteral("item_sizes"));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const json::object &entry = entries[i].get_object();
        const json::value *active = entry.if_contains("is_active");
        // These three fields are overwritten on both paths, update and insert. Without a
        // whole-number "sort" the position in the request is used, so the third entry gets 2.
        json::object values{
            {"price_override", entry.at("price")},
            {"sort", wholeNumber(entry.if_contains("sort")).value_or(static_cast<qint64>(i))},
            {"is_active", active && !active->is_null() ? *active : json::value(true)}};
        const QString label = textAt(entry, "label");
        const auto found = std::find_if(existing.begin(), existing.end(), [&](const MockRow &s) {
            return textAt(*s, "label") == label;
        });
        // A known label keeps its row, and with it the id that recipe lines refer to and the base
        // it was given.
        if (found != existing.end()) {
            for (const auto &field : values)
                (**found)[field.key()] = field.value();
            continue;
        }
        json::object row{{"id", jsonString(m_db.newId(QStringLiteral("item_sizes")))},
                         {"menu_item_id", jsonString(itemId)},
                         {"label", jsonString(label)},
                         {"base_id", nullptr}};
        for (const auto &field : values)
            row[field.key()] = field.value();
        sizes.insert(row, false);
    }
    // Recipe lines point at their size through size_id, so they are removed along with it;
    // otherwise they would be left pointing at a row that is gone.
    for (const MockRow &size : existing) {
        if (labels.contains(textAt(*size, "label")))
            continue;
        const QString sizeId = textAt(*size, "id");
        lines().removeWhere(
            [&](const json::object &line) { return textAt(line, "size_id") == sizeId; });
        sizes.remove(sizeId);
    }
    // The item's base_price follows its cheapest active size: active sizes at 4500 and 6000 and an
    // inactive one at 3000 give 4500. The sizes are read again so that new rows count and removed
    // ones don't.
    std::optional<qint64> lowest;
    for (const MockRow &size : m_data.sizesOf(itemId)) {
        if (valueAt(*size, "is_active") == json::value(false))
            continue;
        const qint64 price = CatalogMenuData::priceOf(*size, item);
        lowest = lowest ? std::min(*lowest, price) : price;
    }
    // Written only after the loop, because priceOf is also handed the item and should see the same
    // base_price for each size.
    if (lowest)
        item["base_price"] = *lowest;
    sizes.changed();
    items().changed();
    // The rebuilds and the new revision come before studio(item), so the reply is made from the
    // finished state.
    m_data.rebuildItem(itemId);
    rebuildCopies(itemId);
    bumpRevision();
    return MockResponse::ok(studio(item));
}

// Finds the size named in the path and the item that owns it. An unknown size, a size without an
// item and an item that is not live all give the same 404; the organisation is checked after that.
// The pair holds raw pointers into table rows, so they are good only while the tables keep those
// rows: a caller must not remove either row and go on using them.
std::pair<json::object *, json::object *> StudioBackend::sizeOf(const MockRequest &request)
{
    const MockRow size
        = m_db.table(QStringLiteral("item_sizes")).find(request.param(QStringLiteral("size_id")));
    const MockRow item = size ? items().find(textAt(*size, "menu_item_id")) : nullptr;
    if (!item || !isLive(*item))
        request.notFound(QStringLiteral("Size not found"));
    request.requireSameOrg(optTextAt(*item, "org_id"));
    return {item.get(), size.get()};
}

// Replaces a size's own recipe lines. Lines from other sources stay unless the request names the
// same ingredient, in which case the own line takes their place. An empty or missing "lines"
// therefore clears just the own lines.
MockResponse StudioBackend::putSizeRecipe(const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    const auto [item, size] = sizeOf(request);
    // An item with a recipe_source_item_id takes its recipe from another item, so its sizes cannot
    // be edited here.
    if (has(*item, "recipe_source_item_id"))
        request.conflict(kStudioLinkedConflict);
    const QString itemId = textAt(*item, "id");
    const QString sizeId = textAt(*size, "id");
    const json::object body = request.json();
    json::array entries;
    if (const json::value *given = body.if_contains("lines"); given && given->is_array())
        entries = given->get_array();
    QStringList seen;
    // As in putSizes, all lines are checked before the old ones are removed, so a bad third line
    // does not cost the size its stored recipe.
    for (const json::value &value : entries) {
        const json::object empty;
        const json::object &line = value.is_object() ? value.get_object() : empty;
        const QString ingredientId = textAt(line, "ingredient_id");
        // The has() test keeps a line without an ingredient from being called a duplicate; it
        // falls through to the "not found" answer below.
        if (has(line, "ingredient_id") && seen.contains(ingredientId))
            request.badRequest(QStringLiteral("Duplicate ingredient in recipe"));
        seen << ingredientId;
        const json::value *id = line.if_contains("ingredient_id");
        const MockRow ingredient
            = id && id->is_string() ? m_data.ingredient(ingredientId) : nullptr;
        if (!ingredient || textAt(*ingredient, "org_id") != textAt(*item, "org_id"))
            request.badRequest(QStringLiteral("Ingredient not found in this organization"));
        const json::value *quantity = line.if_contains("quantity");
        // The quantity must be a JSON number above zero: 0, -1 and "5" are all refused.
        if (!quantity || !quantity->is_number() || !(quantity->to_number<double>() > 0))
            request.badRequest(QStringLiteral("Quantity must be more than 0"));
    }
    // The old own quantities by ingredient, collected now because the next step removes those
    // lines. storedOf takes the old quantity as its last argument, or nothing for an ingredient
    // that had no own line. A line without a source counts as own.
    std::map<QString, double> previous;
    for (const MockRow &line : m_data.linesOf(sizeId)) {
        const std::optional<QString> source = optTextAt(*line, "source");
        if (!source || *source == QLatin1String("own"))
            previous[textAt(*line, "ingredient_id")]
                = catalogQuantity(line->if_contains("quantity"));
    }
    const QSet<QString> requested(seen.begin(), seen.end());
    // Two kinds of line go: own ones, and those of any source whose ingredient is in the request.
    // If a base supplies milk and beans and the request holds only milk, the base's milk line is
    // removed here and its beans line is not.
    lines().removeWhere([&](const json::object &line) {
        if (textAt(line, "size_id") != sizeId)
            return false;
        const std::optional<QString> source = optTextAt(line, "source");
        return !source || *source == QLatin1String("own")
               || requested.contains(textAt(line, "ingredient_id"));
    });
    for (std::size_t j = 0; j < entries.size(); ++j) {
        const json::object &line = entries[j].get_object();
        const QString ingredientId = textAt(line, "ingredient_id");
        const double quantity = line.at("quantity").to_number<double>();
        const json::value unitValue = valueAt(line, "unit");
        // storedOf needs a text, so a null unit is passed as the word "null", while the row itself
        // keeps the JSON null.
        const QString unit
            = unitValue.is_null() ? QStringLiteral("null") : mockValueText(unitValue);
        const auto before = previous.find(ingredientId);
        const std::optional<double> stored = m_data.storedOf(
            ingredientId, quantity, unit, unit,
            before == previous.end() ? std::nullopt : std::optional<double>(before->second));
        // The quantity is kept as text made by fmtQty; when storedOf gives no value, the number as
        // sent is used. "sort" is the position in the request, and a sort sent with the line is
        // not read.
        lines().insert(
            json::object{{"id", jsonString(m_db.newId(QStringLiteral("size_recipe_lines")))},
                         {"size_id", jsonString(sizeId)},
                         {"menu_item_id", jsonString(itemId)},
                         {"ingredient_id", jsonString(ingredientId)},
                         {"quantity", jsonString(m_data.fmtQty(stored.value_or(quantity)))},
                         {"unit", unitValue},
                         {"source", "own"},
                         {"sort", static_cast<qint64>(j)}},
            false);
    }
    m_data.rebuildItem(itemId);
    rebuildCopies(itemId);
    bumpRevision();
    // Read again after the rebuild, so the reply shows the lines as the rebuild left them, not
    // just those sent. A size with no lines gets a default CatalogCost without calling costOf.
    const MockRows after = m_data.linesOf(sizeId);
    const CatalogCost cost = after.empty() ? CatalogCost{} : m_data.costOf(after);
    json::array recipe;
    for (const MockRow &line : after)
        recipe.push_back(lineOut(*line, valueAt(*line, "id")));
    return MockResponse::ok(json::object{{"size_id", jsonString(sizeId)},
                                         {"recipe", std::move(recipe)},
                                         {"cost_piastres", costValue(cost.cost)},
                                         {"cost_incomplete", cost.missing},
                                         {"catalog_revision", m_revision}});
}

// Attaches a recipe base to a size, or detaches it when base_id is null or missing. The new id is
// stored first and the item rebuilt after it, so the rebuild works from the new base; the number
// it returns is reported as sizes_changed.
MockResponse StudioBackend::putSizeBase(const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    const auto [item, size] = sizeOf(request);
    const json::object body = request.json();
    const json::value baseId = valueAt(body, "base_id");
    // The checks apply only to attaching. Detaching needs no base to look up and is also allowed
    // on an item linked to another item's recipe.
    if (!baseId.is_null()) {
        if (has(*item, "recipe_source_item_id"))
            request.conflict(kStudioLinkedConflict);
        // A base_id that is not a string is never looked up and ends in the same answer as an
        // unknown id. The base must also be live and belong to the item's organisation.
        const MockRow base
            = baseId.is_string()
                  ? m_db.table(QStringLiteral("recipe_bases")).find(mockValueText(baseId))
                  : nullptr;
        if (!base || textAt(*base, "org_id") != textAt(*item, "org_id") || !isLive(*base))
            request.badRequest(QStringLiteral("Recipe base not found in this organization"));
    }
    (*size)["base_id"] = baseId;
    m_db.table(QStringLiteral("item_sizes")).changed();
    const int changed = m_data.rebuildItem(textAt(*item, "id"));
    bumpRevision();
    return MockResponse::ok(json::object{{"size_id", valueAt(*size, "id")},
                                         {"base_id", baseId},
                                         {"sizes_changed", changed},
                                         {"catalog_revision", m_revision}});
}

// Turns the recipe lines sent for an option into the form kept on it, with the ingredient's name
// and usable quantity added. It refuses nothing: putItemOptions has already checked the
// ingredients, and a quantity that is missing or not a number becomes 0. Unlike a size's recipe
// line, the quantity stays a number here.
json::array StudioBackend::convertRecipe(const json::array &lines, const json::array &old)
{
    json::array out;
    for (const json::value &value : lines) {
        const json::object empty;
        const json::object &line = value.is_object() ? value.get_object() : empty;
        const QString ingredientId = textAt(line, "ingredient_id");
        const double quantity = line.if_contains("quantity") && line.at("quantity").is_number()
                                    ? line.at("quantity").to_number<double>()
                                    : 0.0;
        const json::value label = valueAt(line, "size_label");
        std::optional<double> previous;
        // An old line matches only if both ingredient and size label agree, so milk for Large does
        // not pick up the old quantity of milk for every size. The first match ends the search,
        // even when its quantity is not a number and previous stays empty.
        for (const json::value &was : old) {
            if (was.is_object() && textAt(was.get_object(), "ingredient_id") == ingredientId
                && valueAt(was.get_object(), "size_label") == label) {
                const json::value *q = was.get_object().if_contains("quantity");
                if (q && q->is_number())
                    previous = q->to_number<double>();
                break;
            }
        }
        const json::value unitValue = valueAt(line, "unit");
        const QString unit
            = unitValue.is_null() ? QStringLiteral("null") : mockValueText(unitValue);
        const double stored
            = m_data.storedOf(ingredientId, quantity, unit, unit, previous).value_or(quantity);
        // usableOf takes a pointer to a JSON value, so the converted number needs a named variable
        // that outlives the call.
        const json::value storedValue = stored;
        out.push_back(
            json::object{{"ingredient_id", jsonString(ingredientId)},
                         {"ingredient_name", jsonString(m_data.ingredientName(ingredientId))},
                         {"quantity", stored},
                         {"usable_quantity", m_data.usableOf(ingredientId, &storedValue)},
                         {"unit", unitValue},
                         {"size_label", label}});
    }
    return out;
}

// Replaces the list of the item's own options, which live in a modifier group made for this one
// item. Options are matched by id; those left out of the request disappear from the group.
MockResponse StudioBackend::putItemOptions(const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    json::object &item = liveItem(request);
    const QString itemId = textAt(item, "id");
    const QString org = textAt(item, "org_id");
    const json::object body = request.json();
    json::array entries;
    if (const json::value *given = body.if_contains("options"); given && given->is_array())
        entries = given->get_array();
    for (const json::value &value : entries) {
        const json::object empty;
        const json::object &entry = value.is_object() ? value.get_object() : empty;
        if (!optTextAt(entry, "name"))
            request.badRequest(QStringLiteral("Json deserialize error: missing field `name`"));
        const json::value *price = entry.if_contains("price");
        if (!price || !price->is_int64())
            request.badRequest(QStringLiteral("Json deserialize error: invalid type: price"));
        // A recipe is optional. When it is missing or not an array, nothing is checked and the
        // write loop leaves the stored recipe as it is; an empty array clears it.
        const json::value *recipe = entry.if_contains("recipe");
        if (!recipe || !recipe->is_array())
            continue;
        // The set starts afresh for each option, so two options may use the same ingredient.
        // Within one option an ingredient may appear once, whatever its size label.
        QSet<QString> seen;
        for (const json::value &line : recipe->get_array()) {
            const json::object &l = line.is_object() ? line.get_object() : empty;
            const QString ingredientId = textAt(l, "ingredient_id");
            if (seen.contains(ingredientId))
                request.badRequest(QStringLiteral("Duplicate ingredient in an option recipe"));
            seen.insert(ingredientId);
            const json::value *id = l.if_contains("ingredient_id");
            const MockRow ingredient
                = id && id->is_string() ? m_data.ingredient(ingredientId) : nullptr;
            if (!ingredient || textAt(*ingredient, "org_id") != org)
                request.badRequest(QStringLiteral("Ingredient not found in this organization"));
        }
    }
    // The group is made on the first save that passes the checks, even if the list is empty, and
    // found again on later saves.
    MockRow group = optionsGroup(itemId);
    if (!group) {
        // Counted before the insert, so with four groups in the table the new one gets sort 4.
        const qint64 count = static_cast<qint64>(groups().length());
        const json::object &made = groups().insert(
            json::object{{"id", jsonString(m_db.newId(QStringLiteral("modifier_groups")))},
                         {"org_id", jsonString(org)},
                         {"name", "Options"},
                         {"name_translations", json::object()},
                         {"selection_type", "multi"},
                         {"min_selections", 0},
                         {"max_selections", nullptr},
                         {"is_required", false},
                         {"is_active", true},
                         {"effect", "none"},
                         {"legacy_addon_type", nullptr},
                         {"sort", count},
                         {"swap_category_id", nullptr},
                         {"swap_category_slug", nullptr},
                         {"is_item_options", true},
                         {"options", json::array()}});
        group = groups().find(textAt(made, "id"));
        // The link is what ties the new group to the item. putAttachments leaves this link in
        // place when it replaces the others.
        links().insert(
            json::object{{"id", jsonString(m_db.newId(QStringLiteral("item_group_links")))},
                         {"menu_item_id", jsonString(itemId)},
                         {"group_id", made.at("id")},
                         {"sort", 0},
                         {"included_option_ids", nullptr},
                         {"legacy_origin", "options"}},
            false);
    }
    // A copy, so the stored options can be searched while the new list is built; the group is
    // changed once, when the list is complete.
    const json::array known = optionsOf(*group);
    json::array next;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const json::object &entry = entries[i].get_object();
        json::object option;
        const QString id = textAt(entry, "id");
        // The has() test stops an entry without an id from matching a stored option. An id that is
        // not in this group is no error: the entry becomes a new option under a new id.
        const auto found = std::find_if(known.begin(), known.end(), [&](const json::value &o) {
            return has(entry, "id") && o.is_object() && textAt(o.get_object(), "id") == id;
        });
        if (found != known.end()) {
            // Starting from the stored option keeps the fields this request does not write, such
            // as name_translations, is_default and replaces_ingredient_id.
            option = found->get_object();
        } else {
            option
                = json::object{{"id", jsonString(m_db.newId(QStringLiteral("modifier_options")))},
                               {"name_translations", json::object()},
                               {"is_default", false},
                               {"replaces_ingredient_id", nullptr},
                               {"recipe", json::array()}};
        }
        const json::value *active = entry.if_contains("is_active");
        option["name"] = entry.at("name");
        option["price"] = entry.at("price");
        option["is_active"] = active && !active->is_null() ? *active : json::value(true);
        // The order of the request is the order of the options; there is no separate sort to send.
        option["sort"] = static_cast<qint64>(i);
        if (const json::value *recipe = entry.if_contains("recipe"); recipe && recipe->is_array()) {
            // The old recipe is read from the option before the assignment replaces it, because
            // convertRecipe needs its quantities. A new option has an empty one.
            const json::value *old = option.if_contains("recipe");
            option["recipe"] = convertRecipe(
                recipe->get_array(), old && old->is_array() ? old->get_array() : json::array());
        }
        next.push_back(std::move(option));
    }
    (*group)["options"] = std::move(next);
    groups().changed();
    bumpRevision();
    json::array out;
    // The reply is built from the stored group, leaving out options flagged as deleted.
    for (const json::value &value : optionsOf(*group)) {
        if (!value.is_object() || boolAt(value.get_object(), "deleted"))
            continue;
        const json::object &option = value.get_object();
        json::object o{{"id", valueAt(option, "id")},
                       {"name", valueAt(option, "name")},
                       {"price", valueAt(option, "price")},
                       {"is_active", valueAt(option, "is_active")}};
        putOptionCost(o, option);
        out.push_back(std::move(o));
    }
    return MockResponse::ok(out);
}

// Replaces the set of groups attached to the item, except for the link to its own options group.
// The new link rows are all built and checked first and swapped in at the end, so a refusal
// halfway leaves the old links standing.
MockResponse StudioBackend::putAttachments(const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    json::object &item = liveItem(request);
    const QString itemId = textAt(item, "id");
    const json::object body = request.json();
    const json::value *given = body.if_contains("groups");
    // No "groups" means no change: the revision is not raised. An empty list is different: it goes
    // on and detaches every group but the item's own options.
    if (!given || given->is_null())
        return MockResponse::ok(studio(item));
    const json::array entries = given->is_array() ? given->get_array() : json::array();
    QSet<QString> seen;
    for (const json::value &value : entries) {
        const json::object empty;
        const json::object &entry = value.is_object() ? value.get_object() : empty;
        const QString groupId = textAt(entry, "group_id");
        // An entry without a group_id gets the same answer as a repeated one.
        if (!has(entry, "group_id") || seen.contains(groupId))
            request.badRequest(QStringLiteral("Duplicate group in attach-set"));
        seen.insert(groupId);
        const MockRow group = groups().find(groupId);
        if (!group || textAt(*group, "org_id") != textAt(item, "org_id"))
            request.badRequest(
                QStringLiteral("One or more modifier groups do not exist in this organization"));
    }
    const MockRow own = optionsGroup(itemId);
    const QString ownId = own ? textAt(*own, "id") : QString();
    std::vector<json::object> fresh;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const json::object &entry = entries[i].get_object();
        const QString groupId = textAt(entry, "group_id");
        // The item's own options group may be named in the request but is passed over. It still
        // takes up a position: in A, own, B without sorts, B gets 2.
        if (own && groupId == ownId)
            continue;
        const MockRow group = groups().find(groupId);
        const MockRow link = links().firstWhere([&](const json::object &row) {
            return textAt(row, "menu_item_id") == itemId && textAt(row, "group_id") == groupId;
        });
        // Another item's options group is accepted only if this item is already linked to it, so
        // such a link can be kept but not newly made.
        if (boolAt(*group, "is_item_options") && !link)
            request.badRequest(QLatin1Char('"') + textAt(*group, "name")
                               + QStringLiteral("\" is another item's own options, not a group "
                                                "that can be attached"));
        // A list of included options may name only options of this group. An empty list passes and
        // is stored as empty, which differs from the null stored when none is sent.
        if (const json::value *ids = entry.if_contains("included_option_ids");
            ids && ids->is_array()) {
            QSet<QString> optionIds;
            for (const json::value &option : optionsOf(*group)) {
                if (option.is_object())
                    optionIds.insert(textAt(option.get_object(), "id"));
            }
            for (const json::value &id : ids->get_array()) {
                if (!id.is_string() || !optionIds.contains(mockValueText(id)))
                    request.badRequest(
                        QStringLiteral("included_option_ids must be options of the group"));
            }
        }
        const std::optional<qint64> min = wholeNumber(entry.if_contains("min_override"));
        const std::optional<qint64> max = wholeNumber(entry.if_contains("max_override"));
        const json::value *required = entry.if_contains("is_required_override");
        const json::value *ids = entry.if_contains("included_option_ids");
        // An existing link keeps its id, but its other fields come from the request alone: an
        // override that is not sent becomes null and does not keep its old value.
        fresh.push_back(json::object{
            {"id", link ? link->at("id")
                        : json::value(jsonString(m_db.newId(QStringLiteral("item_group_links"))))},
            {"menu_item_id", jsonString(itemId)},
            {"group_id", jsonString(groupId)},
            {"sort", wholeNumber(entry.if_contains("sort")).value_or(static_cast<qint64>(i))},
            {"min_override", min ? json::value(*min) : json::value(nullptr)},
            {"max_override", max ? json::value(*max) : json::value(nullptr)},
            {"is_required_override",
             required && required->is_bool() ? *required : json::value(nullptr)},
            {"included_option_ids", ids && ids->is_array() ? *ids : json::value(nullptr)}});
    }
    // The old rows go before the new ones are inserted, because a kept link comes back under the
    // same id.
    links().removeWhere([&](const json::object &row) {
        return textAt(row, "menu_item_id") == itemId && (!own || textAt(row, "group_id") != ownId);
    });
    for (const json::object &row : fresh)
        links().insert(row, false);
    bumpRevision();
    return MockResponse::ok(studio(item));
}

// Gives the text without its outer spaces, or nothing when it is missing or blank, so callers can
// treat "   " like an absent field: " Large " gives "Large".
std::optional<QString> StudioBackend::trimmedText(const json::object &entry, std::string_view key)
{
    const std::optional<QString> text = optTextAt(entry, key);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return text->trimmed();
}

} // namespace velto::mock::menu
