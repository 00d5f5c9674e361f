/*
 * Looks up rows in the shared mock tables for the editor handlers and turns a failed lookup into a
 * thrown MockHttpError, so a handler that gets a reference back can use it without a check. The
 * references and pointers lead into the stored rows, and writing through them changes the table,
 * while the options and objectOf helpers hand out copies. A handler is a plain function: answerOn
 * binds it to the backend, and registerIfFree puts it on the server unless the route is taken.
 */
#include "mock/admin/editor_backend.h"

#include "mock/response.h"

#include <algorithm>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// Being noreturn lets callers that must return a reference, such as option, end on this call
// without a return statement.
[[noreturn]] void refuse(MockResponse response)
{
    throw MockHttpError(std::move(response));
}

double numberOr0(const json::object &row, std::string_view key)
{
    return mockNumber(row, key).value_or(0.0);
}

} // namespace

json::object &EditorMenuBackend::item(const QString &id) const
{
    const MockRow row = table(QStringLiteral("menu_items")).find(id);
    // A soft-deleted item gets the same 404 as an unknown id.
    if (!row || !mockUnset(*row, "deleted_at"))
        refuse(MockResponse::notFound(QStringLiteral("Menu item not found")));
    return *row;
}

json::object &EditorMenuBackend::group(const QString &id) const
{
    const MockRow row = table(QStringLiteral("modifier_groups")).find(id);
    if (!row)
        refuse(MockResponse::notFound(QStringLiteral("Modifier group not found")));
    return *row;
}

// The second pointer leads into the group's own options array. It goes stale once that array is
// replaced, as sortOptions does, so finish with the option before sorting its group.
std::pair<json::object *, json::object *> EditorMenuBackend::option(const QString &id) const
{
    const std::string wanted = id.toStdString();
    for (const MockRow &group : table(QStringLiteral("modifier_groups")).rows()) {
        json::array *list = group->contains("options") ? group->at("options").if_array() : nullptr;
        if (!list)
            continue;
        // Taken by reference, since a copy would leave the returned pointer dangling.
        for (json::value &entry : *list) {
            json::object *object = entry.if_object();
            if (object && mockTextView(*object, "id") == wanted)
                return {group.get(), object};
        }
    }
    refuse(MockResponse::notFound(QStringLiteral("Modifier option not found")));
}

void EditorMenuBackend::checkIngredient(const QString &orgId, const QString &ingredientId) const
{
    const MockRow row = table(QStringLiteral("org_ingredients")).find(ingredientId);
    // Unknown, foreign and deleted ingredients share one message, so the answer does not tell them
    // apart.
    if (!row || mockField(*row, "org_id") != orgId || !mockUnset(*row, "deleted_at"))
        bad(QStringLiteral("Ingredient not found in this organization's catalog"));
}

// Although const, this can insert a row into the shared table.
json::object &EditorMenuBackend::generalCategory(const QString &orgId) const
{
    MockTable &categories = table(QStringLiteral("ingredient_categories"));
    // Matched by slug and not by name, so a renamed category is still found and no second one is
    // made.
    if (const MockRow row = categories.firstWhere([&orgId](const json::object &row) {
            return mockField(row, "org_id") == orgId && mockTextView(row, "slug") == "general";
        }))
        return *row;
    json::object general;
    general["org_id"] = jsonString(orgId);
    general["name"] = "General";
    general["slug"] = "general";
    general["sort_order"] = 0;
    general["is_packaging"] = false;
    general["ingredient_count"] = 0;
    return categories.insert(std::move(general));
}

std::optional<double> EditorMenuBackend::ingredientNumber(const QString &ingredientId,
                                                          std::string_view field) const
{
    const MockRow row = table(QStringLiteral("org_ingredients")).find(ingredientId);
    return row ? mockNumber(*row, field) : std::nullopt;
}

json::array EditorMenuBackend::options(const json::object &group)
{
    const json::value *list = group.if_contains("options");
    // Returns a copy: a change to it has to be written back to the group, as sortOptions does.
    return list && list->is_array() ? list->get_array() : json::array{};
}

void EditorMenuBackend::sortOptions(json::object &group)
{
    json::array list = options(group);
    std::stable_sort(list.begin(), list.end(), [](const json::value &a, const json::value &b) {
        // An entry that is no object compares as an empty one, with sort 0 and no name. It is
        // static so that the references below have something lasting to bind to.
        static const json::object none;
        const json::object &left = a.is_object() ? a.get_object() : none;
        const json::object &right = b.is_object() ? b.get_object() : none;
        return beforeByOrderThenName(left, right, "sort");
    });
    group["options"] = std::move(list);
}

double EditorMenuBackend::quantityOf(const json::value *value)
{
    if (value && value->is_number())
        return value->to_number<double>();
    // The text this backend wrote a size recipe line's quantity as, not typed text.
    return value && value->is_string() ? mockTextOf(value).toDouble() : 0.0;
}

void EditorMenuBackend::bad(const QString &message)
{
    refuse(MockResponse::badRequest(message));
}

MockHandler answerOn(const std::shared_ptr<EditorMenuBackend> &backend, EditorHandler handler)
{
    // The lambda copies the shared pointer, so the backend lives as long as any handler bound to
    // it.
    return [backend, handler](const MockRequest &request) { return handler(*backend, request); };
}

void registerIfFree(MockServer &server, const QString &method, const QString &pathTemplate,
                    MockHandler handler)
{
    // The check runs once, at registration, so areas that should win their routes have to register
    // before this call.
    if (!server.handles(method, pathTemplate))
        server.on(method, pathTemplate, std::move(handler), MockRole::Fallback);
}

json::value bodyOr(const json::object &body, std::string_view key, json::value fallback)
{
    const json::value *value = body.if_contains(key);
    // Only a missing key or null gives the fallback; an explicit false, 0 or empty text is kept.
    return value && !value->is_null() ? *value : fallback;
}

QString requiredQueryOrg(const MockRequest &request)
{
    const std::optional<QString> org = request.q(QStringLiteral("org_id"));
    if (!org)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `org_id`"));
    request.requireSameOrg(org);
    return *org;
}

json::object objectOf(const json::object &body, std::string_view key)
{
    const json::value *value = body.if_contains(key);
    // A value of another type, such as a list or text, also counts as none.
    return value && value->is_object() ? value->get_object() : json::object{};
}

bool beforeByOrderThenName(const json::object &a, const json::object &b, std::string_view key)
{
    const double left = numberOr0(a, key);
    const double right = numberOr0(b, key);
    // For example, rows with 2, no value and 1 come out as no value (0), 1, 2.
    if (left != right)
        return left < right;
    return compareJson(a.if_contains("name"), b.if_contains("name")) < 0;
}

} // namespace velto::mock::admin
