/*
 * Answers the stocktake operations of the mock server: starting a count, reading it, saving
 * quantities, finalizing, cancelling and reporting variances. The handlers share one Counts
 * object, which holds the database and the variance rule and turns stored rows into the views they
 * return. Starting a count writes one item row for each ingredient in its scope, saving fills in
 * counted quantities, and finalizing moves the branch stock to them and logs stock movements.
 * While a count is open its book quantity is the live stock on hand; once it is closed the figure
 * comes from the item row. Finalizing therefore has to store that figure before it overwrites the
 * stock.
 */
#include "mock/inventory/counts.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include "state/ports/catalog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::textAt;

namespace {

const QString kCounts = QStringLiteral("stocktakes");
const QString kItems = QStringLiteral("stocktake_items");
const QString kStockTable = QStringLiteral("branch_stock");
const QString kIngredients = QStringLiteral("org_ingredients");
constexpr const char *kAllBranches = "00000000-0000-0000-0000-000000000000";
// The refusal text in saveItems spells this list out by hand, so a reason added here has to be
// added there too, and the array size raised.
constexpr std::array<std::string_view, 7> kReasons{
    "theft", "spoilage", "breakage", "miscount", "supplier_short", "transfer_error", "other"};

// Makes an absent key and an explicit null look the same to the callers, and returns a copy, so
// the result does not depend on the row afterwards.
json::value valueOr(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value ? *value : json::value(nullptr);
}

// Converts integers to double as well, so callers may use as_double() on a result that is not
// null; as_double() on a stored integer such as 8 would throw.
json::value numberOrNull(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_number() ? json::value(value->to_number<double>())
                                       : json::value(nullptr);
}

// A draft counts as open too, although startCount itself only writes in_progress. This test
// decides whether a count can be edited, finalized or cancelled, whether it blocks a new one, and
// where book() reads from.
bool isOpenCount(const json::object &count)
{
    const QString status = textAt(count, "status");
    return status == u"in_progress" || status == u"draft";
}

// Everything the handlers share over one database and the rule port.
class Counts
{
public:
    Counts(MockDb &db, std::shared_ptr<state::CatalogPort> rules)
        : m_db(&db)
        , m_rules(std::move(rules))
    {}

    // Gives write access even through a const Counts, which is how the handlers hold it.
    MockDb &db() const { return *m_db; }

    // Finds the one row that joins branch and ingredient, or null when the branch has never
    // stocked the ingredient. The result refers to the table's own row, so finalizeCount can write
    // through it.
    MockRow stockRow(const QString &branch, const QString &ingredient) const
    {
        return m_db->table(kStockTable).firstWhere([&](const json::object &row) {
            return textAt(row, "branch_id") == branch
                   && textAt(row, "org_ingredient_id") == ingredient;
        });
    }

    // A missing stock row and a value that is not a number both read as 0, so an ingredient new to
    // the branch starts from a book quantity of 0.
    double onHand(const QString &branch, const QString &ingredient) const
    {
        const MockRow row = stockRow(branch, ingredient);
        const json::value *value = row ? row->if_contains("on_hand") : nullptr;
        return value && value->is_number() ? value->to_number<double>() : 0.0;
    }

    // The settings row is looked up by the organisation's id; without a numeric setting the
    // threshold is 5 percent.
    double thresholdPct(const QString &org) const
    {
        const MockRow row = m_db->table(QStringLiteral("inventory_settings")).find(org);
        const json::value *value
            = row ? row->if_contains("stocktake_variance_threshold_pct") : nullptr;
        return value && value->is_number() ? value->to_number<double>() : 5.0;
    }

    // The branch's own cost wins over the catalogue's. If neither is a number the result is null
    // rather than 0, which lets the variance report tell an unknown cost from a free item. A known
    // cost is rounded to a whole number.
    json::value costOf(const QString &branch, const json::object &ingredient) const
    {
        const MockRow stock = stockRow(branch, textAt(ingredient, "id"));
        const json::value *cost = stock ? stock->if_contains("cost_per_unit") : nullptr;
        if (!cost || !cost->is_number())
            cost = ingredient.if_contains("cost_per_unit");
        if (!cost || !cost->is_number())
            return nullptr;
        return countRound(cost->to_number<double>());
    }

