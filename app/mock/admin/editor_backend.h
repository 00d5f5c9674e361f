// The onboarding editors' own answers for a demo service whose menu, settings and inventory areas
// do not answer their routes: one backend over the shared tables, its lookups and its refusal,
// and the registration of each answer only where the route is still free.
#pragma once

#include "mock/db.h"
#include "mock/request.h"
#include "mock/server.h"
#include "state/ports/catalog.h"

#include <QString>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace velto::mock::admin {

class EditorMenuBackend
{
public:
    // rules: the recipe arithmetic (yield and unit conversion).
    EditorMenuBackend(MockDb &db, std::shared_ptr<state::CatalogPort> rules)
        : m_db(&db)
        , m_rules(std::move(rules))
    {}

    [[nodiscard]] MockDb &db() const { return *m_db; }
    [[nodiscard]] state::CatalogPort &rules() const { return *m_rules; }
    [[nodiscard]] MockTable &table(const QString &name) const { return m_db->table(name); }
    // Starts at 1; moves on with each replaced size list, size recipe and group attachment.
    [[nodiscard]] qint64 revision() const { return m_revision; }
    void bumpRevision() { ++m_revision; }

    // The live menu item; 404 "Menu item not found".
    [[nodiscard]] boost::json::object &item(const QString &id) const;
    // The group in any state; 404 "Modifier group not found".
    [[nodiscard]] boost::json::object &group(const QString &id) const;
    // The first option of that id over every group in table order, with its group; 404
    // "Modifier option not found".
    [[nodiscard]] std::pair<boost::json::object *, boost::json::object *>
    option(const QString &id) const;
    // Refuses an ingredient that is not a live one of the organisation's catalogue.
    void checkIngredient(const QString &orgId, const QString &ingredientId) const;
    // The organisation's "General" ingredient category, made the first time it is asked for.
    boost::json::object &generalCategory(const QString &orgId) const;
    // A number of the ingredient's row (yield, density); none when the row or value is missing.
    [[nodiscard]] std::optional<double> ingredientNumber(const QString &ingredientId,
                                                         std::string_view field) const;
    // The group's options; empty when it has none.
    [[nodiscard]] static boost::json::array options(const boost::json::object &group);
    // By sort (missing counts as 0), equal sorts by name.
    static void sortOptions(boost::json::object &group);
    // A recipe line's stored quantity, a number or the decimal text a size line keeps; 0 otherwise.
    [[nodiscard]] static double quantityOf(const boost::json::value *value);
    // 400 "Bad request: " + message, no code.
    [[noreturn]] static void bad(const QString &message);

private:
    MockDb *m_db;
    std::shared_ptr<state::CatalogPort> m_rules;
    qint64 m_revision = 1;
};

using EditorHandler = MockResponse (*)(EditorMenuBackend &, const MockRequest &);
// The handler answering on the backend.
[[nodiscard]] MockHandler answerOn(const std::shared_ptr<EditorMenuBackend> &backend,
                                   EditorHandler handler);

// Registers the answer as a fallback only while no route of that method and template is there.
void registerIfFree(MockServer &server, const QString &method, const QString &pathTemplate,
                    MockHandler handler);

// The body's value when it is there and not null; otherwise the fallback.
[[nodiscard]] boost::json::value bodyOr(const boost::json::object &body, std::string_view key,
                                        boost::json::value fallback);

// The query's `org_id`, required and the caller's own.
[[nodiscard]] QString requiredQueryOrg(const MockRequest &request);

// The body's object under key; an empty one when it gives none.
[[nodiscard]] boost::json::object objectOf(const boost::json::object &body, std::string_view key);

// The sort of a row by a number key (missing counts as 0), ties by name.
[[nodiscard]] bool beforeByOrderThenName(const boost::json::object &a, const boost::json::object &b,
                                         std::string_view key);

// Payment methods and menu categories.
void registerCatalogueFallbacks(MockServer &server, std::shared_ptr<EditorMenuBackend> backend);
// Modifier groups, their options and the add-on items.
void registerGroupFallbacks(MockServer &server, std::shared_ptr<EditorMenuBackend> backend);
// The size recipe.
void registerRecipeFallbacks(MockServer &server, std::shared_ptr<EditorMenuBackend> backend);
// The option recipe.
void registerOptionRecipeFallback(MockServer &server, std::shared_ptr<EditorMenuBackend> backend);
// A size's recipe lines with their usable quantities and costs: {recipe, cost_piastres,
// cost_incomplete}.
[[nodiscard]] boost::json::object recipeOutOf(const EditorMenuBackend &backend,
                                              const QString &sizeId);
// The item's sizes by sort; an item without any gets its "one_size" size at its base price.
[[nodiscard]] MockRows sizesOf(const EditorMenuBackend &backend, const boost::json::object &item);
// The item with its active sizes, their recipes and costs (the studio's view).
[[nodiscard]] boost::json::object studioOf(const EditorMenuBackend &backend,
                                           const boost::json::object &item);
// The item row with every size, its recipe rows and the add-on ids it allows.
[[nodiscard]] boost::json::object fullOf(const EditorMenuBackend &backend,
                                         const boost::json::object &item);
// The options of the item's attached add-on groups that its links allow.
[[nodiscard]] boost::json::array allowedAddonIds(const EditorMenuBackend &backend,
                                                 const boost::json::object &item);
// Menu items, their sizes, groups and picture.
void registerItemFallbacks(MockServer &server, std::shared_ptr<EditorMenuBackend> backend);
// The ingredient catalogue and its categories.
void registerIngredientFallbacks(MockServer &server, std::shared_ptr<EditorMenuBackend> backend);

} // namespace velto::mock::admin
