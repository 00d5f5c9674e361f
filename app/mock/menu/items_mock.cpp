/*
 * Answers the demo routes for single menu items out of the in-memory tables of MockDb: reading,
 * creating, changing, deleting and duplicating an item, and uploading its image. The routes share
 * one backend object, which keeps its state in the tables and leaves sizes, recipe lines and costs
 * to CatalogMenuData. Two views are built from the stored rows on request: full for reading and
 * creating, studio for the answer to a duplication. An image upload only stores a job row; the
 * item gets its new picture later, when polling that job completes it.
 */
#include "mock/menu/handlers.h"

#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/persona.h"
#include "mock/response.h"
#include "mock/routes.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

namespace {

// Shared by the read, update, duplicate and upload handlers; deleteItem has no use for it, because
// a missing item is not an error there.
const QString kItemMissing = QStringLiteral("Menu item not found");
const QString kAssetBase = QStringLiteral("https://assets.demo.velto.test/assets/");

// Handlers rely on the request's refusal calls (badRequest, notFound, fail) not returning: the
// lines after them dereference the very value that was just found missing.
class ItemsBackend
{
public:
    // The argument is moved into m_rules before m_data is built, so m_data has to be given
    // *m_rules; the parameter is already empty by then.
    ItemsBackend(MockDb &db, std::shared_ptr<CatalogPort> rules)
        : m_db(db)
        , m_rules(std::move(rules))
        , m_data(db, *m_rules)
    {}

    MockTable &items() { return m_db.table(QStringLiteral("menu_items")); }
    MockTable &categories() { return m_db.table(QStringLiteral("categories")); }
    MockTable &overrides() { return m_db.table(QStringLiteral("menu_price_overrides")); }
    MockTable &sizes() { return m_db.table(QStringLiteral("item_sizes")); }
    MockTable &links() { return m_db.table(QStringLiteral("item_group_links")); }
    json::string now() const { return jsonString(m_db.nowIso()); }

    // Items.

    static json::object menuItem(const json::object &item)
    {
        // Works on a copy, so the stored row keeps its recipe_source_item_id. As duplicate starts
        // from this copy too, a duplicated item does not carry the recipe link of its source.
        json::object out = item;
        out.erase("recipe_source_item_id");
        return out;
    }

    // Collects the ids of the options an item's add-on groups admit, in the order of the links and
    // then of the options inside each group. Links whose group is gone, and groups without a
    // legacy_addon_type, contribute nothing.
    json::array allowedAddonIds(const QString &itemId)
    {
        MockRows itemLinks = links().where(
            [&](const json::object &link) { return textAt(link, "menu_item_id") == itemId; });
        sortRowsStably(itemLinks,
                       [](const MockRow &a, const MockRow &b) { return sortOf(*a) < sortOf(*b); });
        MockTable &groups = m_db.table(QStringLiteral("modifier_groups"));
        json::array out;
        for (const MockRow &link : itemLinks) {
            const MockRow group = groups.find(textAt(*link, "group_id"));
            if (!group || !has(*group, "legacy_addon_type"))
                continue;
            // A link without included_option_ids admits the whole group, while one with a list
            // admits just the ids on it. For options A, B and C, no list gives A, B, C and the
            // list [B] gives B alone.
            const bool all = !has(*link, "included_option_ids");
            const QStringList included = textsAt(*link, "included_option_ids");
            for (const json::value &option : optionsOf(*group)) {
                if (!option.is_object())
                    continue;
                const QString id = textAt(option.get_object(), "id");
                if (all || included.contains(id))
                    out.push_back(jsonString(id));
            }
        }
        return out;
    }

