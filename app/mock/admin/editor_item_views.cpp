// How the onboarding's item editor reads an item back: its sizes (every item keeps at least one,
// where its price lives), the studio view of its active sizes with their recipes and costs, and
// the full view with every size, its recipe rows and the add-ons it allows.
#include "mock/admin/editor_backend.h"

#include <algorithm>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

const QString kSizeRows = QStringLiteral("item_sizes");
// The label of the size an item gets when it has none. fullOf() leaves it out of "sizes" but keeps
// it in "all_sizes", so both functions have to use the same text.
constexpr std::string_view kOneSize = "one_size";

json::object sizeJson(const json::object &item, const json::object &size)
{
    return json::object{{"id", mockValueOrNull(size, "id")},
                        {"menu_item_id", mockValueOrNull(item, "id")},
                        {"label", mockValueOrNull(size, "label")},
                        {"price_override", mockValueOrNull(size, "price_override")},
                        {"is_active", mockValueOrNull(size, "is_active")}};
}

// One flat list over the given sizes: a row per recipe line, carrying its size's label. Two sizes
// with three lines each give six rows, in the order of the sizes passed in.
json::array recipeRows(const EditorMenuBackend &backend, const MockRows &sizes)
{
    MockTable &ingredients = backend.table(QStringLiteral("org_ingredients"));
    MockTable &lines = backend.table(QStringLiteral("size_recipe_lines"));
    json::array rows;
    for (const MockRow &size : sizes) {
        const QString sizeId = mockField(*size, "id");
        for (const MockRow &line : lines.where([&sizeId](const json::object &row) {
                 return mockField(row, "size_id") == sizeId;
             })) {
            const json::value ingredientId = mockValueOrNull(*line, "ingredient_id");
            const QString id = mockValueText(ingredientId);
            // The ingredient may be gone while its line remains. The row is still written then,
            // with an empty name and the category "general", and keeps the line's own unit and
            // quantity.
            const MockRow ingredient = ingredients.find(id);
            const double used = EditorMenuBackend::quantityOf(line->if_contains("quantity"));
            const QString slug = ingredient ? mockField(*ingredient, "category_slug") : QString();
            rows.push_back(json::object{
                {"size_label", mockValueOrNull(*size, "label")},
                {"org_ingredient_id", ingredientId},
                {"ingredient_name",
                 jsonString(ingredient ? mockField(*ingredient, "name") : QString())},
                {"ingredient_unit", mockValueOrNull(*line, "unit")},
                {"quantity_used", used},
                {"usable_quantity",
                 backend.rules().usableQty(used, backend.ingredientNumber(id, "yield_pct"))},
                {"category", slug.isEmpty() ? json::value("general") : jsonString(slug)}});
        }
    }
    return rows;
}

