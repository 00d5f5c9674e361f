/*
 * Answers the costing reads, and stores price and availability overrides for a branch, a channel
 * or both. A write passes capability, body shape and tenancy checks before it touches
 * menu_price_overrides, where five fields together act as a row's key: a put updates the matching
 * row or inserts one, and a delete removes it. The branch reads turn rows of plain branch scope
 * back into one entry per menu item, or one per add-on override. The handlers share one backend
 * object, which the registered routes keep alive.
 */
#include "mock/menu/handlers.h"

#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/persona.h"
#include "mock/response.h"
#include "mock/routes.h"
#include "mock/selling/support.h"
#include "mock/server.h"
#include "state/format/names.h"
#include "state/ports/catalog.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

namespace {

class OverridesBackend
{
public:
    // m_data is built from *m_rules, because the rules argument has already been moved from by
    // then. That makes the member order matter: m_rules has to stay declared before m_data, and
    // the port must not be null.
    OverridesBackend(MockDb &db, std::shared_ptr<state::CatalogPort> rules)
        : m_db(db)
        , m_rules(std::move(rules))
        , m_data(db, *m_rules)
    {}

    MockTable &items() { return m_db.table(QStringLiteral("menu_items")); }
    MockTable &overrides() { return m_db.table(QStringLiteral("menu_price_overrides")); }
    MockTable &sizes() { return m_db.table(QStringLiteral("item_sizes")); }
    json::string now() const { return jsonString(m_db.nowIso()); }

    // Costing.

    MockResponse catalogPage(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        const QString org = requiredQuery(request, QStringLiteral("org_id"));
        request.requireSameOrg(org);
        const std::optional<bool> hasRecipe = request.qBool(QStringLiteral("has_recipe"));
        // has_recipe shows which items have a recipe, so it needs the recipe capability as well.
        // Sending false counts as using the filter too; only leaving it out avoids the second
        // check.
        if (hasRecipe)
            request.requireCap("recipes.read");
        const std::optional<QString> category = request.q(QStringLiteral("category_id"));
        // Accents folded as the add-ons search does: "Caffe" finds "Caffè Latte".
        const QString search
            = state::foldName(request.q(QStringLiteral("search")).value_or(QString()).trimmed());
        MockRowQuery query;
        query.filters["org_id"] = jsonString(org);
        if (category)
            query.filters["category_id"] = jsonString(*category);
        // Holds the tests that the equality filters cannot express. An unset has_recipe lets the
        // row through, while false keeps only items without a recipe.
        query.where = [&](const json::object &row) {
            if (!isLive(row))
                return false;
            if (!search.isEmpty() && !state::foldName(textAt(row, "name")).contains(search))
                return false;
            return !hasRecipe || m_data.hasRecipe(textAt(row, "id")) == *hasRecipe;
        };
        query.sort = QStringLiteral("name");
        MockRows rows;
        for (const MockRow &row : items().query(query)) {
            // The costs go on a copy so that the computed sku_costs field never ends up in the
            // item row itself.
            auto copy = std::make_shared<json::object>(*row);
            (*copy)["sku_costs"] = m_data.skuCosts(*row);
            rows.push_back(std::move(copy));
        }
        return MockResponse::ok(pageOf(rows, request, 50, 500));
    }

    // Options have no table of their own but sit inside their groups, so the owner is found by
    // scanning the groups, and the first one holding the id decides. An id that no group holds
    // gives nullopt, which can never equal a named organisation.
    std::optional<QString> addonOrg(const QString &optionId)
    {
        for (const MockRow &group : m_db.table(QStringLiteral("modifier_groups")).rows()) {
            for (const json::value &option : optionsOf(*group)) {
                if (option.is_object() && textAt(option.get_object(), "id") == optionId)
                    return optTextAt(*group, "org_id");
            }
        }
        return std::nullopt;
    }

    MockResponse addonCosts(const MockRequest &request)
    {
        request.requireCap("orders.read");
        const std::optional<QString> org = request.q(QStringLiteral("org_id"));
        request.requireSameOrg(org);
        json::array out;
        // The organisation is resolved for each cost row through its option's group. Both sides of
        // the comparison are optionals, so a request that names no organisation matches only
        // add-ons for which none is found.
        for (const json::value &row : m_data.addonCosts()) {
            if (row.is_object() && addonOrg(textAt(row.get_object(), "addon_item_id")) == org)
                out.push_back(row);
        }
        return MockResponse::ok(out);
    }

