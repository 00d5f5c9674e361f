// The onboarding's first steps when no other area answers them: payment methods, menu categories
// and the ingredient catalogue with its categories.
#include "mock/admin/editor_backend.h"

#include "mock/response.h"

#include <algorithm>

namespace velto::mock::admin {

namespace json = boost::json;

namespace {

// Holds the menu's categories; the ingredients' categories are a separate table, named below.
const QString kCategories = QStringLiteral("categories");
const QString kIngredients = QStringLiteral("org_ingredients");
const QString kIngredientCategories = QStringLiteral("ingredient_categories");
const QString kPost = QStringLiteral("POST");
const QString kGet = QStringLiteral("GET");

// The body's `name` as text; refused like the service's decoder when it is not.
QString requiredName(const json::object &body)
{
    // Null or a number is refused with the same message as a missing name. Empty text passes, so a
    // caller that needs a non-empty name has to test that itself.
    const json::value *name = body.if_contains("name");
    if (!name || !name->is_string())
        EditorMenuBackend::bad(QStringLiteral("Json deserialize error: missing field `name`"));
    return mockTextOf(name);
}

// Serves both as a query filter and inside the clash and ordering scans, so a deleted row neither
// shows up in those lists nor holds a place there.
bool live(const json::object &row)
{
    return mockUnset(row, "deleted_at");
}

MockResponse createPaymentMethod(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("payment_methods.create");
    // The organisation comes from the caller and not from the body, so a body naming another one
    // has no effect.
    const QString org = request.orgId();
    if (org.isEmpty())
        request.fail(MockResponse::forbidden(QStringLiteral("No org id")));
    const json::object &body = request.json();
    const QString name = requiredName(body);
    MockTable &methods = backend.table(QStringLiteral("payment_methods"));
    // Names are compared exactly, case included. is_active is not looked at, so an inactive method
    // keeps its name taken.
    if (methods.firstWhere([&](const json::object &row) {
            return mockField(row, "org_id") == org && mockField(row, "name") == name;
        }))
        request.conflict(
            QStringLiteral("A payment method with this name already exists for the organization"));
    json::object row;
    row["org_id"] = jsonString(org);
    row["name"] = jsonString(name);
    // The translations and the three flags get a default when missing or null, while color and
    // icon are stored as null, so each created row has every key.
    row["label_translations"] = bodyOr(body, "label_translations", json::object{});
    row["color"] = mockValueOrNull(body, "color");
    row["icon"] = mockValueOrNull(body, "icon");
    row["is_cash"] = bodyOr(body, "is_cash", false);
    row["is_active"] = bodyOr(body, "is_active", true);
    row["visible_in_integrations"] = bodyOr(body, "visible_in_integrations", true);
    return MockResponse::created(methods.insert(std::move(row)));
}

MockResponse listCategories(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.categories.read");
    MockRowQuery query;
    query.filters["org_id"] = jsonString(requiredQueryOrg(request));
    query.where = live;
    MockRows rows = backend.table(kCategories).query(query);
    // Sorts the row handles of this answer only; the table keeps its own order. The stable sort
    // leaves rows with equal order and name as the query gave them.
    std::stable_sort(rows.begin(), rows.end(), [](const MockRow &a, const MockRow &b) {
        return beforeByOrderThenName(*a, *b, "display_order");
    });
    return MockResponse::ok(jsonArrayOf(rows));
}

MockResponse createCategory(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("menu.categories.create");
    const json::object &body = request.json();
    // A missing or null org_id becomes nullopt, and requireSameOrg decides whether the caller may
    // go on with that.
    const std::optional<QString> org = mockUnset(body, "org_id")
                                           ? std::nullopt
                                           : std::optional(mockValueText(body.at("org_id")));
    request.requireSameOrg(org);
    const QString name = requiredName(body);
    MockTable &categories = backend.table(kCategories);
    // Stays empty when the organisation has no live category, which differs from a highest order
    // of 0: the first gives the new category 0, the second gives it 1.
    std::optional<double> highest;
    categories.each([&](const json::object &row) {
        // Deleted categories are skipped, so the place of a deleted last category can be given out
        // again.
        if (mockField(row, "org_id") != org.value_or(QString()) || !live(row))
            return;
        const double order = mockNumber(row, "display_order").value_or(0.0);
        highest = highest ? std::max(*highest, order) : order;
    });
    json::object translations = objectOf(body, "name_translations");
    // The name wins over an "en" sent in the translations; other languages are kept. With name
    // "Drinks" and {"en": "Old", "fr": "Boissons"}, the row stores "Drinks" and "Boissons".
    translations["en"] = jsonString(name);
    json::object row;
    row["org_id"] = mockValueOrNull(body, "org_id");
    row["name"] = jsonString(name);
    row["name_translations"] = std::move(translations);
    row["image_url"] = mockValueOrNull(body, "image_url");
    row["is_active"] = true;
    // Places the category last: live orders 0, 1 and 4 give 5. The cast drops a fraction before
    // the 1 is added, so 2.5 gives 3.
    row["display_order"] = highest ? static_cast<std::int64_t>(*highest) + 1 : 0;
    row["deleted_at"] = nullptr;
    return MockResponse::created(categories.insert(std::move(row)));
}

MockResponse listCatalog(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("inventory.read");
    // Here the organisation is part of the path, unlike the menu categories, which take it from
    // the query.
    const QString org = request.param(QStringLiteral("org_id"));
    request.requireSameOrg(org);
    MockRowQuery query;
    query.filters["org_id"] = jsonString(org);
    query.where = live;
    query.sort = QStringLiteral("name");
    return MockResponse::ok(jsonArrayOf(backend.table(kIngredients).query(query)));
}

// Asks for the general category before querying, so the list holds at least that one even for a
// new organisation. This read can therefore insert a row.
MockResponse listIngredientCategories(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("inventory.read");
    const QString org = request.param(QStringLiteral("org_id"));
    request.requireSameOrg(org);
    (void)backend.generalCategory(org);
    MockRowQuery query;
    query.filters["org_id"] = jsonString(org);
    query.sort = QStringLiteral("sort_order");
    MockTable &ingredients = backend.table(kIngredients);
    json::array out;
    for (const MockRow &row : backend.table(kIngredientCategories).query(query)) {
        // The text is copied once per category and compared with every ingredient's category_id in
        // the scan below.
        const std::string id = std::string(mockTextView(*row, "id"));
        std::int64_t count = 0;
        ingredients.each([&](const json::object &ingredient) {
            count += mockTextView(ingredient, "category_id") == id ? 1 : 0;
        });
        // The count goes into a copy, so the stored row keeps the ingredient_count it was created
        // with. A general category stored with 0 and used by three ingredients is answered with 3.
        json::object category = *row;
        category["ingredient_count"] = count;
        out.push_back(std::move(category));
    }
    return MockResponse::ok(out);
}

// Refuses in a fixed order: unit, name, category, then a name clash. A body with several mistakes
// gets the message of the first one only.
MockResponse createIngredient(EditorMenuBackend &backend, const MockRequest &request)
{
    request.requireCap("inventory.items.create");
    const QString org = request.param(QStringLiteral("org_id"));
    request.requireSameOrg(org);
    const json::object &body = request.json();
    const QString unit = mockTextOf(body.if_contains("unit"));
    // Matched exactly, so "KG" or " g" is refused.
    static const QStringList kUnits{"g", "kg", "ml", "l", "pcs"};
    if (!body.contains("unit") || !body.at("unit").is_string() || !kUnits.contains(unit))
        EditorMenuBackend::bad(QStringLiteral("Unit must be one of: g, kg, ml, l, pcs"));
    // Trimmed before the clash test and the insert, so " Flour " is stored as "Flour" and clashes
    // with an existing "Flour". A name of spaces only counts as empty.
    const QString name = mockTextOf(body.if_contains("name")).trimmed();
    if (name.isEmpty())
        EditorMenuBackend::bad(QStringLiteral("name cannot be empty"));
    json::object category;
    // Without a category the ingredient goes to the general one, which is created here if needed.
    // That happens before the name check, so the category stays even when the name is then
    // refused.
    if (mockUnset(body, "category_id")) {
        category = backend.generalCategory(org);
    } else {
        const MockRow row
            = backend.table(kIngredientCategories).find(mockValueText(body.at("category_id")));
        // A category of another organisation is refused like an unknown id.
        if (!row || mockField(*row, "org_id") != org)
            EditorMenuBackend::bad(QStringLiteral("Category does not belong to this organization"));
        category = *row;
    }
    MockTable &ingredients = backend.table(kIngredients);
    // Only live ingredients of the same organisation clash, so a deleted ingredient's name can be
    // used again.
    if (ingredients.firstWhere([&](const json::object &row) {
            return mockField(row, "org_id") == org && live(row) && mockField(row, "name") == name;
        }))
        request.conflict(
            QStringLiteral("An ingredient with this name already exists in the catalog"));
    json::object row;
    row["org_id"] = jsonString(org);
    row["name"] = jsonString(name);
    // The category's name and slug are copied in beside its id; a later change to the category row
    // does not reach these copies by itself.
    row["category_id"] = mockValueOrNull(category, "id");
    row["category_name"] = mockValueOrNull(category, "name");
    row["category_slug"] = mockValueOrNull(category, "slug");
    row["unit"] = jsonString(unit);
    const std::optional<double> cost = mockNumber(body, "cost_per_unit");
    // The test is on the optional and not on the number, so a cost of 0 is stored as 0 and only a
    // missing cost becomes null.
    row["cost_per_unit"] = cost ? json::value(*cost) : json::value(nullptr);
    row["is_active"] = true;
    row["deleted_at"] = nullptr;
    return MockResponse::created(ingredients.insert(std::move(row)));
}

} // namespace

void registerCatalogueFallbacks(MockServer &server, std::shared_ptr<EditorMenuBackend> backend)
{
    // Capturing by reference is enough because this lambda is used only within the call; answerOn
    // gives each handler its own share of the backend.
    const auto answer = [&backend](EditorHandler handler) { return answerOn(backend, handler); };
    registerIfFree(server, kPost, QStringLiteral("/payment-methods"), answer(createPaymentMethod));
    registerIfFree(server, kGet, QStringLiteral("/categories"), answer(listCategories));
    registerIfFree(server, kPost, QStringLiteral("/categories"), answer(createCategory));
}

void registerIngredientFallbacks(MockServer &server, std::shared_ptr<EditorMenuBackend> backend)
{
    const auto answer = [&backend](EditorHandler handler) { return answerOn(backend, handler); };
    // Each method is checked by itself: when another area already answers the GET of this path,
    // the POST below is still registered, and the other way round.
    registerIfFree(server, kGet, QStringLiteral("/inventory/orgs/{org_id}/catalog"),
                   answer(listCatalog));
    registerIfFree(server, kGet, QStringLiteral("/inventory/orgs/{org_id}/categories"),
                   answer(listIngredientCategories));
    registerIfFree(server, kPost, QStringLiteral("/inventory/orgs/{org_id}/catalog"),
                   answer(createIngredient));
}

} // namespace velto::mock::admin
