/*
 * Answers the demo service's requests for stock movements, ingredient categories and the inventory
 * settings from the mock database's tables. Three register functions bind operation names to
 * handlers, which hold a pointer to the one MockDb, so what one handler writes the next reads. A
 * handler first requires a capability; the category and settings handlers then require the path's
 * organisation to be the caller's. Input is checked ahead of the first write, and a refusal leaves
 * the tables as they were. Movements and ingredients refer to one another by id, so ingredient
 * names and category counts are worked out per answer.
 */
#include "mock/inventory/handlers.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/inventory/shared_reads.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::textAt;

namespace {

// The ingredient table's name, shared by the movement listing, the category counts and the
// reassignment on delete.
const QString kCatalog = QStringLiteral("org_ingredients");

} // namespace

namespace {

// A movement's instant, or nothing when its created_at does not read.
std::optional<qint64> movementInstant(const json::object &row)
{
    const json::value *created = row.if_contains("created_at");
    if (!created || !created->is_string())
        return std::nullopt;
    const json::string &text = created->get_string();
    return parseIsoMillis(std::string_view(text.data(), text.size()));
}

// A branch's stock movements, newest first (the same instant by id, descending), a page of
// per_page; each names its ingredient as the catalogue does now.
MockResponse listMovements(MockDb &db, const MockRequest &request)
{
    request.requireCap("inventory.read");
    // The all-branches id stands for every branch the persona sees; a real id for that one.
    const QStringList branches
        = invBranchIds(request, db, request.param(QStringLiteral("branch_id")));
    // An absent filter lets every row through; those given must all match.
    const std::optional<QString> ingredient = request.q(QStringLiteral("org_ingredient_id"));
    const std::optional<QString> type = request.q(QStringLiteral("type"));
    const std::optional<QDateTime> from = request.qDateTime(QStringLiteral("from"));
    const std::optional<QDateTime> to = request.qDateTime(QStringLiteral("to"));
    // Absent gives 100, 0 gives 1 and 1000 gives 500, so a page has at least one place and the
    // slice below always advances.
    const qint64 perPage
        = std::clamp<qint64>(request.qInt(QStringLiteral("per_page")).value_or(100), 1, 500);
    const qint64 page = std::max<qint64>(request.qInt(QStringLiteral("page")).value_or(1), 1);
    const bool bounded = from || to;
    // An open end becomes the extreme of qint64, so the one range comparison serves with either
    // bound, both or neither.
    const qint64 fromMs = from ? from->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    const qint64 toMs = to ? to->toMSecsSinceEpoch() : std::numeric_limits<qint64>::max();

    // The instant is parsed once per row and kept beside it, so that the sort does not parse it
    // again at each comparison.
    struct Kept
    {
        std::optional<qint64> at;
        MockRow row;
    };
    std::vector<Kept> kept;
    for (const MockRow &row : db.table(QStringLiteral("stock_movements")).rows()) {
        if (!branches.contains(textAt(*row, "branch_id")))
            continue;
        if (ingredient && textAt(*row, "org_ingredient_id") != *ingredient)
            continue;
        if (type && textAt(*row, "movement_type") != *type)
            continue;
        // Without from or to, a row whose instant does not read stays in the list; with either of
        // them it drops out.
        const std::optional<qint64> at = movementInstant(*row);
        // A bound keeps only rows whose instant reads and lies within it, both ends inclusive.
        if (bounded && (!at || *at < fromMs || *at > toMs))
            continue;
        kept.push_back({at, row});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) {
        // An empty optional compares less than any value, so under the descending order it comes
        // after every readable instant.
        if (a.at != b.at)
            return a.at > b.at; // an unreadable instant sorts last
        return compareJson(a.row->if_contains("id"), b.row->if_contains("id")) > 0;
    });