    // Overrides.

    static void checkOverrideShape(const MockRequest &request, const json::object &body)
    {
        // The shape has to be exact because overrideRow compares both branch_id and channel. If a
        // stray channel were let through on scope 'branch', the put would create a second row
        // beside the one keyed by the branch alone. A missing or unknown scope falls through to
        // the last refusal.
        const bool branch = has(body, "branch_id");
        const bool channel = has(body, "channel");
        const std::optional<QString> scope = optTextAt(body, "scope");
        if (scope == QLatin1String("branch")) {
            if (!branch || channel)
                request.badRequest(
                    QStringLiteral("scope 'branch' requires branch_id and no channel"));
        } else if (scope == QLatin1String("channel")) {
            if (!channel || branch)
                request.badRequest(
                    QStringLiteral("scope 'channel' requires channel and no branch_id"));
        } else if (scope == QLatin1String("branch_channel")) {
            if (!branch || !channel)
                request.badRequest(
                    QStringLiteral("scope 'branch_channel' requires both branch_id and channel"));
        } else {
            request.badRequest(
                QStringLiteral("scope must be 'branch', 'channel', or 'branch_channel'"));
        }
    }

    // Confirms that the target, and on request the branch, belong to org. Missing, foreign and
    // deleted targets get the same message, so the answer does not tell them apart. A size has no
    // organisation of its own here and is judged by its menu item, which must also be live; other
    // target types are looked up as add-on options.
    void checkOverrideTenancy(const MockRequest &request, const QString &org,
                              const json::object &body, bool branchTest)
    {
        const QString refused
            = QStringLiteral("Override target does not exist in this organization");
        const json::value *target = body.if_contains("target_id");
        const bool textTarget = target && target->is_string();
        // Refuses a target_id of the wrong type, such as 42. An absent or null one passes this
        // line and is refused by the lookups below, since textTarget is false.
        if (target && !target->is_null() && !textTarget)
            request.badRequest(refused);
        const QString targetId = textTarget ? textAt(body, "target_id") : QString();
        if (textAt(body, "target_type") == QLatin1String("menu_item_size")) {
            bool belongs = false;
            if (textTarget) {
                if (const MockRow size = sizes().find(targetId)) {
                    const MockRow item = items().find(textAt(*size, "menu_item_id"));
                    belongs = item && textAt(*item, "org_id") == org && isLive(*item);
                }
            }
            if (!belongs)
                request.badRequest(refused);
        } else if (!textTarget || addonOrg(targetId) != org) {
            request.badRequest(refused);
        }
        // A put asks for the branch test and a delete does not, so an override can still be
        // removed when its branch row is gone.
        if (branchTest && has(body, "branch_id")) {
            const MockRow branch
                = m_db.table(QStringLiteral("branches")).find(textAt(body, "branch_id"));
            if (!branch || textAt(*branch, "org_id") != org)
                request.badRequest(QStringLiteral("Branch does not exist in this organization"));
        }
    }

    // Finds the stored override with the same five key fields. valueAt makes an absent field null
    // on both sides, so a body with scope 'branch' and no channel matches a row stored with
    // channel null. Without that, repeating the same put would add a new row instead of updating
    // the first.
    MockRow overrideRow(const json::object &key)
    {
        return overrides().firstWhere([&](const json::object &row) {
            for (const char *field :
                 {"scope", "branch_id", "channel", "target_type", "target_id"}) {
                if (valueAt(row, field) != valueAt(key, field))
                    return false;
            }
            return true;
        });
    }

    // Copies a fixed list of fields, so internal ones such as updated_at stay out of the answer
    // and a field the row lacks comes out as null.
    static json::object overrideOut(const json::object &row)
    {
        json::object out;
        for (const char *key : {"id", "scope", "branch_id", "channel", "target_type", "target_id",
                                "price", "is_available"})
            out[key] = valueAt(row, key);
        return out;
    }