    // Builds the full item answer. With created set, sizes, recipes and allowed_addon_ids stay
    // empty and only all_sizes is filled, which is the shape createItem returns for an item that
    // has nothing but its first size.
    json::object full(const json::object &item, bool created = false)
    {
        const QString id = textAt(item, "id");
        json::object out = menuItem(item);
        const MockRows itemSizes = m_data.sizesOf(id);
        auto entry = [&](const json::object &size) {
            json::object e;
            e["id"] = valueAt(size, "id");
            e["menu_item_id"] = jsonString(id);
            e["label"] = valueAt(size, "label");
            // A size without a price of its own shows the item's base price: with a base_price of
            // 500 and no price_override the entry says 500, with an override of 650 it says 650.
            e["price_override"] = has(size, "price_override") ? size.at("price_override")
                                                              : valueAt(item, "base_price");
            e["is_active"] = valueAt(size, "is_active");
            return e;
        };
        json::array named, all, recipes;
        if (!created) {
            // The sizes list leaves out the one_size placeholder and is ordered by label, whereas
            // all_sizes keeps every row in the order sizesOf gives. An item with only one_size
            // therefore has an empty sizes and one entry in all_sizes.
            MockRows sorted;
            for (const MockRow &size : itemSizes) {
                if (textAt(*size, "label") != QLatin1String("one_size"))
                    sorted.push_back(size);
            }
            sortRowsStably(sorted, [](const MockRow &a, const MockRow &b) {
                return compareJson(a->if_contains("label"), b->if_contains("label")) < 0;
            });
            for (const MockRow &size : sorted)
                named.push_back(entry(*size));
        }
        for (const MockRow &size : itemSizes)
            all.push_back(entry(*size));
        if (!created) {
            for (const MockRow &size : itemSizes) {
                for (const MockRow &line : m_data.linesOf(textAt(*size, "id"))) {
                    // A line with no source counts as the size's own; lines marked with any other
                    // source are left out of recipes. The duplicate handler applies the same test,
                    // so the two should change together.
                    const std::optional<QString> source = optTextAt(*line, "source");
                    if (source && *source != QLatin1String("own"))
                        continue;
                    const QString ingredientId = textAt(*line, "ingredient_id");
                    const MockRow ingredient = m_data.ingredient(ingredientId);
                    json::object r;
                    r["org_ingredient_id"] = jsonString(ingredientId);
                    r["quantity_used"] = catalogQuantity(line->if_contains("quantity"));
                    r["usable_quantity"]
                        = m_data.usableOf(ingredientId, line->if_contains("quantity"));
                    // A line whose ingredient cannot be found is still listed, with its name and
                    // category made from an empty QString, so the quantities do not vanish from
                    // the recipe.
                    r["ingredient_name"]
                        = jsonString(ingredient ? textAt(*ingredient, "name") : QString());
                    r["ingredient_unit"] = valueAt(*line, "unit");
                    r["category"]
                        = jsonString(ingredient ? textAt(*ingredient, "category_slug") : QString());
                    r["size_label"] = valueAt(*size, "label");
                    recipes.push_back(std::move(r));
                }
            }
        }
        out["sizes"] = std::move(named);
        out["all_sizes"] = std::move(all);
        out["addon_slots"] = json::array();
        out["optional_fields"] = json::array();
        out["recipe_steps"] = json::array();
        out["recipes"] = std::move(recipes);
        out["allowed_addon_ids"] = created ? json::array() : allowedAddonIds(id);
        return out;
    }

    MockResponse readItem(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        json::object &item = liveRow(items(), request.param(QStringLiteral("id")), kItemMissing);
        // The organisation is known only from the row, so this check has to follow the lookup; an
        // unknown id is answered as not found before any organisation is compared.
        request.requireSameOrg(optTextAt(item, "org_id"));
        return MockResponse::ok(full(item));
    }

