/*
 * Finds menu rows in the mock database for the editor's handlers and binds those handlers to the
 * server. Lookups such as item and group return references into the stored rows, so writing
 * through them changes the data, and they throw an error carrying the reply when the row is
 * missing. The registered handlers share one backend, which keeps a pointer to the database, so
 * the database must outlive them. A route list is built without handlers, filled in by the caller
 * and then registered.
 */
#include "mock/admin/menu_backend.h"

#include "mock/request.h"
#include "mock/response.h"
#include "mock/server.h"

#include <algorithm>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

QString menText(const json::value *value)
{
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

// Ids are compared as text, whatever JSON type a seed stored them with.
QString menIdOf(const json::object &row)
{
    const json::value *id = row.if_contains("id");
    if (!id)
        return {};
    // Integers may be held signed or unsigned, and both become plain digits, so a stored 7 matches
    // the requested "7".
    if (id->is_int64())
        return QString::number(id->get_int64());
    if (id->is_uint64())
        return QString::number(id->get_uint64());
    return menText(id);
}

// A sort that is missing or not a number counts as 0, so such an option stands level with those at
// 0.
double menSortOf(const json::value &option)
{
    const json::value *sort
        = option.is_object() ? option.get_object().if_contains("sort") : nullptr;
    if (sort && sort->is_number())
        return sort->to_number<double>();
    return 0;
}

const json::value *menNameOf(const json::value &option)
{
    return option.is_object() ? option.get_object().if_contains("name") : nullptr;
}

// Scans the rows with menIdOf, so that an id stored as a number is found by its text.
MockRow menFindById(MockTable &table, const QString &id)
{
    return table.firstWhere([&](const json::object &row) { return menIdOf(row) == id; });
}

} // namespace

MenuBackend::MenuBackend(MockDb &db)
    : m_db(&db)
{}

// The method is const, yet the returned row can be changed: const covers the backend's pointer,
// not the tables behind it.
json::object &MenuBackend::item(const QString &id) const
{
    const MockRow row = menFindById(m_db->table(QStringLiteral("menu_items")), id);
    if (!row || !mockUnset(*row, "deleted_at"))
        throw MockHttpError(MockResponse::notFound(QStringLiteral("Menu item not found")));
    return *row;
}

json::object &MenuBackend::group(const QString &id) const
{
    const MockRow row = menFindById(m_db->table(QStringLiteral("modifier_groups")), id);
    if (!row)
        throw MockHttpError(MockResponse::notFound(QStringLiteral("Modifier group not found")));
    return *row;
}

// Finds the option by its place on each call. The reference therefore goes wrong once the group's
// options are reordered or removed, for example by sortOptions. Its casts rely on the checks made
// in MenuBackend::option.
json::object &MenuBackend::OptionRef::option() const
{
    return (*group)["options"].as_array()[index].as_object();
}

// Goes through every group, since an option's id does not tell which one holds it. If an id occurs
// twice, the first in table order is returned.
MenuBackend::OptionRef MenuBackend::option(const QString &id) const
{
    for (const MockRow &group : m_db->table(QStringLiteral("modifier_groups")).rows()) {
        const json::value *options = group->if_contains("options");
        if (!options || !options->is_array())
            continue;
        const json::array &list = options->get_array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].is_object() && menIdOf(list[i].get_object()) == id)
                return OptionRef{group, i};
        }
    }
    throw MockHttpError(MockResponse::notFound(QStringLiteral("Modifier option not found")));
}

// Returns quietly when the ingredient is live and belongs to the organisation; otherwise it throws
// through menuBad.
void MenuBackend::checkIngredient(const QString &orgId, const QString &ingredientId) const
{
    const MockRow row = menFindById(m_db->table(QStringLiteral("org_ingredients")), ingredientId);
    if (!row || menText(row->if_contains("org_id")) != orgId || !mockUnset(*row, "deleted_at"))
        menuBad(QStringLiteral("Ingredient not found in this organization's catalog"));
}