    MockResponse putOverride(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const QString org = claimsOrg(request);
        const json::object body = request.json();
        if (!has(body, "price") && !has(body, "is_available"))
            request.badRequest(
                QStringLiteral("an override must set at least one of price / is_available"));
        // A null price is allowed and means no price; other non-numbers and negative numbers are
        // refused here. These checks and the two below come before any write, so a refused put
        // leaves the table as it was.
        const json::value *price = body.if_contains("price");
        if (price && !price->is_null() && !price->is_number())
            request.badRequest(QStringLiteral("Json deserialize error: price"));
        if (price && price->is_number() && price->to_number<double>() < 0)
            request.badRequest(QStringLiteral("price must be >= 0"));
        checkOverrideShape(request, body);
        checkOverrideTenancy(request, org, body, true);
        json::object patch;
        // The patch carries both settings, so a put replaces the whole override and does not
        // merge. With 500 stored, a body holding only is_available false sets the price back to
        // null. A fractional price loses its fraction: 1250.75 is stored as 1250.
        const std::optional<qint64> whole = wholeNumber(price);
        patch["price"] = whole ? json::value(*whole) : json::value(nullptr);
        patch["is_available"] = valueAt(body, "is_available");
        patch["updated_at"] = now();
        if (const MockRow row = overrideRow(body)) {
            for (const auto &entry : patch)
                (*row)[entry.key()] = entry.value();
            // The row was edited in place through its pointer, not through a method of the table,
            // so the table has to be told.
            overrides().changed();
            return MockResponse::ok(overrideOut(*row));
        }
        json::object row;
        row["id"] = jsonString(m_db.newId(QStringLiteral("menu_price_overrides")));
        // Key fields absent from the body are written as null, the same form overrideRow compares
        // against on the next put.
        for (const char *key : {"scope", "branch_id", "channel", "target_type", "target_id"})
            row[key] = valueAt(body, key);
        for (const auto &entry : patch)
            row[entry.key()] = entry.value();
        return MockResponse::ok(overrideOut(overrides().insert(row, false)));
    }

    // Takes the same key fields as a put and ignores any price. When the target is valid but no
    // override matches, the answer is the same empty success, so a repeated delete does no harm.
    MockResponse deleteOverride(const MockRequest &request)
    {
        request.requireCap("menu.items.edit");
        const QString org = claimsOrg(request);
        const json::object body = request.json();
        checkOverrideShape(request, body);
        checkOverrideTenancy(request, org, body, false);
        if (const MockRow row = overrideRow(body))
            overrides().remove(textAt(*row, "id"));
        return MockResponse::empty();
    }

    QString branchInScope(const MockRequest &request)
    {
        const QString id = requiredQuery(request, QStringLiteral("branch_id"));
        const MockRow branch = m_db.table(QStringLiteral("branches")).find(id);
        if (!branch)
            request.notFound(QStringLiteral("Branch not found"));
        // The organisation comes from the branch row, so the row must be found before access can
        // be checked. notFound therefore has to leave the function, or this line would dereference
        // a null row.
        request.requireSameOrg(optTextAt(*branch, "org_id"));
        request.requireBranch(id);
        return id;
    }