    // Stores the item and then a single active one_size size at the same price, so a new item has
    // a size from the start. The name and a whole-number base_price are required and are checked
    // before anything is inserted; the description may be absent and is then stored as null.
    MockResponse createItem(const MockRequest &request)
    {
        request.requireCap("menu.items.create");
        const json::object body = request.json();
        const QString org = bodyOrgOf(request, body);
        const std::optional<qint64> price = wholeNumber(body.if_contains("base_price"));
        if (!price)
            request.badRequest(QStringLiteral("Json deserialize error: base_price"));
        const std::optional<QString> name = optTextAt(body, "name");
        if (!name)
            request.badRequest(QStringLiteral("Json deserialize error: name"));
        const std::optional<QString> description = optTextAt(body, "description");
        json::object row;
        row["id"] = jsonString(m_db.newId(QStringLiteral("menu_items")));
        row["org_id"] = jsonString(org);
        row["category_id"] = valueAt(body, "category_id");
        row["name"] = jsonString(*name);
        row["name_translations"]
            = translations(nullptr, body.if_contains("name_translations"), name);
        row["description"] = description ? json::value(jsonString(*description)) : nullptr;
        row["description_translations"]
            = translations(nullptr, body.if_contains("description_translations"), description);
        row["image_url"] = valueAt(body, "image_url");
        row["base_price"] = *price;
        row["is_active"] = true;
        row["kind"] = "item";
        row["created_at"] = now();
        row["updated_at"] = now();
        json::object &stored = items().insert(row, false);
        const QString id = textAt(stored, "id");
        json::object size;
        size["id"] = jsonString(m_db.newId(QStringLiteral("item_sizes")));
        size["menu_item_id"] = jsonString(id);
        size["label"] = "one_size";
        // The price is written to both rows. Since full prefers a size's price_override to the
        // item's base_price, later price changes have to reach this size as well, which updateItem
        // sees to.
        size["price_override"] = *price;
        size["is_active"] = true;
        size["sort"] = 0;
        size["base_id"] = nullptr;
        sizes().insert(size, false);
        // Runs once the size is in its table, since the rebuild can only take in sizes already
        // stored. The item is then looked up afresh by id for the answer rather than read through
        // the earlier reference.
        m_data.rebuildItem(id);
        return MockResponse::created(full(*items().find(id), true));
    }

    // Changes only what the body gives. A missing name, description, category, active flag or
    // price keeps the stored value, and a null category_id or is_active is treated as missing.
    MockResponse updateItem(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &item = liveRow(items(), request.param(QStringLiteral("id")), kItemMissing);
        request.requireSameOrg(optTextAt(item, "org_id"));
        const json::object body = request.json();
        const std::optional<QString> name = optTextAt(body, "name");
        const std::optional<QString> description = optTextAt(body, "description");
        // A translations object given is the whole of them, as for categories: an entry it leaves
        // out is removed.
        const auto given = [&](std::string_view key) {
            // Anything other than an object, a null included, falls back to the stored
            // translations, so sending null does not clear them.
            const json::value *sent = body.if_contains(key);
            return sent && sent->is_object() ? sent : item.if_contains(key);
        };
        // The new name is used if one was sent, otherwise the stored one, so the translations are
        // worked out against the name the item will have after this update.
        item["name_translations"] = translations(given("name_translations"), nullptr,
                                                 name ? name : optTextAt(item, "name"));
        item["description_translations"]
            = translations(given("description_translations"), nullptr,
                           description ? description : optTextAt(item, "description"));
        if (name)
            item["name"] = jsonString(*name);
        if (description)
            item["description"] = jsonString(*description);
        if (const json::value *category = body.if_contains("category_id");
            category && !category->is_null())
            item["category_id"] = *category;
        if (const json::value *active = body.if_contains("is_active"); active && !active->is_null())
            item["is_active"] = *active;
        // Here null carries meaning, unlike the fields above: it removes the picture, and the
        // image field is cleared with it so that the two do not disagree. Leaving the key out
        // changes neither.
        if (const json::value *image = body.if_contains("image_url")) {
            item["image_url"] = *image;
            if (image->is_null())
                item["image"] = nullptr;
        }
        // With exactly one active size the new price goes to that size too, or its override would
        // hide the change. Going from 500 to 600 sets both to 600; with active sizes at 500 and
        // 700, both keep their prices and only base_price becomes 600. Inactive sizes are not
        // counted, so one active and two inactive sizes still count as one.
        if (const std::optional<qint64> price = wholeNumber(body.if_contains("base_price"))) {
            MockRows active;
            for (const MockRow &size : m_data.sizesOf(textAt(item, "id"))) {
                if (boolAt(*size, "is_active"))
                    active.push_back(size);
            }
            if (active.size() == 1)
                (*active.front())["price_override"] = *price;
            item["base_price"] = *price;
        }
        item["updated_at"] = now();
        // The rows were edited in place through references and not through insert, so both tables
        // are told about the change explicitly.
        items().changed();
        sizes().changed();
        return MockResponse::ok(menuItem(item));
    }