    // The rule itself lives behind the port, so finalizing and the report cannot disagree on what
    // counts as a large difference.
    bool flagged(double book, double counted, double threshold) const
    {
        return m_rules->isVarianceFlagged(book, counted, threshold);
    }

    // Checks the capability before looking the count up, then its organisation and branch, so
    // every handler that opens an existing count passes the same gates in the same order. The
    // reference is to the stored row: changes made through it are changes to the table.
    json::object &load(const MockRequest &request, std::string_view capability) const
    {
        request.requireCap(capability);
        json::object &count = m_db->table(kCounts).get(request.param(QStringLiteral("id")),
                                                       QStringLiteral("Stocktake not found"));
        request.requireSameOrg(textAt(count, "org_id"));
        request.requireBranch(textAt(count, "branch_id"));
        return count;
    }

    // An open count follows the live stock, so a sale made during the count moves its book
    // quantity. A closed one uses the stored book_qty, then opening_qty, then 0. The second step
    // serves cancelled counts and items left uncounted at finalizing, whose book_qty is still
    // null.
    double book(const json::object &count, const json::object &item) const
    {
        if (isOpenCount(count))
            return onHand(textAt(count, "branch_id"), textAt(item, "org_ingredient_id"));
        for (const std::string_view key :
             {std::string_view("book_qty"), std::string_view("opening_qty")}) {
            const json::value *value = item.if_contains(key);
            if (value && value->is_number())
                return value->to_number<double>();
        }
        return 0.0;
    }

    // The rows are shared with the table, not copied; saveItems and finalizeCount rely on this to
    // edit items in place.
    MockRows itemRows(const json::object &count) const
    {
        const QString id = textAt(count, "id");
        return m_db->table(kItems).where(
            [&id](const json::object &row) { return textAt(row, "stocktake_id") == id; });
    }

    // The item views in display order: category order, category name, ingredient name.
    std::vector<json::object> itemsOf(const json::object &count) const
    {
        std::map<QString, MockRow> categories;
        for (const MockRow &row : m_db->table(QStringLiteral("ingredient_categories")).rows())
            categories[textAt(*row, "id")] = row;
        MockTable &ingredients = m_db->table(kIngredients);
        // Keeps the category's sort order beside the view, so it can steer the sort without
        // appearing in the answer.
        struct Keyed
        {
            double order;
            json::object view;
        };
        std::vector<Keyed> views;
        for (const MockRow &item : itemRows(count)) {
            // The view is a copy; the merging below leaves the stored item as it was.
            json::object view = *item;
            const MockRow ingredient = ingredients.find(textAt(*item, "org_ingredient_id"));
            if (ingredient) {
                // Current catalogue values replace those saved with the item, so a renamed
                // ingredient shows its new name. Where the catalogue has no value, or the
                // ingredient is gone, the saved ones remain.
                for (const std::string_view key : {"ingredient_name", "unit", "category_id"}) {
                    const std::string_view from = key == "ingredient_name" ? "name" : key;
                    const json::value *value = ingredient->if_contains(from);
                    if (value && !value->is_null())
                        view[key] = *value;
                }
            }
            // Looked up after the merge, so an ingredient moved to another category is sorted
            // under its present one. An unknown category sorts as order 0.
            const auto category = categories.find(textAt(view, "category_id"));
            double order = 0;
            if (category != categories.end()) {
                const json::value *name = category->second->if_contains("name");
                if (name && name->is_string())
                    view["category_name"] = *name;
                const json::value *sort = category->second->if_contains("sort_order");
                order = sort && sort->is_number() ? sort->to_number<double>() : 0;
            }
            view["opening_qty"] = numberOrNull(*item, "opening_qty").is_null()
                                      ? json::value(0.0)
                                      : numberOrNull(*item, "opening_qty");
            // Takes the count's status into account, so the stored book_qty copied into the view
            // above is replaced by the live figure while the count is open.
            const double bookQty = book(count, *item);
            view["book_qty"] = bookQty;
            const json::value counted = numberOrNull(*item, "counted_qty");
            view["counted_qty"] = counted;
            // Counted minus book: 8 counted against 10 gives -2. An uncounted item gets null,
            // since treating it as 0 would report all of its stock as lost.
            view["variance"] = counted.is_null() ? json::value(nullptr)
                                                 : json::value(counted.as_double() - bookQty);
            views.push_back({order, std::move(view)});
        }
        // Ties fall through from category order to category name to ingredient name, and the
        // stable sort keeps items equal in all three in table order.
        std::stable_sort(views.begin(), views.end(), [](const Keyed &a, const Keyed &b) {
            if (a.order != b.order)
                return a.order < b.order;
            const int byCategory = compareJson(a.view.if_contains("category_name"),
                                               b.view.if_contains("category_name"));
            if (byCategory != 0)
                return byCategory < 0;
            return compareJson(a.view.if_contains("ingredient_name"),
                               b.view.if_contains("ingredient_name"))
                   < 0;
        });
        std::vector<json::object> out;
        out.reserve(views.size());
        for (Keyed &keyed : views)
            out.push_back(std::move(keyed.view));
        return out;
    }

