/*
 * Answers one read: the ingredient lines of an add-on's recipe. It finds the option inside the
 * modifier groups, checks the caller against the group's organisation, then turns each usable
 * recipe element into a line holding the ingredient's name, the stored quantity and the usable
 * quantity that the rules port derives from the yield. The lines are built anew for each answer
 * and are not stored.
 */
#include "mock/menu/handlers.h"

#include "mock/menu/catalog_data.h"
#include "mock/menu/menu_rows.h"
#include "mock/persona.h"
#include "mock/response.h"
#include "mock/routes.h"
#include "mock/selling/support.h"
#include "mock/server.h"
#include "state/format/menu_text.h"

#include <cmath>

namespace velto::mock::menu {

namespace json = boost::json;
using namespace selling;

namespace {

class RecipesBackend
{
public:
    RecipesBackend(MockDb &db, std::shared_ptr<CatalogPort> rules)
        : m_db(db)
        , m_rules(std::move(rules))
        , m_data(db, *m_rules)
    {}

    MockResponse addonRecipe(const MockRequest &request)
    {
        request.requireCap("recipes.read");
        const QString id = request.param(QStringLiteral("addon_item_id"));
        // Both pointers lead into rows the table owns, so the groups must not be changed while the
        // lines are being built.
        const json::object *option = nullptr;
        const json::object *group = nullptr;
        // The last group holding the option wins.
        for (const MockRow &row : m_db.table(QStringLiteral("modifier_groups")).rows()) {
            // An option found only in groups without this field is answered as not found.
            if (!has(*row, "legacy_addon_type"))
                continue;
            for (const json::value &value : optionsOf(*row)) {
                if (value.is_object() && textAt(value.get_object(), "id") == id) {
                    option = &value.get_object();
                    group = row.get();
                }
            }
        }
        if (!option)
            request.notFound(QStringLiteral("Addon item not found"));
        // The owner is known only through the group, so the 404 has to come before this test.
        if (request.persona() != Persona::Platform
            && personaOrgId(request.persona()) != optTextAt(*group, "org_id"))
            request.fail(
                MockResponse::forbidden(QStringLiteral("Addon item belongs to a different org")));
        MockRows lines;
        const json::value *recipe = option->if_contains("recipe");
        // A named constant gives the reference below something lasting to bind to, and lets a
        // missing or malformed recipe run as zero lines.
        const json::array empty;
        const json::array &elements = recipe && recipe->is_array() ? recipe->get_array() : empty;
        // The index goes into the line's id, and skipped elements still use one up. If the second
        // of three is skipped, the ids are made from 0 and 2, so each line keeps its id while the
        // recipe's order stands.
        for (std::size_t j = 0; j < elements.size(); ++j) {
            if (!elements[j].is_object())
                continue;
            const json::object &element = elements[j].get_object();
            const QString ingredientId = textAt(element, "ingredient_id");
            const MockRow ingredient = m_data.ingredient(ingredientId);
            // Elements meant for one size, and those whose ingredient is unknown, give no line.
            if (has(element, "size_label") || !ingredient)
                continue;
            const json::value *quantity = element.if_contains("quantity");
            // Starts as not-a-number, so an absent or null quantity ends up as null in
            // quantity_used. A stored 18 is shown as 18.
            double used = std::nan("");
            if (quantity && quantity->is_number())
                used = quantity->to_number<double>();
            else if (quantity && quantity->is_string())
                used = state::jsParseFloat(mockValueText(*quantity));
            // Read separately from the shown value: where that one becomes null, this one falls
            // back to 0, so the yield calculation always gets a finite number.
            double n = catalogQuantity(quantity);
            if (!std::isfinite(n))
                n = 0;
            auto line = std::make_shared<json::object>();
            (*line)["id"] = jsonString(mockUuid(QStringLiteral("option-recipe-line:") + id
                                                + QLatin1Char(':') + QString::number(j)));
            (*line)["addon_item_id"] = jsonString(id);
            (*line)["org_ingredient_id"] = jsonString(ingredientId);
            (*line)["ingredient_name"] = jsonString(textAt(*ingredient, "name"));
            (*line)["unit"] = valueAt(element, "unit");
            // A stored text without a leading number has no quantity to show.
            (*line)["quantity_used"]
                = std::isfinite(used) ? json::value(used) : json::value(nullptr);
            (*line)["usable_quantity"]
                = m_rules->usableQty(n, m_data.ingredientNum(ingredientId, "yield_pct"));
            lines.push_back(std::move(line));
        }
        // Sorted by ingredient name; an ingredient used twice keeps its recipe order because the
        // sort is stable.
        sortRowsStably(lines, [](const MockRow &a, const MockRow &b) {
            return compareJson(a->if_contains("ingredient_name"), b->if_contains("ingredient_name"))
                   < 0;
        });
        return MockResponse::ok(jsonArrayOf(lines));
    }

private:
    MockDb &m_db;
    std::shared_ptr<CatalogPort> m_rules;
    CatalogMenuData m_data;
};

} // namespace

void registerRecipesMocks(const MockRoutes &server, MockDb &db, std::shared_ptr<CatalogPort> rules)
{
    // The handler's captured copy keeps the backend alive after registration ends.
    auto backend = std::make_shared<RecipesBackend>(db, std::move(rules));
    // Creating a catalogue ingredient from a recipe editor is the inventory's own answer.
    server.onOperation("list_addon_ingredients", [backend](const MockRequest &request) {
        return backend->addonRecipe(request);
    });
}

} // namespace velto::mock::menu
