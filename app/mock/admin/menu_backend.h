// The onboarding menu editor's own answers in the demo service, for the menu, payment method and
// ingredient catalogue routes that no other area has registered: each free route gets a handler
// over one shared backend, which holds the database and the catalogue revision and the lookups
// and refusals the handlers have in common. A route another area answers keeps its handler.
#pragma once

#include "mock/db.h"
#include "mock/response.h"

#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velto::mock {
class MockRequest;
class MockServer;
} // namespace velto::mock

namespace velto::mock::admin {

class MenuBackend
{
public:
    explicit MenuBackend(MockDb &db);

    [[nodiscard]] MockDb &db() const { return *m_db; }
    // Starts at 1; grows by one after each replaced size list, size recipe or item's group links.
    [[nodiscard]] qint64 catalogRevision() const { return m_revision; }
    void bumpRevision() { ++m_revision; }

    // The live menu item; 404 "Menu item not found".
    [[nodiscard]] boost::json::object &item(const QString &id) const;
    // The modifier group in any state; 404 "Modifier group not found".
    [[nodiscard]] boost::json::object &group(const QString &id) const;

    struct OptionRef
    {
        MockRow group;
        std::size_t index = 0; // in the group's "options"

        [[nodiscard]] boost::json::object &option() const;
    };
    // The first option of that id in any group, in table order; 404 "Modifier option not found".
    [[nodiscard]] OptionRef option(const QString &id) const;

    // 400 unless the ingredient is a live one of the organisation's catalogue.
    void checkIngredient(const QString &orgId, const QString &ingredientId) const;
    // The organisation's "General" ingredient category, made on first need.
    boost::json::object &generalCategory(const QString &orgId) const;
    // A numeric field of an ingredient ("yield_pct", "density_g_per_ml"), when both exist.
    [[nodiscard]] std::optional<double> ingredientNumber(const QString &ingredientId,
                                                         std::string_view field) const;

    // The group's options; none when the key is missing.
    [[nodiscard]] static boost::json::array options(const boost::json::object &group);
    // Orders the group's options by "sort" (missing is 0), then by name, and stores them.
    static void sortOptions(boost::json::object &group);

private:
    MockDb *m_db;
    qint64 m_revision = 1;
};

// Ends the request with 400 "Bad request: " + message: the menu backends' validation refusal.
[[noreturn]] void menuBad(const QString &message);

using MenuHandler = std::function<MockResponse(MenuBackend &, const MockRequest &)>;

struct EditorFallback
{
    std::string_view operation;
    std::string_view capability; // checked before the handler runs
    MenuHandler handler;         // empty: no fallback is served for the route
};

// The editor's routes in registration order, each with the capability it needs.
[[nodiscard]] std::vector<EditorFallback> editorFallbacks();

// Registers, in order, each route that has a handler as a fallback, all over one new backend:
// what an area owns keeps its answers. Returns the backend the registered handlers share.
std::shared_ptr<MenuBackend> registerEditorFallbacks(MockServer &server, MockDb &db,
                                                     const std::vector<EditorFallback> &routes
                                                     = editorFallbacks());

} // namespace velto::mock::admin