    // Marks the row with deleted_at instead of removing it. An id that is unknown or no longer
    // live gets the same empty answer as a successful delete, so the call can be repeated; the
    // organisation is checked only when there is a live row to compare.
    MockResponse deleteItem(const MockRequest &request)
    {
        request.requireCap("menu.items.delete");
        const MockRow item = items().find(request.param(QStringLiteral("id")));
        if (item && isLive(*item)) {
            request.requireSameOrg(optTextAt(*item, "org_id"));
            (*item)["deleted_at"] = now();
            items().changed();
        }
        return MockResponse::empty();
    }

    // Duplicate, studio view, image jobs.

    json::object line(const json::object &line, const std::optional<QString> &id = std::nullopt)
    {
        // Turns one recipe line into its studio form, for size lines and option lines alike.
        // Quantities go out as formatted text here, while full sends the values unformatted.
        const QString ingredientId = textAt(line, "ingredient_id");
        json::object out;
        // Size lines keep their stored id. The lines of an option's recipe get theirs from the
        // caller, which derives it from the option and the position.
        out["id"] = id ? json::value(jsonString(*id)) : valueAt(line, "id");
        out["ingredient_id"] = valueAt(line, "ingredient_id");
        out["ingredient_name"] = jsonString(m_data.ingredientName(ingredientId));
        out["quantity"] = jsonString(m_data.fmtQty(catalogQuantity(line.if_contains("quantity"))));
        out["usable_quantity"] = jsonString(
            m_data.fmtQty(m_data.usableOf(ingredientId, line.if_contains("quantity"))));
        out["unit"] = valueAt(line, "unit");
        out["size_label"] = valueAt(line, "size_label");
        out["source"] = valueAt(line, "source");
        // No cost is sent as null and not as 0, so that an unpriced line can be told from a free
        // one.
        const std::optional<qint64> cost = m_data.lineCost(line);
        out["line_cost_piastres"] = cost ? json::value(*cost) : json::value(nullptr);
        return out;
    }

