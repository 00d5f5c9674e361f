// The onboarding's modifier groups, their options and the add-on items they stand for, when no
// other area answers them. Options are embedded in their group's row.
#include "mock/admin/editor_backend.h"
#include "mock/admin/onboarding_mock.h"

#include "mock/response.h"

#include <algorithm>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

const QString kGroups = QStringLiteral("modifier_groups");

// Built on mockUnset(), for fields where an unset value means "use the default" or "leave as it
// is". A field whose explicit null has to reach the row is tested with if_contains() instead, as
// max_selections is in patchGroup().
bool given(const json::object &body, std::string_view key)
{
    return !mockUnset(body, key);
}

// The query's organisation: optional, a missing one passing only for the platform persona.
std::optional<QString> queryOrg(const MockRequest &request)
{
    const std::optional<QString> org = request.q(QStringLiteral("org_id"));
    // Checked before the value is handed back, so the list handlers can filter by it without a
    // check of their own.
    request.requireSameOrg(org);
    return org;
}

MockResponse listGroups(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.read");
    const std::optional<QString> org = queryOrg(request);
    const bool inactive = request.qBool(QStringLiteral("include_inactive")).value_or(false);
    // A missing organisation lifts the first condition and lists the groups of all organisations.
    // Inactive groups stay hidden unless include_inactive is sent as true.
    MockRows rows = backend.table(kGroups).where([&](const json::object &row) {
        return (!org || mockField(row, "org_id") == *org)
               && (inactive || mockTrue(row, "is_active"));
    });
    // The rows are handles in a list of their own, so sorting them leaves the table's order alone.
    // Being stable, the sort keeps table order for groups that compare equal.
    std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
        return beforeByOrderThenName(*a, *b, "sort");
    });
    return MockResponse::ok(jsonArrayOf(rows));
}

// Validates the whole body before the row is built, so a refused request stores nothing. The
// organisation comes from the caller; an org_id in the body is not read. The code after each bad()
// relies on it not returning: name, for one, is dereferenced further down without another check.
json::object createGroup(EditorMenuBackend &backend, const MockRequest &request, const QString &org)
{
    const json::object &body = request.json();
    const json::value *name = body.if_contains("name");
    if (!name || !name->is_string())
        EditorMenuBackend::bad(QStringLiteral("Json deserialize error: missing field `name`"));
    // Required even for a swapping group, whose stored value is forced to 'single' below: a body
    // with 'swaps' and 'multi' passes this check and is stored as 'single', while 'swaps' without
    // a selection type is refused.
    const QString selection = mockTextOf(body.if_contains("selection_type"));
    if (selection != u"single" && selection != u"multi")
        EditorMenuBackend::bad(QStringLiteral("selection_type must be 'single' or 'multi'"));
    const QString effect
        = given(body, "effect") ? mockTextOf(body.if_contains("effect")) : QStringLiteral("adds");
    if (effect != u"none" && effect != u"adds" && effect != u"swaps")
        EditorMenuBackend::bad(QStringLiteral("effect must be 'none', 'adds' or 'swaps'"));
    // The effect and the swap category go together: 'swaps' without a category is refused, and so
    // is a category with 'none' or 'adds'. Past these two checks, swaps and hasSwapCategory are
    // equal, which is why the later code can read swap_category_id whenever swaps is true.
    const bool swaps = effect == u"swaps";
    const bool hasSwapCategory = given(body, "swap_category_id");
    if (swaps && !hasSwapCategory)
        EditorMenuBackend::bad(QStringLiteral("effect 'swaps' needs swap_category_id"));
    if (!swaps && hasSwapCategory)
        EditorMenuBackend::bad(
            QStringLiteral("swap_category_id is only valid with effect 'swaps'"));
    QString slug;
    if (hasSwapCategory) {
        // The category has to exist and belong to the group's own organisation. Its slug is copied
        // into the group, where it also decides the add-on type, so a later change to the
        // category's slug does not reach groups already made.
        const MockRow category = backend.table(QStringLiteral("ingredient_categories"))
                                     .find(mockValueText(body.at("swap_category_id")));
        if (!category || mockField(*category, "org_id") != org)
            EditorMenuBackend::bad(QStringLiteral("Swap category not found in this organization"));
        slug = mockField(*category, "slug");
    }
    const qint64 min = mockIntOf(body.if_contains("min_selections"));
    json::object row;
    row["org_id"] = jsonString(org);
    row["name"] = *name;
    row["name_translations"] = bodyOr(body, "name_translations", json::object{});
    row["selection_type"] = swaps ? "single" : jsonString(selection);
    // A swap replaces one thing with one other, so the range is held to 0 or 1 picks: a minimum of
    // 3 is stored as 1, and -2 as 0. Other effects keep the minimum as sent.
    row["min_selections"] = swaps ? std::clamp<qint64>(min, 0, 1) : min;
    // With 'adds', a sent maximum of 3 is stored as 3 and an unset one as null. With 'swaps' the
    // result is 1 whatever was sent.
    row["max_selections"] = swaps ? json::value(1)
                            : given(body, "max_selections")
                                ? json::value(mockIntOf(body.if_contains("max_selections")))
                                : json::value(nullptr);
    row["is_required"] = bodyOr(body, "is_required", false);
    row["sort"] = mockIntOf(body.if_contains("sort"));
    row["is_active"] = true;
    // For a swap the type follows from the category and the body's own value is ignored: "milk"
    // gives "milk_type", "coffee_bean" gives "coffee_type", any other slug gives "extra". Other
    // groups take the body's value when it is text, else null, and allowedAddonIds() passes over
    // groups where it is unset.
    if (swaps)
        row["legacy_addon_type"] = slug == u"milk"          ? "milk_type"
                                   : slug == u"coffee_bean" ? "coffee_type"
                                                            : "extra";
    else
        row["legacy_addon_type"]
            = body.contains("legacy_addon_type") && body.at("legacy_addon_type").is_string()
                  ? body.at("legacy_addon_type")
                  : json::value(nullptr);
    row["effect"] = jsonString(effect);
    row["swap_category_id"] = swaps ? body.at("swap_category_id") : json::value(nullptr);
    row["swap_category_slug"] = swaps ? json::value(jsonString(slug)) : json::value(nullptr);
    row["is_item_options"] = false;
    row["options"] = json::array{};
    return backend.table(kGroups).insert(std::move(row), false);
}