    // Works in two passes. The first groups the branch's size overrides under their menu items, in
    // the order the items are first met; the second folds each group into one entry, with prices
    // listed by size and a single availability for the item.
    MockResponse branchMenuOverrides(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        const QString branch = branchInScope(request);
        struct Entry
        {
            QString itemId;
            MockRow item;
            // Each pair is a size row followed by the override that targets it.
            std::vector<std::pair<MockRow, MockRow>> pairs;
        };
        std::vector<Entry> entries;
        for (const MockRow &row : overrides().rows()) {
            if (textAt(*row, "scope") != QLatin1String("branch")
                || textAt(*row, "branch_id") != branch
                || textAt(*row, "target_type") != QLatin1String("menu_item_size"))
                continue;
            const MockRow size = sizes().find(textAt(*row, "target_id"));
            const MockRow item = size ? items().find(textAt(*size, "menu_item_id")) : nullptr;
            // An override can outlast its size or its item; such rows are skipped and not reported
            // as an error.
            if (!item || !isLive(*item))
                continue;
            const QString itemId = textAt(*item, "id");
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [&](const Entry &e) { return e.itemId == itemId; });
            if (it == entries.end()) {
                entries.push_back(Entry{itemId, item, {}});
                // push_back may move the vector's storage, which invalidates the old iterator, so
                // it is taken again from the end.
                it = std::prev(entries.end());
            }
            it->pairs.emplace_back(size, row);
        }
        json::array out;
        for (const Entry &entry : entries) {
            // The item is unavailable only when it has an active size and every active size is
            // switched off. With S and L active and just S off, allOff turns false at L and the
            // item stays available; with both off it does not. Inactive sizes are ignored, and an
            // item without active sizes counts as available, which is what anyActive is for.
            bool anyActive = false, allOff = true;
            for (const MockRow &size : m_data.sizesOf(entry.itemId)) {
                if (!boolAt(*size, "is_active"))
                    continue;
                anyActive = true;
                const QString sizeId = textAt(*size, "id");
                // Only an explicit false switches a size off. An override that sets just a price
                // leaves is_available null and does not count.
                const bool off
                    = std::any_of(entry.pairs.begin(), entry.pairs.end(), [&](const auto &pair) {
                          const json::value *available = pair.second->if_contains("is_available");
                          return textAt(*pair.first, "id") == sizeId && available
                                 && available->is_bool() && !available->get_bool();
                      });
                allOff = allOff && off;
            }
            json::array priced;
            for (const auto &[size, row] : entry.pairs) {
                if (!has(*row, "price"))
                    continue;
                priced.push_back(json::object{{"size_label", valueAt(*size, "label")},
                                              {"price_override", row->at("price")}});
            }
            json::object e;
            e["branch_id"] = jsonString(branch);
            e["menu_item_id"] = jsonString(entry.itemId);
            // These overrides target sizes, so there is no single price for the item; the prices
            // are in "sizes".
            e["price_override"] = nullptr;
            e["is_available"] = !(anyActive && allOff);
            e["sizes"] = std::move(priced);
            // front() is valid because every entry receives a pair in the same step that creates
            // it. The time reported is that of the first override met for the item.
            const MockRow first = entry.pairs.front().second;
            e["updated_at"]
                = has(*first, "updated_at") ? first->at("updated_at") : json::value(now());
            out.push_back(std::move(e));
        }
        return MockResponse::ok(out);
    }

    // Gives one entry per override row, with no grouping. The option is not looked up, so an
    // override is listed even if its add-on has gone. A row that sets only a price is reported as
    // available.
    MockResponse branchAddonOverrides(const MockRequest &request)
    {
        request.requireCap("menu.items.read");
        const QString branch = branchInScope(request);
        json::array out;
        for (const MockRow &row : overrides().rows()) {
            if (textAt(*row, "scope") != QLatin1String("branch")
                || textAt(*row, "branch_id") != branch
                || textAt(*row, "target_type") != QLatin1String("modifier_option"))
                continue;
            json::object e;
            e["branch_id"] = jsonString(branch);
            e["addon_item_id"] = valueAt(*row, "target_id");
            e["price_override"] = valueAt(*row, "price");
            e["is_available"] = has(*row, "is_available") ? row->at("is_available") : true;
            e["updated_at"] = has(*row, "updated_at") ? row->at("updated_at") : json::value(now());
            out.push_back(std::move(e));
        }
        return MockResponse::ok(out);
    }

private:
    // Held by reference, so the database has to outlive the registered routes.
    MockDb &m_db;
    std::shared_ptr<state::CatalogPort> m_rules;
    CatalogMenuData m_data;
};

} // namespace

void registerOverridesMocks(const MockRoutes &server, MockDb &db,
                            std::shared_ptr<state::CatalogPort> rules)
{
    // Each stored handler holds its own copy of the shared pointer, so the backend lives on after
    // this function returns. The route helper captures server by reference, which is enough
    // because it is used only during this call.
    auto backend = std::make_shared<OverridesBackend>(db, std::move(rules));
    auto route
        = [&server, backend](std::string_view operation,
                             MockResponse (OverridesBackend::*handler)(const MockRequest &)) {
              server.onOperation(operation, [backend, handler](const MockRequest &request) {
                  return ((*backend).*handler)(request);
              });
          };
    route("list_menu_catalog", &OverridesBackend::catalogPage);
    route("list_addon_costs", &OverridesBackend::addonCosts);
    route("list_branch_menu_overrides", &OverridesBackend::branchMenuOverrides);
    route("list_branch_addon_overrides", &OverridesBackend::branchAddonOverrides);
    route("put_price_override", &OverridesBackend::putOverride);
    route("delete_price_override", &OverridesBackend::deleteOverride);
}

} // namespace velto::mock::menu