    // Assembles the studio view from the item, its sizes, price overrides and linked groups
    // without storing anything. Unlike full it keeps recipe_source_item_id and lists recipe lines
    // of any source, passing the source along.
    json::object studio(const json::object &item)
    {
        const QString id = textAt(item, "id");
        json::object out;
        for (const char *key : {"id", "org_id", "name", "name_translations", "description",
                                "category_id", "image_url", "is_active", "recipe_source_item_id"})
            out[key] = valueAt(item, key);
        out["catalog_revision"] = 1;
        const MockRows itemSizes = m_data.sizesOf(id);
        QStringList sizeIds;
        for (const MockRow &size : itemSizes)
            sizeIds << textAt(*size, "id");
        json::array branches;
        // Returns a pointer into the array, or null if no entry has that value. The pointer holds
        // only until the array grows, so the loop below looks the entry up again for each row. The
        // key must exist in each entry, because at throws otherwise.
        auto findIn = [](json::array &list, std::string_view key, const json::value &value) {
            for (json::value &entry : list) {
                if (entry.get_object().at(key) == value)
                    return &entry.get_object();
            }
            return static_cast<json::object *>(nullptr);
        };
        // Groups the flat override rows by branch, and inside a branch by channel. Two
        // branch-scope rows and one channel row for the same branch give one branch entry with two
        // sizes and one channel holding one size. Rows without a branch_id, or aimed at something
        // other than this item's sizes, are skipped.
        for (const MockRow &row : overrides().rows()) {
            if (textAt(*row, "target_type") != QLatin1String("menu_item_size")
                || !sizeIds.contains(textAt(*row, "target_id")) || !has(*row, "branch_id"))
                continue;
            json::object *branch = findIn(branches, "branch_id", row->at("branch_id"));
            if (!branch) {
                branches.push_back(json::object{{"branch_id", row->at("branch_id")},
                                                {"sizes", json::array()},
                                                {"channels", json::array()}});
                // Taken after push_back, since growing the array may move its entries and leave
                // earlier pointers dangling.
                branch = &branches.back().get_object();
            }
            json::object entry{{"size_id", valueAt(*row, "target_id")},
                               {"price", valueAt(*row, "price")},
                               {"is_available", valueAt(*row, "is_available")}};
            // Branch scope sets the size for the branch as a whole; a row with any other scope is
            // filed under its channel value.
            if (textAt(*row, "scope") == QLatin1String("branch")) {
                (*branch)["sizes"].get_array().push_back(std::move(entry));
                continue;
            }
            json::array &channels = (*branch)["channels"].get_array();
            const json::value channel = valueAt(*row, "channel");
            json::object *slot = findIn(channels, "channel", channel);
            if (!slot) {
                channels.push_back(json::object{{"channel", channel}, {"sizes", json::array()}});
                slot = &channels.back().get_object();
            }
            (*slot)["sizes"].get_array().push_back(std::move(entry));
        }
        out["availability"]
            = json::object{{"org_active", valueAt(item, "is_active")}, {"branches", branches}};
        out["options"] = json::array();
        out["recipe_steps"] = json::array();
        json::array sizeViews;
        for (const MockRow &size : itemSizes) {
            const MockRows lines = m_data.linesOf(textAt(*size, "id"));
            const CatalogCost cost = m_data.costOf(lines);
            json::array recipe;
            for (const MockRow &l : lines)
                recipe.push_back(line(*l));
            json::object view;
            view["id"] = valueAt(*size, "id");
            view["label"] = valueAt(*size, "label");
            view["price"] = CatalogMenuData::priceOf(*size, item);
            view["is_active"] = valueAt(*size, "is_active");
            view["sort"] = sortOf(*size);
            view["base_id"] = valueAt(*size, "base_id");
            // A cost that costOf cannot give is sent as null, and cost_incomplete passes on its
            // missing flag, so a reader should look at both before trusting the figure.
            view["cost_piastres"] = cost.cost ? json::value(*cost.cost) : json::value(nullptr);
            view["cost_incomplete"] = cost.missing;
            view["recipe"] = std::move(recipe);
            sizeViews.push_back(std::move(view));
        }
        out["sizes"] = std::move(sizeViews);
        MockRows itemLinks = links().where(
            [&](const json::object &link) { return textAt(link, "menu_item_id") == id; });
        sortRowsStably(itemLinks,
                       [](const MockRow &a, const MockRow &b) { return sortOf(*a) < sortOf(*b); });
        json::array groupViews;
        MockTable &groups = m_db.table(QStringLiteral("modifier_groups"));
        for (const MockRow &link : itemLinks) {
            // Only a link whose group is gone is dropped. Groups without a legacy_addon_type stay
            // in this view, though allowedAddonIds passes over them.
            const MockRow group = groups.find(textAt(*link, "group_id"));
            if (!group)
                continue;
            // A value set on the link wins over the group's own. With max_selections 3 on the
            // group and max_override 1 on the link, max is 1 for this item, while another item
            // linked to the same group without an override still gets 3.
            auto either = [&](const char *own, const char *fallback) {
                return has(*link, own) ? link->at(own) : valueAt(*group, fallback);
            };
            // The same rule as in allowedAddonIds, but options left out of the list are still
            // shown here, with included set to false, so that an editor can offer them.
            const bool all = !has(*link, "included_option_ids");
            const QStringList included = textsAt(*link, "included_option_ids");
            json::array options;
            for (const json::value &value : optionsOf(*group)) {
                if (!value.is_object())
                    continue;
                const json::object &option = value.get_object();
                const QString optionId = textAt(option, "id");
                json::array recipeLines;
                if (const json::value *r = option.if_contains("recipe"); r && r->is_array())
                    recipeLines = r->get_array();
                const CatalogCost cost = m_data.costOf(recipeLines);
                json::array recipe;
                // The id is seeded with the option's id and the line's index, so the third line of
                // option X uses "option-line:X:2". Entries that are not objects are skipped but
                // still use up an index. Reordering the lines therefore changes which line has
                // which id.
                for (std::size_t k = 0; k < recipeLines.size(); ++k) {
                    if (recipeLines[k].is_object())
                        recipe.push_back(line(recipeLines[k].get_object(),
                                              mockUuid(QStringLiteral("option-line:") + optionId
                                                       + QLatin1Char(':') + QString::number(k))));
                }
                json::object o;
                o["id"] = valueAt(option, "id");
                o["name"] = valueAt(option, "name");
                o["price"] = valueAt(option, "price");
                o["is_active"] = valueAt(option, "is_active");
                o["is_default"] = boolAt(option, "is_default");
                o["included"] = all || included.contains(optionId);
                o["replaces_ingredient_id"] = valueAt(option, "replaces_ingredient_id");
                o["cost_piastres"] = cost.cost ? json::value(*cost.cost) : json::value(nullptr);
                o["cost_incomplete"] = cost.missing;
                o["recipe"] = std::move(recipe);
                options.push_back(std::move(o));
            }
            json::object g;
            g["attachment_id"] = valueAt(*link, "id");
            g["group_id"] = valueAt(*link, "group_id");
            g["name"] = valueAt(*group, "name");
            g["name_translations"] = valueAt(*group, "name_translations");
            g["legacy_addon_type"] = valueAt(*group, "legacy_addon_type");
            g["selection_type"] = valueAt(*group, "selection_type");
            g["is_required"] = either("is_required_override", "is_required");
            g["min"] = either("min_override", "min_selections");
            g["max"] = either("max_override", "max_selections");
            g["sort"] = sortOf(*link);
            g["options"] = std::move(options);
            groupViews.push_back(std::move(g));
        }
        out["modifier_groups"] = std::move(groupViews);
        return out;
    }