MockResponse postGroup(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    // Taken from the request's own scope, since a group cannot be stored without an owner. An
    // empty one is refused here, before the body is looked at.
    const QString org = request.orgId();
    if (org.isEmpty())
        request.fail(
            MockResponse::forbidden(QStringLiteral("A super admin must scope this to an org")));
    return MockResponse::created(createGroup(backend, request, org));
}

MockResponse patchGroup(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    json::object &group = backend.group(request.param(QStringLiteral("gid")));
    request.requireSameOrg(mockField(group, "org_id"));
    const json::object &body = request.json();
    // The effect, the swap category and the add-on type stay as the group was made.
    for (const std::string_view key : {"name", "name_translations", "selection_type",
                                       "min_selections", "is_required", "sort", "is_active"})
        if (given(body, key))
            group[key] = body.at(key);
    // Tested by presence alone, so a null sent here is stored and clears the maximum. Leaving the
    // key out keeps the old one.
    if (const json::value *max = body.if_contains("max_selections"))
        group["max_selections"] = *max;
    backend.table(kGroups).changed();
    return MockResponse::ok(group);
}

// The replaced ingredient when the body names one; refused when it is not the organisation's.
void checkReplaced(EditorMenuBackend &backend, const json::object &body, const QString &org)
{
    if (given(body, "replaces_ingredient_id"))
        backend.checkIngredient(org, mockValueText(body.at("replaces_ingredient_id")));
}

