/*
 * Checks the backend that the menu editor's fallback routes share: which routes get registered,
 * how rows are looked up, and how options are sorted. Most tests put their own rows into the
 * service's database, build a MenuBackend over it and call the lookups directly; the first goes
 * through the server, to see the capability check and the shared revision. Refused lookups throw
 * MockHttpError, which refusalOf turns back into a response so that status and text can be
 * compared. Rows of two organisations, deleted rows and rows with absent keys lie side by side,
 * because each lookup has to tell them apart.
 */
#include "test_support.h"

#include "mock/admin/menu_backend.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

// The answer a lookup refuses with; a lookup that passes fails the test.
template<typename Lookup> MockResponse refusalOf(Lookup &&lookup)
{
    // Only MockHttpError is caught. Another exception leaves the helper and fails the test by
    // itself, so it cannot pass for a refusal.
    try {
        lookup();
    } catch (const MockHttpError &e) {
        return e.response();
    }
    // ADD_FAILURE records the failure without returning, which a function with a result needs; the
    // fatal assertions work only in void functions. The empty response then lets the caller go on.
    ADD_FAILURE() << "the lookup passed";
    return {};
}

// Gives an empty string when the body has no "error", so a comparison fails with a readable
// difference and at() does not throw.
std::string errorOf(const MockResponse &response)
{
    const json::object body = bodyOf(response);
    return body.contains("error") ? std::string(body.at("error").as_string()) : std::string();
}

TEST(AdminMenuBackendTest, FallbacksFillOnlyTheFreeRoutesOverOneBackend)
{
    const AdminService service(Persona::Owner);
    MockServer &server = *service.server;
    // The menu area answers the item list already; nothing answers the size list yet.
    server.on(QStringLiteral("GET"), QStringLiteral("/menu-items"),
              [](const MockRequest &) { return MockResponse::ok(json::array{"menu area"}); });
    // The handler reports the revision without changing it, so an answer tells which state of the
    // backend it was run against.
    const auto revision = [](MenuBackend &backend, const MockRequest &) {
        return MockResponse::ok(json::object{{"catalog_revision", backend.catalogRevision()}});
    };
    // Raises the revision first and then reports it, so the first call answers 2, not 1.
    const auto bump = [](MenuBackend &backend, const MockRequest &) {
        backend.bumpRevision();
        return MockResponse::ok(json::object{{"catalog_revision", backend.catalogRevision()}});
    };
    // Five entries that should add two routes. The item list is taken, the second put_sizes
    // repeats the first, and list_addon_items has no handler, which leaves one put_sizes and
    // list_groups.
    const std::vector<EditorFallback> routes{
        {"list_menu_items", "menu.items.read", revision},
        {"put_sizes", "menu.items.edit", bump},
        // The same route twice: the first fallback counts as registered for the second.
        {"put_sizes", "menu.items.edit", revision},
        {"list_groups", "menu.items.read", revision},
        // A route without a handler is left free.
        {"list_addon_items", "menu.items.read", MenuHandler()},
    };
    // Taken after the item list route was added above, so the difference counts the fallbacks
    // alone.
    const QStringList before = server.routes();
    const std::shared_ptr<MenuBackend> backend
        = registerEditorFallbacks(server, service.db(), routes);
    EXPECT_EQ(server.routes().size(), before.size() + 2);
    // The size check alone would not tell which two routes were added; this rules out the entry
    // with the empty handler.
    EXPECT_FALSE(server.handles(QStringLiteral("GET"), QStringLiteral("/addon-items")));
    EXPECT_EQ(service.respond(request("GET", QStringLiteral("/menu-items"))).text(),
              QStringLiteral("[\"menu area\"]"));

    // Both fallbacks share the backend, whose revision starts at 1.
    EXPECT_EQ(backend->catalogRevision(), 1);
    const MockResponse bumped
        = service.respond(request("PUT", QStringLiteral("/menu-items/x/sizes")));
    // The value 2 also shows which put_sizes won: the second entry only reads and would have
    // answered 1.
    EXPECT_EQ(bodyOf(bumped).at("catalog_revision").as_int64(), 2) << bumped.text().toStdString();
    const MockResponse read = service.respond(request("GET", QStringLiteral("/modifier-groups")));
    // Another route sees the raised revision. With a backend for each route it would still read 1
    // here.
    EXPECT_EQ(bodyOf(read).at("catalog_revision").as_int64(), 2);

    // The capability is checked before the handler runs.
    service.actAs(Persona::Limited);
    // The same request succeeded for the owner above, so the persona is the only difference. Had
    // the handler run before the check, the revision would now be 3.
    EXPECT_EQ(service.respond(request("PUT", QStringLiteral("/menu-items/x/sizes"))).status, 403);
    EXPECT_EQ(backend->catalogRevision(), 2);
}