// Compares whole JSON values, type included: the text "7" does not match the number 7. Ids have to
// be sent in the form they are stored in.
bool includes(const json::array &ids, const json::value &id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// Not a pure read: an item without sizes gets one stored on the first call. The const on the
// backend does not prevent this, since table() still hands out a table that can be written.
// Callers can therefore count on at least one size, though not on an active one.
MockRows sizesOf(const EditorMenuBackend &backend, const json::object &item)
{
    const QString itemId = mockField(item, "id");
    MockTable &table = backend.table(kSizeRows);
    MockRows sizes = table.where(
        [&itemId](const json::object &row) { return mockField(row, "menu_item_id") == itemId; });
    if (sizes.empty()) {
        // The item's base price moves into its first size: a base_price of 4500 becomes a
        // "one_size" row with a price_override of 4500.
        json::object size{{"menu_item_id", jsonString(itemId)},
                          {"label", kOneSize},
                          {"price_override", mockValueOrNull(item, "base_price")},
                          {"is_active", true},
                          {"sort", 0}};
        (void)table.insert(std::move(size), false);
        // Read again to get the stored row's handle. A single row needs no sorting.
        return table.where([&itemId](const json::object &row) {
            return mockField(row, "menu_item_id") == itemId;
        });
    }
    // A size without a sort counts as 0, so sorts of 2, none and 1 come out as none, 1, 2. Equal
    // values keep their table order.
    std::stable_sort(sizes.begin(), sizes.end(), [](const MockRow &a, const MockRow &b) {
        return mockNumber(*a, "sort").value_or(0.0) < mockNumber(*b, "sort").value_or(0.0);
    });
    return sizes;
}

// Follows the item's links to their groups and collects the ids of the options embedded there.
// Inactive groups and options are not filtered out. Nothing removes repeats here; putAttachments()
// keeps a group from being linked twice.
json::array allowedAddonIds(const EditorMenuBackend &backend, const json::object &item)
{
    const QString itemId = mockField(item, "id");
    MockTable &groups = backend.table(QStringLiteral("modifier_groups"));
    json::array ids;
    for (const MockRow &link : backend.table(QStringLiteral("item_group_links"))
                                   .where([&itemId](const json::object &row) {
                                       return mockField(row, "menu_item_id") == itemId;
                                   })) {
        const MockRow group = groups.find(mockValueText(mockValueOrNull(*link, "group_id")));
        // A group without an add-on type does not count as add-ons, and a link whose group is gone
        // is passed over.
        if (!group || mockUnset(*group, "legacy_addon_type"))
            continue;
        const json::value *included = link->if_contains("included_option_ids");
        for (const json::value &option : EditorMenuBackend::options(*group)) {
            const json::object *object = option.if_object();
            if (!object)
                continue;
            const json::value id = mockValueOrNull(*object, "id");
            // Without an array the link allows all the group's options; an empty array allows
            // none. For options a, b and c, null gives a, b, c, while [b] gives b and [] gives
            // nothing.
            if (!included || !included->is_array() || includes(included->get_array(), id))
                ids.push_back(id);
        }
    }
    return ids;
}

// Built afresh from the stored rows on each call, so the handlers that change sizes or links call
// it last and answer with the new revision and prices.
json::object studioOf(const EditorMenuBackend &backend, const json::object &item)
{
    json::object view;
    for (const std::string_view key : {"id", "org_id", "category_id", "name"})
        view[key] = mockValueOrNull(item, key);
    view["name_translations"] = bodyOr(item, "name_translations", json::object{});
    for (const std::string_view key : {"description", "image_url", "is_active"})
        view[key] = mockValueOrNull(item, key);
    view["availability"] = json::object{{"branches", json::array{}},
                                        {"org_active", mockValueOrNull(item, "is_active")}};
    view["catalog_revision"] = backend.revision();
    view["modifier_groups"] = json::array{};
    view["options"] = json::array{};
    view["recipe_steps"] = json::array{};
    json::array sizes;
    for (const MockRow &size : sizesOf(backend, item)) {
        if (!mockTrue(*size, "is_active"))
            continue;
        json::object out{{"id", mockValueOrNull(*size, "id")},
                         {"label", mockValueOrNull(*size, "label")},
                         {"price", mockValueOrNull(*size, "price_override")},
                         {"sort", bodyOr(*size, "sort", 0)},
                         {"is_active", true}};
        json::object recipe = recipeOutOf(backend, mockField(*size, "id"));
        // Moved out of the temporary recipe by key. A key it lacks would come out as null, because
        // operator[] creates the missing entry.
        for (const std::string_view key : {"recipe", "cost_piastres", "cost_incomplete"})
            out[key] = std::move(recipe[key]);
        sizes.push_back(std::move(out));
    }
    view["sizes"] = std::move(sizes);
    return view;
}

// Starts from a copy of the whole item row and lays the editor's fields over it, leaving the
// stored row alone. For a new item priced 4500, "sizes" is empty and "all_sizes" holds the one
// "one_size" entry at 4500.
json::object fullOf(const EditorMenuBackend &backend, const json::object &item)
{
    const MockRows all = sizesOf(backend, item);
    json::object view = item;
    json::array named;
    json::array every;
    for (const MockRow &size : all) {
        if (mockTextView(*size, "label") != kOneSize)
            named.push_back(sizeJson(item, *size));
        every.push_back(sizeJson(item, *size));
    }
    view["sizes"] = std::move(named);
    view["all_sizes"] = std::move(every);
    view["addon_slots"] = json::array{};
    view["optional_fields"] = json::array{};
    // Takes all sizes, so the recipes of inactive ones and of "one_size" are listed too.
    view["recipes"] = recipeRows(backend, all);
    view["recipe_steps"] = json::array{};
    view["allowed_addon_ids"] = allowedAddonIds(backend, item);
    return view;
}

} // namespace velto::mock::admin