    // Builds on a copy, so blanking branch_name here does not erase the name startCount stored.
    // Cancelling answers with this alone; full() adds the items to it.
    static json::object header(const json::object &count)
    {
        json::object out = count;
        out["branch_name"] = nullptr;
        out["counted_items"] = nullptr;
        out["total_items"] = nullptr;
        return out;
    }

    // The threshold is read when the answer is built, not saved with the count, so a changed
    // setting also shows on older counts.
    json::object full(const json::object &count) const
    {
        json::object out = header(count);
        json::array items;
        for (json::object &view : itemsOf(count))
            items.push_back(std::move(view));
        out["items"] = std::move(items);
        out["variance_threshold_pct"] = thresholdPct(textAt(count, "org_id"));
        return out;
    }

    // Adds one item row to a count, both when it starts and when saveItems meets an ingredient
    // outside its scope. Names, unit, opening quantity and cost are taken as they are now; the
    // cost stays fixed, and the variance report later uses it.
    json::object &newItem(const json::object &count, const json::object &ingredient,
                          const json::object &extra) const
    {
        const QString branch = textAt(count, "branch_id");
        const MockRow stock = stockRow(branch, textAt(ingredient, "id"));
        json::object row;
        row["id"] = jsonString(m_db->newId(kItems));
        row["stocktake_id"] = valueOr(count, "id");
        row["org_ingredient_id"] = valueOr(ingredient, "id");
        row["ingredient_name"] = valueOr(ingredient, "name");
        row["unit"] = valueOr(ingredient, "unit");
        row["category_id"] = valueOr(ingredient, "category_id");
        row["category_name"] = valueOr(ingredient, "category_name");
        row["opening_qty"] = stock ? onHand(branch, textAt(ingredient, "id")) : 0.0;
        // Stays null until finalizeCount fills it in; book() does not read it while the count is
        // open.
        row["book_qty"] = nullptr;
        row["counted_qty"] = nullptr;
        row["variance"] = nullptr;
        row["variance_reason"] = nullptr;
        row["unit_cost"] = costOf(branch, ingredient);
        // Marks an ingredient with no stock row at this branch, which is different from one whose
        // stock is 0.
        row["is_new"] = !stock;
        row["counted_by"] = nullptr;
        row["note"] = nullptr;
        row["created_at"] = jsonString(m_db->nowIso());
        // Applied last so the caller's values replace the nulls set above, such as a counted
        // quantity saved together with the new row.
        for (const auto &field : extra)
            row[field.key()] = field.value();
        return m_db->table(kItems).insert(std::move(row), false);
    }