    // Copies the item row, its sizes, their own recipe lines and price overrides, and its group
    // links, giving each copied row a new id and pointing it at the copy. The answer is the studio
    // view of the new item.
    MockResponse duplicate(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        json::object &item = liveRow(items(), request.param(QStringLiteral("id")), kItemMissing);
        request.requireSameOrg(optTextAt(item, "org_id"));
        // Kept as text so that nothing has to read the item reference once the copy has been
        // inserted into the same table.
        const QString sourceId = textAt(item, "id");
        json::object copy = menuItem(item);
        const QString copyId = m_db.newId(QStringLiteral("menu_items"));
        copy["id"] = jsonString(copyId);
        copy["name"] = jsonString(textAt(item, "name") + QStringLiteral(" (Copy)"));
        // Each translated name is marked in its own language, or an Arabic page shows the copy
        // under its source's name.
        if (json::value *names = copy.if_contains("name_translations"); names && names->is_object())
            for (auto &entry : names->get_object()) {
                // Empty or non-string entries stay as they are; marking them would give a copy
                // whose translated name is nothing but the mark.
                if (!entry.value().is_string() || entry.value().get_string().empty())
                    continue;
                const QString mark = entry.key() == "ar" ? QString::fromUtf8(" (نسخة)")
                                                         : QStringLiteral(" (Copy)");
                // This refers to the very string that is about to be replaced. The marked text is
                // built completely before the assignment, so the old name is still there when it
                // is read.
                const json::string &name = entry.value().get_string();
                entry.value()
                    = jsonString(QString::fromUtf8(name.data(), qsizetype(name.size())) + mark);
            }
        copy["created_at"] = now();
        copy["updated_at"] = now();
        items().insert(copy, false);
        // A separate list taken before the loop, because the loop inserts into the same table. The
        // copies' overrides must not be walked along with the originals.
        const MockRows sourceOverrides = overrides().rows();
        for (const MockRow &size : m_data.sizesOf(sourceId)) {
            const QString sizeId = textAt(*size, "id");
            // The whole row is copied, so label, price, sort and base_id carry over; only the two
            // ids are replaced.
            json::object sizeCopy = *size;
            const QString newSizeId = m_db.newId(QStringLiteral("item_sizes"));
            sizeCopy["id"] = jsonString(newSizeId);
            sizeCopy["menu_item_id"] = jsonString(copyId);
            sizes().insert(sizeCopy, false);
            for (const MockRow &l : m_data.linesOf(sizeId)) {
                const std::optional<QString> source = optTextAt(*l, "source");
                // Only the size's own lines are copied. Lines from another source are not written
                // here; the copied size keeps its base_id, and rebuildItem runs at the end with it
                // in place.
                if (source && *source != QLatin1String("own"))
                    continue;
                json::object lineCopy = *l;
                lineCopy["id"] = jsonString(m_db.newId(QStringLiteral("size_recipe_lines")));
                lineCopy["size_id"] = jsonString(newSizeId);
                lineCopy["menu_item_id"] = jsonString(copyId);
                m_db.table(QStringLiteral("size_recipe_lines")).insert(lineCopy, false);
            }
            for (const MockRow &row : sourceOverrides) {
                // Matched by the size's id alone, so both branch and channel overrides follow the
                // size to its copy.
                if (textAt(*row, "target_id") != sizeId)
                    continue;
                json::object overrideCopy = *row;
                overrideCopy["id"] = jsonString(m_db.newId(QStringLiteral("menu_price_overrides")));
                overrideCopy["target_id"] = jsonString(newSizeId);
                overrides().insert(overrideCopy, false);
            }
        }
        // Collected into its own list first, for the same reason as the overrides: the loop adds
        // rows to the table it was read from.
        const MockRows sourceLinks = links().where(
            [&](const json::object &link) { return textAt(link, "menu_item_id") == sourceId; });
        for (const MockRow &link : sourceLinks) {
            json::object linkCopy = *link;
            linkCopy["id"] = jsonString(m_db.newId(QStringLiteral("item_group_links")));
            linkCopy["menu_item_id"] = jsonString(copyId);
            links().insert(linkCopy, false);
        }
        // Has to come after the sizes, lines and links are stored and before studio reads them for
        // the answer.
        m_data.rebuildItem(copyId);
        return MockResponse::created(studio(*items().find(copyId)));
    }

