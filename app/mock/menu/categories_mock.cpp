/*
 * Answers the create, update, reorder and delete requests for menu categories from rows of the
 * mock database. A handler checks the caller's capability first, then settles the organisation,
 * and only then edits rows in place or inserts one. Rows edited in place are followed by changed()
 * on their table. Deleting a category also touches the menu items that point at it. Registration
 * binds the four handlers to operation names through one shared backend, which keeps only a
 * reference to the database, so the database must outlive the routes.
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

class CategoriesBackend
{
public:
    explicit CategoriesBackend(MockDb &db)
        : m_db(db)
    {}

    MockTable &categories() { return m_db.table(QStringLiteral("categories")); }
    MockTable &items() { return m_db.table(QStringLiteral("menu_items")); }
    json::string now() const { return jsonString(m_db.nowIso()); }

    // Categories.

    MockResponse deleteCategory(const MockRequest &request)
    {
        request.requireCap("menu.categories.delete");
        json::object &category = liveRow(categories(), request.param(QStringLiteral("id")),
                                         QStringLiteral("Category not found"));
        request.requireSameOrg(optTextAt(category, "org_id"));
        const QString id = textAt(category, "id");
        // The row is stamped rather than removed, so its id still resolves in the table
        // afterwards.
        category["deleted_at"] = now();
        // Items of the category are detached, not deleted: their category_id becomes null. The
        // loop does not look at whether an item is live, so deleted items lose the reference too.
        for (const MockRow &item : items().rows()) {
            if (textAt(*item, "category_id") == id)
                (*item)["category_id"] = nullptr;
        }
        // The edits above went straight into the stored rows of both tables, so both are told of
        // the change.
        categories().changed();
        items().changed();
        return MockResponse::empty();
    }

    MockResponse updateCategory(const MockRequest &request)
    {
        request.requireCap("menu.categories.edit");
        json::object &category = liveRow(categories(), request.param(QStringLiteral("id")),
                                         QStringLiteral("Category not found"));
        request.requireSameOrg(optTextAt(category, "org_id"));
        const json::object body = request.json();
        // A new name wins over name_translations: when the body carries both, the stored
        // translations are updated from the name and the given ones are not read. Translations
        // that are not a JSON object are ignored.
        if (const std::optional<QString> name = optTextAt(body, "name")) {
            category["name_translations"]
                = translations(category.if_contains("name_translations"), nullptr, name);
            category["name"] = jsonString(*name);
        } else if (const json::value *given = body.if_contains("name_translations");
                   given && given->is_object()) {
            category["name_translations"]
                = translations(given, nullptr, optTextAt(category, "name"));
        }
        // A null is_active counts as absent, while a null image_url below is stored and so clears
        // the image.
        if (const json::value *active = body.if_contains("is_active"); active && !active->is_null())
            category["is_active"] = *active;
        if (const json::value *image = body.if_contains("image_url"))
            category["image_url"] = *image;
        category["updated_at"] = now();
        categories().changed();
        return MockResponse::ok(category);
    }

    // Shared by reordering, for both its check and its answer, and by creation, which takes the
    // next position from it.
    MockRows liveCategoriesOf(const QString &org)
    {
        MockRowQuery query;
        query.filters["org_id"] = jsonString(org);
        query.where = [](const json::object &row) { return isLive(row); };
        query.sort = QStringLiteral("display_order");
        return categories().query(query);
    }

    // Accepts only a complete permutation of the live categories. With live ids a, b and c, the
    // list c, a, b gives them positions 0, 1 and 2 in that order; a partial list is refused.
    MockResponse reorderCategories(const MockRequest &request)
    {
        request.requireCap("menu.categories.edit");
        const json::object body = request.json();
        const QString org = bodyOrgOf(request, body);
        const QStringList ordered = textsAt(body, "ordered_ids");
        const MockRows live = liveCategoriesOf(org);
        QStringList liveIds;
        for (const MockRow &row : live)
            liveIds << textAt(*row, "id");
        // Sorted copies are compared, so order does not matter to the check while ordered keeps
        // the requested sequence. A repeated id fails as well: a,a does not equal a,b.
        QStringList given = ordered;
        liveIds.sort();
        given.sort();
        // Entries that are not texts are dropped by textsAt; they cannot match a live id.
        const json::value *raw = body.if_contains("ordered_ids");
        const qsizetype rawCount = raw && raw->is_array() ? raw->get_array().size() : 0;
        if (liveIds.join(QLatin1Char(',')) != given.join(QLatin1Char(','))
            || rawCount != ordered.size())
            request.badRequest(
                QStringLiteral("ordered_ids must contain exactly the org's live categories"));
        // The check above matched each id to a live row, which is why the result of find is used
        // without a test.
        for (qsizetype i = 0; i < ordered.size(); ++i)
            (*categories().find(ordered[i]))["display_order"] = static_cast<std::int64_t>(i);
        categories().changed();
        // Queried again so that the answer comes back in the new order.
        return MockResponse::ok(jsonArrayOf(liveCategoriesOf(org)));
    }

    MockResponse createCategory(const MockRequest &request)
    {
        request.requireCap("menu.categories.create");
        const json::object body = request.json();
        const QString org = bodyOrgOf(request, body);
        const std::optional<QString> name = optTextAt(body, "name");
        if (!name)
            request.badRequest(QStringLiteral("Json deserialize error: name"));
        const MockRows live = liveCategoriesOf(org);
        // A first category gets position 0; a later one goes one past the largest position, not at
        // the count, since deletions leave gaps: positions 0 and 4 give 5.
        std::int64_t order = 0;
        if (!live.empty()) {
            qint64 largest = 0;
            for (const MockRow &row : live)
                largest = std::max(largest, intAt(*row, "display_order"));
            order = largest + 1;
        }
        json::object row;
        row["id"] = jsonString(m_db.newId(QStringLiteral("categories")));
        row["org_id"] = jsonString(org);
        row["name"] = jsonString(*name);
        row["name_translations"]
            = translations(nullptr, body.if_contains("name_translations"), name);
        row["image_url"] = valueAt(body, "image_url");
        row["is_active"] = true;
        row["display_order"] = order;
        row["created_at"] = now();
        row["updated_at"] = now();
        return MockResponse::created(categories().insert(row, false));
    }

private:
    MockDb &m_db;
};

} // namespace

void registerCategoriesMocks(const MockRoutes &server, MockDb &db)
{
    // The registered handlers hold copies of this pointer, so the backend lives as long as they
    // do.
    auto backend = std::make_shared<CategoriesBackend>(db);
    auto route
        = [&server, backend](std::string_view operation,
                             MockResponse (CategoriesBackend::*handler)(const MockRequest &)) {
              server.onOperation(operation, [backend, handler](const MockRequest &request) {
                  return ((*backend).*handler)(request);
              });
          };
    route("create_category", &CategoriesBackend::createCategory);
    route("reorder_categories", &CategoriesBackend::reorderCategories);
    route("update_category", &CategoriesBackend::updateCategory);
    route("delete_category", &CategoriesBackend::deleteCategory);
}

} // namespace velto::mock::menu