    // Prefers the current catalogue name and falls back to the one saved with the item, as itemsOf
    // does, so messages and movements name an ingredient the way the answers show it.
    QString nameOf(const json::object &item) const
    {
        const MockRow ingredient
            = m_db->table(kIngredients).find(textAt(item, "org_ingredient_id"));
        const json::value *name = ingredient ? ingredient->if_contains("name") : nullptr;
        return name && name->is_string() ? mockText(name->as_string())
                                         : textAt(item, "ingredient_name");
    }

private:
    // Not owned: the database has to outlive the server's handlers, which keep this object alive.
    MockDb *m_db;
    std::shared_ptr<state::CatalogPort> m_rules;
};

// The branch the path names, its organisation checked against the persona's.
json::object branchFor(const MockRequest &request, const QString &branchId)
{
    // A count belongs to a single branch, so the id for all branches is answered like an unknown
    // one.
    if (branchId == QLatin1String(kAllBranches))
        request.notFound(QStringLiteral("Branch not found"));
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    // The lines below dereference the row, so they depend on notFound() not returning.
    if (!branch)
        request.notFound(QStringLiteral("Branch not found"));
    request.requireSameOrg(textAt(*branch, "org_id"));
    request.requireBranch(branchId);
    return *branch;
}

// Opens a count for a whole branch, one category or a list of ingredients. All checks come before
// the first insert, so a refused request leaves neither a count nor stray items behind.
MockResponse startCount(const Counts &counts, const MockRequest &request)
{
    request.requireCap("inventory.counts.create");
    const QString branchId = request.param(QStringLiteral("branch_id"));
    const json::object branch = branchFor(request, branchId);
    const QString org = textAt(branch, "org_id");
    const json::object &body = request.json();
    // An absent field and a null one mean the same from here on: that way of narrowing the count
    // was not chosen.
    const json::value category = valueOr(body, "category_id");
    const json::value ids = valueOr(body, "org_ingredient_ids");
    if (!category.is_null() && !category.is_string())
        request.badRequest(QStringLiteral("Json deserialize error: category_id"));
    if (!ids.is_null()
        && (!ids.is_array()
            || std::any_of(ids.as_array().begin(), ids.as_array().end(),
                           [](const json::value &id) { return !id.is_string(); })))
        request.badRequest(QStringLiteral("Json deserialize error: org_ingredient_ids"));
    if (!category.is_null() && !ids.is_null())
        request.badRequest(
            QStringLiteral("Pass either category_id or org_ingredient_ids, not both"));
    MockDb &db = counts.db();
    if (category.is_string()) {
        const MockRow row = db.table(QStringLiteral("ingredient_categories"))
                                .find(mockText(category.as_string()));
        // A category of another organisation gets the same answer as one that does not exist.
        if (!row || textAt(*row, "org_id") != org)
            request.badRequest(QStringLiteral("Category not found in this organization"));
    }
    std::set<QString> listed;
    if (ids.is_array()) {
        // An empty list is refused rather than taken as no list, which would have started a full
        // count.
        if (ids.as_array().empty())
            request.badRequest(QStringLiteral("org_ingredient_ids cannot be empty"));
        for (const json::value &id : ids.as_array())
            listed.insert(mockText(id.as_string()));
        std::size_t found = 0;
        // Counts matching catalogue rows and compares them with the length of the list as sent:
        // three ids of which one is foreign find 2 rows, and 2 is not 3.
        for (const MockRow &row : db.table(kIngredients).rows())
            found += textAt(*row, "org_id") == org && listed.count(textAt(*row, "id")) ? 1 : 0;
        // An id given twice counts once, so it is refused as an unknown one would be.
        if (found != ids.as_array().size())
            request.badRequest(
                QStringLiteral("One or more ingredients are not in this organization's catalog"));
    }
    MockTable &table = db.table(kCounts);
    // Keeps at most one open count per branch. Two would share the same live stock, and finalizing
    // one would shift the other's book quantities.
    for (const MockRow &row : table.rows()) {
        if (textAt(*row, "branch_id") == branchId && isOpenCount(*row))
            request.conflict(QStringLiteral(
                "An open stocktake already exists for this branch. Finalize or cancel it first."));
    }
    const Persona persona = request.persona();
    const json::string now = jsonString(db.nowIso());
    json::object scope;
    if (category.is_string()) {
        scope["kind"] = "category";
        scope["category_id"] = category;
    } else if (ids.is_array()) {
        scope["kind"] = "items";
        scope["org_ingredient_ids"] = ids;
    } else {
        scope["kind"] = "full";
    }
    json::object row;
    row["id"] = jsonString(db.newId(kCounts));
    row["org_id"] = jsonString(org);
    row["branch_id"] = jsonString(branchId);
    row["branch_name"] = valueOr(branch, "name");
    row["status"] = "in_progress";
    row["note"] = valueOr(body, "note");
    row["scope"] = std::move(scope);
    row["started_at"] = now;
    row["started_by"] = jsonString(personaUserId(persona));
    row["started_by_name"] = jsonString(personaFullName(persona));
    row["finalized_at"] = nullptr;
    row["finalized_by"] = nullptr;
    row["created_at"] = now;
    const json::object count = table.insert(std::move(row), false);
    // Picks items by the same scope stored above. A full count takes every ingredient of the
    // organisation, including those the branch has no stock row for, which are marked as new.
    for (const MockRow &ingredient : db.table(kIngredients).rows()) {
        if (textAt(*ingredient, "org_id") != org)
            continue;
        if (ids.is_array() && !listed.count(textAt(*ingredient, "id")))
            continue;
        if (category.is_string()
            && textAt(*ingredient, "category_id") != mockText(category.as_string()))
            continue;
        (void)counts.newItem(count, *ingredient, {});
    }
    return MockResponse::created(counts.full(count));
}

// Works in three passes over the body: check everything, clear, then write. One bad entry refuses
// the whole request before any item has changed.
MockResponse saveItems(const Counts &counts, const MockRequest &request)
{
    json::object &count = counts.load(request, "inventory.counts.edit");
    if (!isOpenCount(count))
        request.conflict(
            QStringLiteral("Cannot edit counts on a finalized or cancelled stocktake"));
    const json::value *items = request.json().if_contains("items");
    if (!items || !items->is_array()
        || std::any_of(items->as_array().begin(), items->as_array().end(),
                       [](const json::value &entry) { return !entry.is_object(); }))
        request.badRequest(QStringLiteral("Json deserialize error: items"));
    MockDb &db = counts.db();
    const QString org = textAt(count, "org_id");
    MockTable &ingredients = db.table(kIngredients);
    for (const json::value &value : items->as_array()) {
        const json::object &entry = value.as_object();
        const json::value *qty = entry.if_contains("counted_qty");
        const json::value *id = entry.if_contains("org_ingredient_id");
        // The quantity must be present but may be null: null clears an earlier count, whereas
        // leaving the key out is an error.
        if (!qty || !(qty->is_null() || qty->is_number()) || !id || !id->is_string())
            request.badRequest(QStringLiteral("Json deserialize error: counted_qty"));
        const json::value reason = valueOr(entry, "variance_reason");
        if (!reason.is_null() && !reason.is_string())
            request.badRequest(QStringLiteral("Json deserialize error: variance_reason"));
        // A clearing entry needs no further checks, as it takes no reason and, if its ingredient
        // has no item in this count, simply does nothing.
        if (qty->is_null())
            continue;
        if (qty->to_number<double>() < 0)
            request.badRequest(QStringLiteral("counted_qty cannot be negative"));
        if (reason.is_string()
            && std::find(kReasons.begin(), kReasons.end(), std::string_view(reason.as_string()))
                   == kReasons.end())
            request.badRequest(
                QStringLiteral("Invalid variance reason '%1'. Allowed: theft, spoilage, breakage, "
                               "miscount, supplier_short, transfer_error, other")
                    .arg(mockText(reason.as_string())));
        // Also lets the last pass dereference the same lookup without testing it again.
        const MockRow ingredient = ingredients.find(mockText(id->as_string()));
        if (!ingredient || textAt(*ingredient, "org_id") != org)
            request.badRequest(
                QStringLiteral("Ingredient not found in this organization's catalog"));
    }
    // Searches the rows anew on each call, so it sees items added earlier in the same request. An
    // ingredient counted twice in one body thus updates its new row instead of adding a second,
    // and the later entry wins.
    const auto itemOf = [&counts, &count](const QString &ingredient) -> json::object * {
        for (const MockRow &row : counts.itemRows(count)) {
            if (textAt(*row, "org_ingredient_id") == ingredient)
                return row.get();
        }
        return nullptr;
    };
    // Clearing entries first, so a count of the same ingredient in the same body wins.
    for (const json::value &value : items->as_array()) {
        const json::object &entry = value.as_object();
        if (!entry.at("counted_qty").is_null())
            continue;
        if (json::object *item = itemOf(mockText(entry.at("org_ingredient_id").as_string()))) {
            (*item)["counted_qty"] = nullptr;
            (*item)["counted_by"] = nullptr;
            (*item)["variance_reason"] = nullptr;
            (*item)["note"] = valueOr(entry, "note");
        }
    }
    const json::string user = jsonString(personaUserId(request.persona()));
    for (const json::value &value : items->as_array()) {
        const json::object &entry = value.as_object();
        if (entry.at("counted_qty").is_null())
            continue;
        // Holds all four fields even when the entry omits the note or reason, so saving a new
        // quantity without a reason wipes the one saved before.
        json::object patch;
        patch["counted_qty"] = entry.at("counted_qty").to_number<double>();
        patch["note"] = valueOr(entry, "note");
        patch["counted_by"] = user;
        patch["variance_reason"] = valueOr(entry, "variance_reason");
        const QString ingredient = mockText(entry.at("org_ingredient_id").as_string());
        // An ingredient outside the count's original scope is added to it rather than refused.
        if (json::object *item = itemOf(ingredient)) {
            for (const auto &field : patch)
                (*item)[field.key()] = field.value();
        } else {
            (void)counts.newItem(count, *ingredients.find(ingredient), patch);
        }
    }
    // The items were edited through row pointers, so the table is told of the change once, after
    // the last write.
    db.table(kItems).changed();
    return MockResponse::ok(counts.full(count));
}

// Describes one correction of the stock: quantity is the signed change and balance_after the level
// it leads to. With 10 on hand and 7 counted they are -3 and 7.
json::object countMovement(const json::object &count, const json::object &stock,
                           const json::object &item, const QString &name, double difference,
                           const MockRequest &request, const json::string &now)
{
    MockDb &db = request.db();
    // The branch name comes from the branch's present row, and is null if that row is gone.
    const MockRow branch = db.table(QStringLiteral("branches")).find(textAt(count, "branch_id"));
    const double counted = item.at("counted_qty").to_number<double>();
    json::object row;
    row["id"] = jsonString(db.newId(QStringLiteral("stock_movements")));
    row["branch_id"] = valueOr(count, "branch_id");
    row["branch_name"] = branch ? valueOr(*branch, "name") : json::value(nullptr);
    row["branch_stock_id"] = valueOr(stock, "id");
    row["org_ingredient_id"] = valueOr(item, "org_ingredient_id");
    row["ingredient_name"] = jsonString(name);
    row["unit"] = valueOr(item, "unit");
    row["movement_type"] = "stock_count";
    row["quantity"] = difference;
    row["balance_after"] = counted;
    row["below_zero"] = counted < 0;
    row["unit_cost"] = valueOr(item, "unit_cost");
    row["reason"] = valueOr(item, "variance_reason");
    row["note"] = "Stock count";
    row["source_type"] = "stocktake";
    row["source_id"] = valueOr(count, "id");
    row["created_at"] = now;
    row["created_by"] = jsonString(personaUserId(request.persona()));
    row["created_by_name"] = jsonString(personaFullName(request.persona()));
    return row;
}

// Closes a count and makes the stock match it. The missing reasons are gathered before anything is
// written, so a refusal leaves both stock and count as they were and the count can still be
// edited.
MockResponse finalizeCount(const Counts &counts, const MockRequest &request)
{
    json::object &count = counts.load(request, "inventory.counts.edit");
    if (!isOpenCount(count))
        request.conflict(QStringLiteral("Stocktake is not open"));
    const QString branch = textAt(count, "branch_id");
    const double threshold = counts.thresholdPct(textAt(count, "org_id"));
    struct Counted
    {
        QString name;
        MockRow item;
    };
    std::vector<Counted> counted;
    for (const MockRow &item : counts.itemRows(count)) {
        // Items without a number are left out, and their stock is not touched. A count of 0 is a
        // number, so it does take the stock down to 0.
        const json::value *qty = item->if_contains("counted_qty");
        if (qty && qty->is_number())
            counted.push_back({counts.nameOf(*item), item});
    }
    // Sets the order in which names appear in the refusal and in which movements are logged.
    std::stable_sort(counted.begin(), counted.end(), [](const Counted &a, const Counted &b) {
        const json::value left = jsonString(a.name);
        const json::value right = jsonString(b.name);
        return compareJson(&left, &right) < 0;
    });
    QStringList missing;
    for (const Counted &entry : counted) {
        // Compares against the stock as it is now, not as it was when the count began, so a sale
        // in between can make a reason necessary, or spare one.
        const double qty = entry.item->at("counted_qty").to_number<double>();
        const json::value *reason = entry.item->if_contains("variance_reason");
        if (counts.flagged(counts.onHand(branch, textAt(*entry.item, "org_ingredient_id")), qty,
                           threshold)
            && (!reason || reason->is_null()))
            missing.append(entry.name);
    }
    if (!missing.isEmpty())
        request.conflict(
            QStringLiteral(
                "These items have a large difference and need a reason before finalizing: %1")
                .arg(missing.join(QStringLiteral(", "))));
    MockDb &db = counts.db();
    MockTable &stockTable = db.table(kStockTable);
    MockTable &movements = db.table(QStringLiteral("stock_movements"));
    const json::string now = jsonString(db.nowIso());
    for (const Counted &entry : counted) {
        json::object &item = *entry.item;
        const QString ingredient = textAt(item, "org_ingredient_id");
        MockRow stock = counts.stockRow(branch, ingredient);
        // An ingredient new to the branch gets a stock row at 0, so its whole counted quantity
        // becomes the difference: 5 counted logs a movement of +5. The cost stays null, which
        // leaves costOf to fall back on the catalogue.
        if (!stock) {
            json::object row;
            row["id"] = jsonString(db.newId(kStockTable));
            row["branch_id"] = jsonString(branch);
            row["org_ingredient_id"] = jsonString(ingredient);
            row["on_hand"] = 0.0;
            row["par_min"] = nullptr;
            row["par_max"] = nullptr;
            row["cost_per_unit"] = nullptr;
            row["last_counted_at"] = nullptr;
            row["last_movement_at"] = nullptr;
            (void)stockTable.insert(std::move(row), false);
            // Fetched again so that the writes below go to the row in the table.
            stock = counts.stockRow(branch, ingredient);
        }
        // Has to be read before on_hand is overwritten, or every difference would come out as 0.
        const double before = counts.onHand(branch, ingredient);
        const double qty = item.at("counted_qty").to_number<double>();
        // Freezes the book quantity for book() to use once the count is closed, even for items
        // whose stock does not change.
        item["book_qty"] = before;
        const double difference = qty - before;
        // Tolerates floating-point noise: 0.1 + 0.2 on hand against 0.3 counted differs by less
        // than 1e-16 and logs no movement. Such an item is still stamped as counted below.
        if (std::abs(difference) > 1e-9) {
            (*stock)["on_hand"] = qty;
            (*stock)["last_movement_at"] = now;
            (void)movements.insert(
                countMovement(count, *stock, item, entry.name, difference, request, now), false);
        }
        (*stock)["last_counted_at"] = now;
    }
    // Has to be set before the answer is built. Were the count still open, book() would read the
    // stock just overwritten and each counted item would show a variance of 0.
    count["status"] = "finalized";
    count["finalized_by"] = jsonString(personaUserId(request.persona()));
    count["finalized_at"] = now;
    db.table(kCounts).changed();
    db.table(kItems).changed();
    stockTable.changed();
    return MockResponse::ok(counts.full(count));
}

// Prices the difference of each item and adds up the losses and gains. It does not ask for a
// finalized count: on an open one the figures follow the live stock.
MockResponse varianceReport(const Counts &counts, const MockRequest &request)
{
    const json::object &count = counts.load(request, "inventory.counts.read");
    const double threshold = counts.thresholdPct(textAt(count, "org_id"));
    std::vector<json::object> rows;
    for (const json::object &view : counts.itemsOf(count)) {
        json::object row;
        for (const std::string_view key :
             {"org_ingredient_id", "ingredient_name", "unit", "category_name", "opening_qty",
              "book_qty", "counted_qty", "variance", "unit_cost"})
            row[key] = valueOr(view, key);
        const json::value &qty = view.at("counted_qty");
        // Refers into row, and adding a key may move the row's storage, so the cost is used up
        // before the next field is stored.
        const json::value &cost = row.at("unit_cost");
        const double bookQty = view.at("book_qty").to_number<double>();
        // With 8 counted, 10 on the books and a unit cost of 150 this is -300. It is null when the
        // item is uncounted or its cost unknown.
        row["variance_value"] = qty.is_number() && cost.is_number() ? json::value(countRound(
                                    (qty.to_number<double>() - bookQty) * cost.to_number<double>()))
                                                                    : json::value(nullptr);
        row["variance_reason"] = valueOr(view, "variance_reason");
        // An uncounted item is not flagged, and the rule is not asked about it.
        row["is_flagged"]
            = qty.is_number() && counts.flagged(bookQty, qty.to_number<double>(), threshold);
        rows.push_back(std::move(row));
    }
    // Replaces the category order of itemsOf with plain order by ingredient name.
    std::stable_sort(rows.begin(), rows.end(), [](const json::object &a, const json::object &b) {
        return compareJson(a.if_contains("ingredient_name"), b.if_contains("ingredient_name")) < 0;
    });
    long long shrinkage = 0;
    long long overage = 0;
    long long unknown = 0;
    json::array out;
    for (json::object &row : rows) {
        // Only counted items enter the totals. For these a null value can only mean a missing
        // cost, so unknown does not include items nobody counted.
        if (row.at("counted_qty").is_number()) {
            const json::value &value = row.at("variance_value");
            if (value.is_null())
                ++unknown;
            else if (value.to_number<long long>() < 0)
                shrinkage += -value.to_number<long long>();
            else
                overage += value.to_number<long long>();
        }
        out.push_back(std::move(row));
    }
    json::object report;
    report["stocktake_id"] = valueOr(count, "id");
    report["rows"] = std::move(out);
    report["total_shrinkage_value"] = shrinkage;
    report["total_overage_value"] = overage;
    // Negative when more was lost than found: rows of -300 and +120 give a shrinkage of 300, an
    // overage of 120 and a net of -180.
    report["net_variance_value"] = overage - shrinkage;
    report["unknown_cost_count"] = unknown;
    report["variance_threshold_pct"] = threshold;
    return MockResponse::ok(report);
}

} // namespace

// Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. Flooring the negative value
// directly would give -2, and a loss would round differently from a gain of the same size.
long long countRound(double value)
{
    return value < 0 ? -static_cast<long long>(std::floor(-value + 0.5))
                     : static_cast<long long>(std::floor(value + 0.5));
}

// Binds each operation to its handler. The closures share ownership of one Counts, which lives as
// long as any of them does.
void registerCountsMocks(MockServer &server, MockDb &db, std::shared_ptr<state::CatalogPort> rules)
{
    const auto counts = std::make_shared<const Counts>(db, std::move(rules));
    server.onOperation("create_stocktake", [counts](const MockRequest &request) {
        return startCount(*counts, request);
    });
    server.onOperation("get_stocktake", [counts](const MockRequest &request) {
        // Reading needs only the read capability and works whatever the count's status.
        return MockResponse::ok(counts->full(counts->load(request, "inventory.counts.read")));
    });
    server.onOperation("upsert_items", [counts](const MockRequest &request) {
        return saveItems(*counts, request);
    });
    server.onOperation("finalize_stocktake", [counts](const MockRequest &request) {
        return finalizeCount(*counts, request);
    });
    server.onOperation("cancel_stocktake", [counts](const MockRequest &request) {
        json::object &count = counts->load(request, "inventory.counts.edit");
        if (!isOpenCount(count))
            request.conflict(QStringLiteral("Only an open stocktake can be cancelled"));
        // Stock and item rows stay as they are. As no book quantity was frozen, book() falls back
        // to the opening quantities from now on, and the branch is free to start another count.
        count["status"] = "cancelled";
        counts->db().table(kCounts).changed();
        return MockResponse::ok(Counts::header(count));
    });
    server.onOperation("variance_report", [counts](const MockRequest &request) {
        return varianceReport(*counts, request);
    });
}

} // namespace velto::mock::inventory