TEST(AdminMenuBackendTest, LookupsFindLiveRowsOrRefuse)
{
    const AdminService service;
    MockDb &db = service.db();
    // A row counts as live while deleted_at is null; a time stamp there makes the lookup treat it
    // as absent, though it is still in the table.
    db.table(QStringLiteral("menu_items"))
        .insertAll({json::object{{"id", "latte"}, {"org_id", "org-a"}, {"deleted_at", nullptr}},
                    json::object{{"id", "gone"},
                                 {"org_id", "org-a"},
                                 {"deleted_at", "2026-10-01T00:00:00.000Z"}}});
    // The groups are shaped for the option search: "syrups" has no options key at all and must be
    // passed over, and "caramel" sits second in the last group, so its index cannot be right by
    // chance.
    db.table(QStringLiteral("modifier_groups"))
        .insertAll({json::object{{"id", "milk"},
                                 {"org_id", "org-a"},
                                 {"is_active", false},
                                 {"options", json::array{json::object{{"id", "oat"}}}}},
                    json::object{{"id", "syrups"}, {"org_id", "org-b"}},
                    json::object{{"id", "sauces"},
                                 {"org_id", "org-b"},
                                 {"options", json::array{json::object{{"id", "x"}},
                                                         json::object{{"id", "caramel"}}}}}});
    const MenuBackend backend(db);

    EXPECT_EQ(backend.item(QStringLiteral("latte")).at("org_id").as_string(), "org-a");
    // An inactive group is still found; its state is the handlers' business.
    EXPECT_EQ(backend.group(QStringLiteral("milk")).at("org_id").as_string(), "org-a");
    // An option is looked up in every group, another organisation's included.
    const MenuBackend::OptionRef caramel = backend.option(QStringLiteral("caramel"));
    // An OptionRef is a group and a position in its options, not a copy. With "x" at 0, "caramel"
    // is at index 1.
    EXPECT_EQ(caramel.group->at("id").as_string(), "sauces");
    EXPECT_EQ(caramel.index, 1u);
    EXPECT_EQ(caramel.option().at("id").as_string(), "caramel");
    // Writes through the reference. The row is then read afresh from the table, so a reference to
    // a copy would show up as an option without its name.
    caramel.option()["name"] = "Caramel";
    EXPECT_EQ(json::serialize(db.table(QStringLiteral("modifier_groups"))
                                  .get(QStringLiteral("sauces"))
                                  .at("options")
                                  .as_array()[1]),
              R"({"id":"caramel","name":"Caramel"})")
        << "the reference edits the stored option";

    // The lookup is held as a callable so that it runs inside refusalOf, where its exception is
    // caught. The lambdas capture the backend by reference and must not outlive it.
    struct Case
    {
        const char *what;
        std::function<void()> lookup;
        int status;
        std::string error;
    };
    const Case cases[] = {
        {"a deleted item", [&] { (void)backend.item(QStringLiteral("gone")); }, 404,
         "Not found: Menu item not found"},
        {"no item", [&] { (void)backend.item(QStringLiteral("mocha")); }, 404,
         "Not found: Menu item not found"},
        {"no group", [&] { (void)backend.group(QStringLiteral("teas")); }, 404,
         "Not found: Modifier group not found"},
        {"no option", [&] { (void)backend.option(QStringLiteral("soy")); }, 404,
         "Not found: Modifier option not found"},
        {"the validation refusal", [] { menuBad(QStringLiteral("Name is required")); }, 400,
         "Bad request: Name is required"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const MockResponse refused = refusalOf(c.lookup);
        EXPECT_EQ(refused.status, c.status);
        EXPECT_EQ(errorOf(refused), c.error);
        // These refusals carry the error text only; the absence of a "code" member is part of the
        // expected body.
        EXPECT_FALSE(bodyOf(refused).contains("code"));
    }
}

TEST(AdminMenuBackendTest, IngredientsOfTheOrganisationsCatalogue)
{
    const AdminService service;
    MockDb &db = service.db();
    // Each row stands for one case of the check: a live ingredient, one of another organisation, a
    // deleted one, and one with a numeric id, no deleted_at key and text where a number belongs.
    db.table(QStringLiteral("org_ingredients"))
        .insertAll({json::object{{"id", "milk"},
                                 {"org_id", "org-a"},
                                 {"deleted_at", nullptr},
                                 {"yield_pct", 92.5},
                                 {"density_g_per_ml", 1}},
                    json::object{{"id", "sugar"}, {"org_id", "org-b"}, {"deleted_at", nullptr}},
                    json::object{{"id", "cream"},
                                 {"org_id", "org-a"},
                                 {"deleted_at", "2026-09-01T00:00:00.000Z"}},
                    // Seeds of other areas may number their ids.
                    json::object{{"id", 42}, {"org_id", "org-a"}, {"yield_pct", "high"}}});
    const MenuBackend backend(db);
    EXPECT_NO_THROW(backend.checkIngredient(QStringLiteral("org-a"), QStringLiteral("milk")));
    // The stored id is the number 42 and the one asked for is text, so ids are compared by their
    // text. The row also lacks deleted_at, and an absent key counts as live.
    EXPECT_NO_THROW(backend.checkIngredient(QStringLiteral("org-a"), QStringLiteral("42")));
    // Three causes, one answer: "sugar" belongs to org-b, "cream" is deleted and "butter" does not
    // exist. The reply does not let the caller tell them apart.
    for (const char *refused : {"sugar", "cream", "butter"}) {
        SCOPED_TRACE(refused);
        const MockResponse answer = refusalOf([&] {
            backend.checkIngredient(QStringLiteral("org-a"), QString::fromLatin1(refused));
        });
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(errorOf(answer),
                  "Bad request: Ingredient not found in this organization's catalog");
    }

    EXPECT_EQ(backend.ingredientNumber(QStringLiteral("milk"), "yield_pct"), 92.5);
    // The value is stored as the integer 1 and comes back as the double 1.0, so both JSON number
    // kinds have to be accepted.
    EXPECT_EQ(backend.ingredientNumber(QStringLiteral("milk"), "density_g_per_ml"), 1.0);
    // No number is given in three cases: "sugar" lacks the key, "42" holds the text "high", and
    // "butter" has no row. None of them throws or falls back to 0.
    EXPECT_EQ(backend.ingredientNumber(QStringLiteral("sugar"), "yield_pct"), std::nullopt);
    EXPECT_EQ(backend.ingredientNumber(QStringLiteral("42"), "yield_pct"), std::nullopt);
    EXPECT_EQ(backend.ingredientNumber(QStringLiteral("butter"), "yield_pct"), std::nullopt);

    // "General" is made once per organisation, with time stamps, and found after that.
    MockTable &categories = db.table(QStringLiteral("ingredient_categories"));
    // A "General" of another organisation is in place first, so a search by slug alone would
    // wrongly return it for org-a.
    categories.insert(json::object{{"org_id", "org-b"}, {"name", "General"}, {"slug", "general"}});
    // Counted after the org-b row went in. The first call for org-a adds one row; the second call
    // and the one for org-b must add none.
    const std::size_t before = categories.length();
    const QString first = QString::fromUtf8(
        backend.generalCategory(QStringLiteral("org-a")).at("id").as_string().c_str());
    const json::object second = backend.generalCategory(QStringLiteral("org-a"));
    EXPECT_EQ(categories.length(), before + 1);
    EXPECT_EQ(second.at("id").as_string(), first.toStdString());
    EXPECT_EQ(second.at("name").as_string(), "General");
    EXPECT_EQ(second.at("sort_order").as_int64(), 0);
    EXPECT_FALSE(second.at("is_packaging").as_bool());
    EXPECT_EQ(second.at("ingredient_count").as_int64(), 0);
    EXPECT_TRUE(second.contains("created_at"));
    EXPECT_EQ(backend.generalCategory(QStringLiteral("org-b")).at("org_id").as_string(), "org-b");
    EXPECT_EQ(categories.length(), before + 1);
}

TEST(AdminMenuBackendTest, OptionsSortBySortThenName)
{
    // The rows cover a tie on 2, a negative sort, an absent one and mixed letter case. By sort
    // they fall into -1 for e, 0 for d and b, and 2 for a and c.
    json::object group{
        {"options", json::array{json::object{{"id", "c"}, {"name", "oat"}, {"sort", 2}},
                                json::object{{"id", "b"}, {"name", "Whole"}},
                                json::object{{"id", "a"}, {"name", "almond"}, {"sort", 2}},
                                json::object{{"id", "d"}, {"name", "skim"}, {"sort", 0}},
                                json::object{{"id", "e"}, {"name", "Coconut"}, {"sort", -1}}}}};
    // Reorders the array inside the group itself. In the tie on 0, "skim" comes before "Whole"; a
    // plain comparison of character codes would reverse them, since capitals sort first.
    MenuBackend::sortOptions(group);
    QStringList order;
    for (const json::value &option : group.at("options").as_array())
        order << QString::fromUtf8(option.at("id").as_string().c_str());
    // A missing sort counts as 0; names compare without letter case.
    EXPECT_EQ(order, (QStringList{"e", "d", "b", "a", "c"}));

    // A group without an options key is valid input for both functions.
    json::object bare;
    EXPECT_TRUE(MenuBackend::options(bare).empty());
    MenuBackend::sortOptions(bare);
    // at() throws on an absent key, so this line also requires that an options array, though
    // empty, has been put into the group by now.
    EXPECT_TRUE(bare.at("options").as_array().empty());
}

} // namespace
} // namespace velto::mock::admin