// Creates the category on first use. The inserted row carries the organisation and slug searched
// for above, so the next call finds it and adds no second one.
json::object &MenuBackend::generalCategory(const QString &orgId) const
{
    MockTable &categories = m_db->table(QStringLiteral("ingredient_categories"));
    if (const MockRow found = categories.firstWhere([&](const json::object &row) {
            return menText(row.if_contains("org_id")) == orgId
                   && menText(row.if_contains("slug")) == QLatin1String("general");
        }))
        return *found;
    return categories.insert(json::object{{"org_id", jsonString(orgId)},
                                          {"name", "General"},
                                          {"slug", "general"},
                                          {"sort_order", 0},
                                          {"is_packaging", false},
                                          {"ingredient_count", 0}});
}

// A missing ingredient, a missing field and a value that is not a JSON number, such as the text
// "80", all give no value. Deletion is not checked.
std::optional<double> MenuBackend::ingredientNumber(const QString &ingredientId,
                                                    std::string_view field) const
{
    const MockRow row = menFindById(m_db->table(QStringLiteral("org_ingredients")), ingredientId);
    const json::value *value = row ? row->if_contains(field) : nullptr;
    if (!value || !value->is_number())
        return std::nullopt;
    return value->to_number<double>();
}

// Returns a copy, so changes to it reach the group only when assigned back, as sortOptions does. A
// group without an array gives an empty one.
json::array MenuBackend::options(const json::object &group)
{
    const json::value *options = group.if_contains("options");
    return options && options->is_array() ? options->get_array() : json::array();
}

void MenuBackend::sortOptions(json::object &group)
{
    json::array sorted = options(group);
    // Lower sort first, then name; options equal in both keep their order. One without a sort
    // counts as 0 and so comes before one at 1.
    std::stable_sort(sorted.begin(), sorted.end(), [](const json::value &a, const json::value &b) {
        const double sortA = menSortOf(a);
        const double sortB = menSortOf(b);
        if (sortA != sortB)
            return sortA < sortB;
        return compareJson(menNameOf(a), menNameOf(b)) < 0;
    });
    group["options"] = std::move(sorted);
}

void menuBad(const QString &message)
{
    throw MockHttpError(MockResponse::badRequest(message));
}

// Each call builds a new list, so a caller can set handlers on its own copy before passing it to
// registerEditorFallbacks.
std::vector<EditorFallback> editorFallbacks()
{
    // The handlers of these routes join the table as they are built; a route without one is left
    // to whichever area answers it.
    const auto route = [](std::string_view operation, std::string_view capability) {
        return EditorFallback{operation, capability, MenuHandler()};
    };
    return {
        route("create_payment_method", "payment_methods.create"),
        route("list_categories", "menu.categories.read"),
        route("create_category", "menu.categories.create"),
        route("list_menu_items", "menu.items.read"),
        route("get_menu_item", "menu.items.read"),
        route("create_menu_item", "menu.items.create"),
        route("update_menu_item", "menu.items.edit"),
        route("put_sizes", "menu.items.edit"),
        route("put_size_recipe", "menu.items.edit"),
        route("put_modifier_groups", "menu.items.edit"),
        route("upload_menu_item_image", "menu.items.edit"),
        route("list_addon_items", "menu.items.read"),
        route("list_groups", "menu.items.read"),
        route("create_group", "menu.items.edit"),
        route("patch_group", "menu.items.edit"),
        route("create_option", "menu.items.edit"),
        route("patch_option", "menu.items.edit"),
        route("put_option_recipe", "menu.items.edit"),
        route("list_catalog", "inventory.read"),
        route("list_ingredient_categories", "inventory.read"),
        route("create_catalog_item", "inventory.items.create"),
    };
}

// The returned backend is also held by each registered handler, so it lives on when the caller
// drops it.
std::shared_ptr<MenuBackend> registerEditorFallbacks(MockServer &server, MockDb &db,
                                                     const std::vector<EditorFallback> &routes)
{
    auto backend = std::make_shared<MenuBackend>(db);
    for (const EditorFallback &route : routes) {
        if (!route.handler)
            continue;
        server.onOperation(
            route.operation,
            [backend, capability = route.capability,
             handler = route.handler](const MockRequest &request) {
                // The capability is checked here for every route in the list, before the handler
                // runs and can touch a row.
                request.requireCap(capability);
                return handler(*backend, request);
            },
            MockRole::Fallback);
    }
    return backend;
}

} // namespace velto::mock::admin