    // Checks that an image with content was sent and records a processing job for the item. The
    // bytes themselves are not kept; the picture's address is later made from the job's id.
    MockResponse upload(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const MockRow item = items().find(request.param(QStringLiteral("menu_item_id")));
        if (!item || !isLive(*item))
            request.notFound(kItemMissing);
        // The platform persona may upload for any organisation. Others must belong to the item's
        // own, and are refused with this route's own message, which is why requireSameOrg is not
        // used.
        if (request.persona() != Persona::Platform
            && personaOrgId(request.persona()) != optTextAt(*item, "org_id"))
            request.fail(
                MockResponse::forbidden(QStringLiteral("Menu item belongs to a different org")));
        const std::optional<api::ApiFilePart> image = request.file(QStringLiteral("image"));
        if (!image || image->bytes.isEmpty())
            request.badRequest(QStringLiteral("No image field found in upload"));
        json::object job;
        job["org_id"] = valueAt(*item, "org_id");
        job["item_id"] = valueAt(*item, "id");
        job["polls"] = 0;
        job["status"] = "processing";
        job["error"] = nullptr;
        // The job is given no id above, so the one insert assigned is read back from the stored
        // row; the client needs it for polling.
        const json::object &stored = m_db.table(QStringLiteral("asset_jobs")).insert(job);
        // The image_url sent here is still the item's current one, which may be null. It changes
        // only when pollJob finishes the job.
        return MockResponse::ok(json::object{{"image_url", valueAt(*item, "image_url")},
                                             {"asset_job_id", stored.at("id")},
                                             {"status", "processing"}});
    }

    // For job J and variant tile the result is kAssetBase followed by J/tile.webp. pollJob stores
    // the same form on the item, so the item's picture and the job's records agree.
    static QString variantUrl(const QString &job, const char *variant)
    {
        return kAssetBase + job + QLatin1Char('/') + QLatin1String(variant)
               + QStringLiteral(".webp");
    }

    // Describes one variant without any real file behind it: byte count and dimensions are the
    // same constants for whichever variant is asked for. The group_id is seeded with the job's id
    // alone, so the variants of one job share it, while id and hash also take in the variant's
    // name.
    static json::object variantRecord(const json::object &job, const char *variant)
    {
        const QString id = textAt(job, "id");
        const QString name = QLatin1String(variant);
        json::object out;
        out["id"] = jsonString(mockUuid(QStringLiteral("asset:") + id + QLatin1Char(':') + name));
        out["group_id"] = jsonString(mockUuid(QStringLiteral("asset-group:") + id));
        out["org_id"] = valueAt(job, "org_id");
        out["kind"] = "image";
        out["variant"] = jsonString(name);
        out["url"] = jsonString(variantUrl(id, variant));
        out["content_type"] = "image/webp";
        out["ext"] = "webp";
        out["bytes"] = 24000;
        // Only an identifier with its dashes removed, not a digest of the picture, so equal
        // uploads in two jobs are not given a matching hash on purpose.
        out["hash"]
            = jsonString(mockUuid(QStringLiteral("asset-hash:") + id + QLatin1Char(':') + name)
                             .remove(QLatin1Char('-')));
        out["has_alpha"] = false;
        out["width"] = 512;
        out["height"] = 512;
        return out;
    }