    MockTable &catalog = db.table(kCatalog);
    json::array out;
    // With 250 rows kept and 100 a page, page 3 runs from 200 to min(250, 300) = 250 and gives 50
    // rows. Page 4 would start at 300 but is held to 250, so first equals last and the answer is
    // an empty array, not an error.
    const auto first = static_cast<std::size_t>(
        std::min<qint64>((page - 1) * perPage, static_cast<qint64>(kept.size())));
    const std::size_t last = std::min(kept.size(), first + static_cast<std::size_t>(perPage));
    for (std::size_t i = first; i < last; ++i) {
        // A copy, because the names set below belong to the answer alone; the stored movement
        // keeps what was recorded.
        json::object copy = *kept[i].row;
        // When the catalogue no longer has the ingredient, or its name or unit is null, the
        // movement's own values stand.
        if (const MockRow named = catalog.find(textAt(copy, "org_ingredient_id"))) {
            for (const char *key : {"name", "unit"}) {
                const json::value *current = named->if_contains(key);
                // The catalogue's "name" goes out as "ingredient_name", while "unit" keeps its
                // key.
                if (current && !current->is_null())
                    copy[std::strcmp(key, "name") == 0 ? "ingredient_name" : "unit"] = *current;
            }
        }
        out.push_back(std::move(copy));
    }
    return MockResponse::ok(std::move(out));
}

} // namespace

void registerInventoryReads(MockServer &server, MockDb &db)
{
    // The handler outlives this call, so it captures the pointer by value; the database itself
    // must live as long as the server may call it.
    MockDb *database = &db;
    server.onOperation("list_movements", [database](const MockRequest &request) {
        return listMovements(*database, request);
    });
}

// The name's ASCII letters and digits in lower case, each run of other characters between them
// one "_", at most 64 characters; empty when it has none.
QString categorySlug(const QString &name)
{
    // "Café Latte 2" gives "caf_latte_2": the é and the space after it form one run, written as
    // one "_" when the l arrives.
    QString slug;
    bool gap = false;
    for (const QChar c : name) {
        const bool kept = c.unicode() < 128 && c.isLetterOrNumber();
        if (!kept) {
            // Noted only once something is in the slug, so leading characters that are not kept
            // leave no "_". A trailing run leaves none either, since the "_" is written just
            // before the next kept character.
            gap = !slug.isEmpty();
            continue;
        }
        if (gap)
            slug.append(u'_');
        gap = false;
        slug.append(c.toLower());
    }
    return slug.left(64);
}