MockResponse postOption(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    // A reference into the stored row: the option is written straight into its group, and
    // changed() at the end tells the table about an edit it did not make itself.
    json::object &group = backend.group(request.param(QStringLiteral("gid")));
    const QString org = mockField(group, "org_id");
    request.requireSameOrg(org);
    const json::object &body = request.json();
    const json::value *name = body.if_contains("name");
    if (!name || !name->is_string())
        EditorMenuBackend::bad(QStringLiteral("Json deserialize error: missing field `name`"));
    const json::value *price = body.if_contains("price");
    if (!price || !price->is_number())
        EditorMenuBackend::bad(QStringLiteral("Json deserialize error: missing field `price`"));
    checkReplaced(backend, body, org);
    json::object option;
    // Options live inside their group's row and do not pass through a table insert, so their id is
    // drawn here.
    option["id"] = jsonString(backend.db().newId(QStringLiteral("modifier_options")));
    option["name"] = *name;
    option["name_translations"] = bodyOr(body, "name_translations", json::object{});
    option["price"] = mockIntOf(price);
    option["is_default"] = bodyOr(body, "is_default", false);
    option["is_active"] = bodyOr(body, "is_active", true);
    // A new option always starts at 0: the body's sort is not read.
    option["sort"] = 0;
    option["replaces_ingredient_id"] = mockValueOrNull(body, "replaces_ingredient_id");
    option["recipe"] = json::array{};
    // Works on a copy of the list and puts it back whole. The option is copied in as well, which
    // leaves the local one intact for the answer after the group's list has been sorted.
    json::array options = EditorMenuBackend::options(group);
    options.push_back(option);
    group["options"] = std::move(options);
    EditorMenuBackend::sortOptions(group);
    backend.table(kGroups).changed();
    return MockResponse::created(option);
}

MockResponse patchOption(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.edit");
    const QString id = request.param(QStringLiteral("oid"));
    // Finds the option by its id alone, as the path does not name the group. The group comes with
    // it because the organisation to check is recorded there. Both are pointers into stored data,
    // and the option's holds good only until the list is sorted.
    auto [group, option] = backend.option(id);
    const QString org = mockField(*group, "org_id");
    request.requireSameOrg(org);
    const json::object &body = request.json();
    checkReplaced(backend, body, org);
    for (const std::string_view key :
         {"name", "name_translations", "is_default", "is_active", "price", "sort"})
        if (given(body, key))
            (*option)[key] = body.at(key);
    // A null passes checkReplaced() and is stored, which is how a replacement is taken off an
    // option. Leaving the key out keeps it.
    if (const json::value *replaced = body.if_contains("replaces_ingredient_id"))
        (*option)["replaces_ingredient_id"] = *replaced;
    EditorMenuBackend::sortOptions(*group);
    backend.table(kGroups).changed();
    // The sort moved the option: answer it from its new place.
    return MockResponse::ok(*backend.option(id).second);
}

MockResponse listAddonItems(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.items.read");
    const std::optional<QString> org = queryOrg(request);
    json::array out;
    // Without an organisation the answer holds the rows that belong to none, unlike listGroups(),
    // where a missing one drops the filter.
    for (json::object &row : addonItemRows(backend.db()))
        if (org ? mockField(row, "org_id") == *org : mockUnset(row, "org_id"))
            out.push_back(std::move(row));
    return MockResponse::ok(out);
}

} // namespace

void registerGroupFallbacks(MockServer &server, std::shared_ptr<EditorMenuBackend> backend)
{
    // Holds backend by reference, which is enough because it is called only while this function
    // runs. Keeping the lambda itself for later would leave it pointing at a parameter that is
    // gone.
    const auto answer = [&backend](EditorHandler handler) { return answerOn(backend, handler); };
    const QString post = QStringLiteral("POST");
    const QString patch = QStringLiteral("PATCH");
    registerIfFree(server, QStringLiteral("GET"), QStringLiteral("/addon-items"),
                   answer(listAddonItems));
    registerIfFree(server, QStringLiteral("GET"), QStringLiteral("/modifier-groups"),
                   answer(listGroups));
    registerIfFree(server, post, QStringLiteral("/modifier-groups"), answer(postGroup));
    registerIfFree(server, patch, QStringLiteral("/modifier-groups/{gid}"), answer(patchGroup));
    registerIfFree(server, post, QStringLiteral("/modifier-groups/{gid}/options"),
                   answer(postOption));
    registerIfFree(server, patch, QStringLiteral("/modifier-options/{oid}"), answer(patchOption));
}

} // namespace velto::mock::admin