    // Time is simulated by counting polls. The first one raises polls from 0 to 1 and still
    // answers processing; the second raises it to 2 and settles the job as done or failed. After
    // that the count stands still and the item is not written again, so a picture changed later is
    // not overwritten by further polling.
    MockResponse pollJob(const MockRequest &request)
    {
        const MockRow job
            = m_db.table(QStringLiteral("asset_jobs")).find(request.param(QStringLiteral("id")));
        if (!job)
            request.notFound(QStringLiteral("Job not found"));
        request.requireSameOrg(optTextAt(*job, "org_id"));
        if (textAt(*job, "status") == QLatin1String("processing")) {
            const qint64 polls = intAt(*job, "polls") + 1;
            (*job)["polls"] = polls;
            if (polls > 1) {
                // A job row that carries a fail text ends as failed with that text as its error,
                // and the item keeps its old picture.
                if (const std::optional<QString> fail = optTextAt(*job, "fail")) {
                    (*job)["status"] = "failed";
                    (*job)["error"] = jsonString(*fail);
                } else {
                    const QString url = variantUrl(textAt(*job, "id"), "tile");
                    (*job)["status"] = "done";
                    // The job completes even if the item row can no longer be found; only the
                    // write to the item is left out.
                    if (const MockRow item = items().find(textAt(*job, "item_id")))
                        (*item)["image_url"] = jsonString(url);
                    (*job)["url"] = jsonString(url);
                }
            }
            m_db.table(QStringLiteral("asset_jobs")).changed();
            items().changed();
        }
        // Stays null while the job is processing or when it has failed. For a finished job it is
        // rebuilt from the job row on each request instead of being stored.
        json::value result = nullptr;
        if (textAt(*job, "status") == QLatin1String("done")) {
            result = json::object{{"full", variantRecord(*job, "full")},
                                  {"pos", variantRecord(*job, "pos")},
                                  {"variants", json::array{variantRecord(*job, "tile"),
                                                           variantRecord(*job, "full")}}};
        }
        return MockResponse::ok(json::object{{"id", valueAt(*job, "id")},
                                             {"status", valueAt(*job, "status")},
                                             {"error", valueAt(*job, "error")},
                                             {"result", result}});
    }

private:
    MockDb &m_db;
    // Has to be declared before m_data, which is built from the object it points to; members are
    // initialised in the order of declaration, whatever the initialiser list says.
    std::shared_ptr<CatalogPort> m_rules;
    CatalogMenuData m_data;
};

} // namespace

void registerItemsMocks(const MockRoutes &server, MockDb &db, std::shared_ptr<CatalogPort> rules)
{
    // The handlers own the backend jointly, so it lives as long as any of them is registered. It
    // holds the database by reference only, so the database must outlive the handlers.
    auto backend = std::make_shared<ItemsBackend>(db, std::move(rules));
    auto route = [&server, backend](std::string_view operation,
                                    MockResponse (ItemsBackend::*handler)(const MockRequest &)) {
        // Backend and handler are captured by value because the callback is called long after this
        // function has returned; server is used by reference only during registration.
        server.onOperation(operation, [backend, handler](const MockRequest &request) {
            return ((*backend).*handler)(request);
        });
    };
    route("get_menu_item", &ItemsBackend::readItem);
    route("create_menu_item", &ItemsBackend::createItem);
    route("update_menu_item", &ItemsBackend::updateItem);
    route("delete_menu_item", &ItemsBackend::deleteItem);
    route("duplicate_item", &ItemsBackend::duplicate);
    route("upload_menu_item_image", &ItemsBackend::upload);
    route("get_job", &ItemsBackend::pollJob);
}

} // namespace velto::mock::menu