namespace {

// Renaming and deleting a category; a deleted category's ingredients move first.
void registerCategoryEdits(MockServer &server, MockDb &db)
{
    // The handlers below take copies of these helpers, which as locals end with this function.
    MockDb *database = &db;
    // The category of the path in the path's organisation; 404 otherwise.
    const auto categoryOf = [database](const MockRequest &request, const QString &org) {
        // A category of another organisation gets the same answer as one that does not exist.
        // Callers dereference the result unchecked, so they count on notFound not returning.
        const MockRow row = database->table(QStringLiteral("ingredient_categories"))
                                .find(request.param(QStringLiteral("id")));
        if (!row || textAt(*row, "org_id") != org)
            request.notFound(QStringLiteral("Category not found"));
        return row;
    };
    // Counted afresh: the ingredients, active or not, filed under the category.
    const auto categoryAnswer = [database](const json::object &row) {
        // Works on a copy, so ingredient_count goes out with the answer and is not stored in the
        // category's row.
        json::object out = row;
        std::int64_t count = 0;
        for (const MockRow &ingredient : database->table(kCatalog).rows())
            count += textAt(*ingredient, "category_id") == textAt(row, "id") ? 1 : 0;
        out["ingredient_count"] = count;
        return out;
    };
    // A partial update: only fields present and of the right type enter the changes. The slug is
    // not among them, so a renamed category keeps its key.
    server.onOperation("update_ingredient_category", [database, categoryOf,
                                                      categoryAnswer](const MockRequest &request) {
        request.requireCap("inventory.adjust");
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        const MockRow category = categoryOf(request, org);
        const json::object &body = request.json();
        json::object changes;
        // A null name counts as absent, but a number or other non-string is refused.
        if (const json::value *name = body.if_contains("name"); name && !name->is_null()) {
            const QString trimmed = name->is_string() ? textAt(body, "name").trimmed() : QString();
            // Length is counted in code points, not UTF-16 units: an emoji outside the basic plane
            // is two QChars but one character here.
            const auto points = trimmed.toUcs4().size();
            if (!name->is_string() || points < 1 || points > 80)
                request.badRequest(QStringLiteral("Category name must be 1–80 characters"));
            changes["name"] = jsonString(trimmed);
        }
        // Fractions are cut towards zero, 2.9 to 2 and −2.9 to −2; a value that is not a number is
        // ignored, not refused.
        if (const json::value *sort = body.if_contains("sort_order"); sort && sort->is_number())
            changes["sort_order"]
                = static_cast<std::int64_t>(std::trunc(sort->to_number<double>()));
        if (const json::value *packaging = body.if_contains("is_packaging");
            packaging && packaging->is_bool())
            changes["is_packaging"] = packaging->as_bool();
        const json::object &updated = database->table(QStringLiteral("ingredient_categories"))
                                          .update(textAt(*category, "id"), changes);
        return MockResponse::ok(categoryAnswer(updated));
    });
    server.onOperation("delete_ingredient_category", [database,
                                                      categoryOf](const MockRequest &request) {
        request.requireCap("inventory.items.delete");
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        const MockRow category = categoryOf(request, org);
        const QString id = textAt(*category, "id");
        // Tested by slug, not name, so renaming that category does not make it deletable.
        if (textAt(*category, "slug") == u"general")
            request.badRequest(QStringLiteral("The general category cannot be deleted"));
        // Gathered before anything changes, since their number decides whether a target is needed
        // and appears in the refusal.
        MockRows users;
        for (const MockRow &ingredient : database->table(kCatalog).rows()) {
            if (textAt(*ingredient, "category_id") == id)
                users.push_back(ingredient);
        }
        MockTable &categories = database->table(QStringLiteral("ingredient_categories"));
        // An empty category goes at once, and reassign_to is not looked at.
        if (!users.empty()) {
            const std::optional<QString> target = request.q(QStringLiteral("reassign_to"));
            if (!target)
                request.conflict(QStringLiteral("%1 ingredient(s) use this category. Pass "
                                                "reassign_to to move them first.")
                                     .arg(users.size()));
            if (*target == id)
                request.badRequest(QStringLiteral("reassign_to must be a different category"));
            const MockRow into = categories.find(*target);
            if (!into || textAt(*into, "org_id") != org)
                request.badRequest(QStringLiteral("Category does not belong to this organization"));
            // Every check is behind: the ingredients move, then the category goes.
            for (const MockRow &ingredient : users) {
                (*ingredient)["category_id"] = into->at("id");
                (*ingredient)["category_slug"] = into->at("slug");
                (*ingredient)["category_name"] = into->at("name");
            }
            // The rows were edited in place through their pointers, not through the table's
            // update, so the table is told here, once for the whole batch.
            database->table(kCatalog).changed();
        }
        categories.remove(id);
        return MockResponse::empty();
    });
}

} // namespace

void registerInventorySettings(MockServer &server, MockDb &db)
{
    MockDb *database = &db;
    server.onOperation("create_ingredient_category", [database](const MockRequest &request) {
        request.requireCap("inventory.items.create");
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        const json::object &body = request.json();
        const json::value *nameValue = body.if_contains("name");
        const QString name
            = nameValue && nameValue->is_string() ? textAt(body, "name").trimmed() : QString();
        // A missing name, or one that is not a string, has become empty by now, so it fails here
        // with 0 characters.
        const auto points = name.toUcs4().size();
        if (points < 1 || points > 80)
            request.badRequest(QStringLiteral("Category name must be 1–80 characters"));
        // A slug the caller gives is checked, not converted: "Cold Drinks" is refused as a slug,
        // though as a name it yields "cold_drinks". A blank one counts as not given.
        QString slug = textAt(body, "slug").trimmed();
        static const QRegularExpression slugRule(QStringLiteral("^[a-z0-9_]{1,64}$"));
        if (!slug.isEmpty() && !slugRule.match(slug).hasMatch())
            request.badRequest(QStringLiteral("slug may only contain a-z, 0-9 and _ (max 64)"));
        if (slug.isEmpty())
            slug = categorySlug(name);
        // Differs from the service, which refuses a name of no ASCII letter or digit ("Category
        // name must contain a letter or digit") and so any Arabic-only name: that name is keyed
        // by the organisation and name.
        if (slug.isEmpty())
            slug = QStringLiteral("cat_")
                   + mockUuid(org + QLatin1Char(':') + name).remove(u'-').left(8);
        MockTable &categories = database->table(QStringLiteral("ingredient_categories"));
        // Slugs are unique within an organisation; another may use the same one. Derived slugs are
        // checked too, so "Cold Drinks" followed by "cold-drinks" is a conflict.
        for (const MockRow &row : categories.rows()) {
            if (textAt(*row, "org_id") == org && textAt(*row, "slug") == slug)
                request.conflict(
                    QStringLiteral("A category with the key '%1' already exists").arg(slug));
        }
        const json::value *sort = body.if_contains("sort_order");
        const json::value *packaging = body.if_contains("is_packaging");
        json::object row;
        row["org_id"] = jsonString(org);
        row["slug"] = jsonString(slug);
        row["name"] = jsonString(name);
        row["sort_order"] = sort && sort->is_number() ? qint64(sort->to_number<double>()) : 10;
        // Without a boolean in the body, the final slug decides: a category named "Packaging" gets
        // the slug "packaging" and so true.
        row["is_packaging"]
            = packaging && packaging->is_bool() ? packaging->as_bool() : slug == u"packaging";
        // The count is added to a separate object after the insert, which keeps it out of the
        // stored row.
        json::object created = categories.insert(std::move(row));
        created["ingredient_count"] = 0;
        return MockResponse::created(created);
    });
    registerCategoryEdits(server, db);
    // 5 when the organisation has no row or no number there.
    const auto settingsOf = [database](const QString &org) {
        // The settings row is found by the organisation's id, which works because the update below
        // writes that id as the row's own.
        const MockRow row = database->table(QStringLiteral("inventory_settings")).find(org);
        const json::value *value
            = row ? row->if_contains("stocktake_variance_threshold_pct") : nullptr;
        return value && value->is_number() ? value->to_number<double>() : 5.0;
    };
    server.onOperation("get_inventory_settings", [settingsOf](const MockRequest &request) {
        request.requireCap("inventory.read");
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        json::object answer;
        answer["stocktake_variance_threshold_pct"] = settingsOf(org);
        return MockResponse::ok(answer);
    });
    server.onOperation("update_inventory_settings", [database](const MockRequest &request) {
        request.requireCap("inventory.adjust");
        const QString org = request.param(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        // A missing or non-numeric threshold becomes NaN. Every comparison with NaN is false, so
        // the negated range test refuses it too; written as value < 0 || value > 100, the test
        // would let it through. Both 0 and 100 are accepted.
        const json::value *threshold
            = request.json().if_contains("stocktake_variance_threshold_pct");
        // Refused before anything is written: not a number, or outside 0 to 100.
        const double value
            = threshold && threshold->is_number() ? threshold->to_number<double>() : std::nan("");
        if (!(value >= 0 && value <= 100))
            request.badRequest(
                QStringLiteral("stocktake_variance_threshold_pct must be between 0 and 100"));
        json::object row;
        // The organisation's id doubles as the row's id, giving one settings row per organisation.
        row["id"] = jsonString(org);
        row["org_id"] = jsonString(org);
        row["stocktake_variance_threshold_pct"] = value;
        database->table(QStringLiteral("inventory_settings")).put(std::move(row));
        json::object answer;
        // Echoes the number as it was sent, so an integer 7 goes back as an integer although the
        // row holds a double.
        answer["stocktake_variance_threshold_pct"] = *threshold;
        return MockResponse::ok(answer);
    });
}

} // namespace velto::mock::inventory
