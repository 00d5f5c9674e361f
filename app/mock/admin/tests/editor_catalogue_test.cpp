// The onboarding's payment method, menu category and ingredient catalogue answers on a demo
// service with the administration's answers alone: their refusals in the service's words, the
// display order and sort of categories, the defaults stored, and the "General" ingredient
// category made on first need.
#include "test_support.h"

#include "mock/admin/seed.h"
#include "mock/registrar.h"
#include "mock/seed_ids.h"
#include "state/testing/catalog_port.h"

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

namespace velto::mock::admin {
namespace editor_catalogue_tests {

namespace json = boost::json;
using testing::bodyOf;

// The administration alone, the owner of the seeded organisation acting.
struct CatalogueService
{
    // Each service has a context of its own, so rows made in one test or case are not seen in
    // another. The server exists before the constructor body runs, which hands it to the
    // registration.
    std::shared_ptr<MockServer> server
        = std::make_shared<MockServer>(std::make_shared<MockContext>(), Persona::Owner);
    QString org = SeedIds::oakrunOrg();

    // Registers a single area, the administration, with a local catalogue port created for this
    // service. Requests can be answered only after this has run.
    CatalogueService()
    {
        registerMockAreas(*server,
                          {adminDemo(std::make_shared<state::testing::LocalCatalogPort>())});
    }

    // Hands out a changeable database even from a const service, because the tests soft-delete,
    // deactivate and insert rows behind the endpoints' back.
    [[nodiscard]] MockDb &db() const { return server->context().db(); }

    // Runs one request to its end and returns the finished response. The query is set afterwards
    // because the request helper takes a method, a path and a body. Body and query are taken by
    // value and moved on, so callers can pass temporaries or copies of a constant case.
    MockResponse send(const char *method, const QString &path, json::object body = {},
                      api::ApiQuery query = {}) const
    {
        api::ApiRequest request = testing::request(method, path, std::move(body));
        request.query = std::move(query);
        return platform::testing::runTask(server->respond(std::move(request)));
    }
    // For requests that must create something. It checks with EXPECT because GoogleTest's ASSERT
    // macros cannot be used in a function that returns a value; on another status the response
    // text is printed and the test goes on with whatever body came back.
    [[nodiscard]] json::object made(const char *method, const QString &path,
                                    json::object body) const
    {
        const MockResponse response = send(method, path, std::move(body));
        EXPECT_EQ(response.status, 201) << response.text().toStdString();
        return bodyOf(response);
    }
    // An error body is an object and not an array; it becomes an empty list here, so the failed
    // status is reported and the caller's own checks still run. A body that is not JSON makes
    // parse throw.
    [[nodiscard]] json::array listed(const QString &path, api::ApiQuery query = {}) const
    {
        const MockResponse response = send("GET", path, {}, std::move(query));
        EXPECT_EQ(response.status, 200) << response.text().toStdString();
        const json::value value = json::parse(response.body.toStdString());
        return value.is_array() ? value.get_array() : json::array{};
    }
    [[nodiscard]] QString catalog() const
    {
        return QStringLiteral("/inventory/orgs/%1/catalog").arg(org);
    }
};

// Keeps the order of the rows, so comparing the names also checks the sorting. A row without a
// name makes at() throw.
std::vector<std::string> namesOf(const json::array &rows)
{
    std::vector<std::string> names;
    for (const json::value &row : rows)
        names.emplace_back(row.at("name").as_string());
    return names;
}

TEST(EditorCatalogue, RefusalsInTheServicesWords)
{
    const QString own = SeedIds::oakrunOrg();
    // An organisation other than the acting owner's, used for the case that asks for foreign
    // categories.
    const QString other = AdminSeed::teyvoOrg();
    const QString ownCatalog = QStringLiteral("/inventory/orgs/%1/catalog").arg(own);
    // One refused request. Body and query are separate because the organisation travels in the
    // query when categories are read and in the body when one is created.
    struct Case
    {
        const char *what;
        Persona persona;
        const char *method;
        QString path;
        json::object body;
        api::ApiQuery query;
        int status;
        std::string error; // the whole text, or its start for a missing right
    };
    // The cases of a missing right send complete input, so nothing but the right can refuse them;
    // the faulty inputs are sent by the owner, who has it. A missing organisation is answered
    // differently by method: reading categories gives 400 for the missing query field, creating
    // one gives 403 as if for a foreign organisation. A missing unit gets the same text as an
    // unknown one, and a name of three spaces counts as empty.
    const Case cases[] = {
        {"payment method without the right",
         Persona::Limited,
         "POST",
         "/payment-methods",
         {{"name", "Cash"}},
         {},
         403,
         "Forbidden: You don't have permission"},
        {"payment method without a name",
         Persona::Owner,
         "POST",
         "/payment-methods",
         {},
         {},
         400,
         "Bad request: Json deserialize error: missing field `name`"},
        {"categories without an organisation",
         Persona::Owner,
         "GET",
         "/categories",
         {},
         {},
         400,
         "Bad request: Query deserialize error: missing field `org_id`"},
        {"another organisation's categories",
         Persona::Owner,
         "GET",
         "/categories",
         {},
         {{"org_id", {other}}},
         403,
         "Forbidden: Access to this org is not allowed"},
        {"category without the right",
         Persona::Limited,
         "POST",
         "/categories",
         {{"org_id", own.toStdString()}, {"name", "Tea"}},
         {},
         403,
         "Forbidden: You don't have permission"},
        {"category without a name",
         Persona::Owner,
         "POST",
         "/categories",
         {{"org_id", own.toStdString()}},
         {},
         400,
         "Bad request: Json deserialize error: missing field `name`"},
        {"category without an organisation",
         Persona::Owner,
         "POST",
         "/categories",
         {{"name", "Tea"}},
         {},
         403,
         "Forbidden: Access to this org is not allowed"},
        {"catalogue without the right",
         Persona::Limited,
         "GET",
         ownCatalog,
         {},
         {},
         403,
         "Forbidden: You don't have permission"},
        {"ingredient in an unknown unit",
         Persona::Owner,
         "POST",
         ownCatalog,
         {{"name", "Milk"}, {"unit", "cup"}},
         {},
         400,
         "Bad request: Unit must be one of: g, kg, ml, l, pcs"},
        {"ingredient without a unit",
         Persona::Owner,
         "POST",
         ownCatalog,
         {{"name", "Milk"}},
         {},
         400,
         "Bad request: Unit must be one of: g, kg, ml, l, pcs"},
        {"ingredient named in spaces",
         Persona::Owner,
         "POST",
         ownCatalog,
         {{"name", "   "}, {"unit", "ml"}},
         {},
         400,
         "Bad request: name cannot be empty"},
        {"ingredient in an unknown category",
         Persona::Owner,
         "POST",
         ownCatalog,
         {{"name", "Milk"}, {"unit", "ml"}, {"category_id", "nope"}},
         {},
         400,
         "Bad request: Category does not belong to this organization"},
    };
    for (const Case &c : cases) {
        // A new service for each case, so the empty-table checks below speak about this request
        // alone.
        CatalogueService service;
        service.server->setPersona(c.persona);
        const MockResponse response = service.send(c.method, c.path, c.body, c.query);
        EXPECT_EQ(response.status, c.status) << c.what;
        const std::string error(bodyOf(response)["error"].as_string());
        // Compares the start of the text, since the cases of a missing right give only the
        // beginning of the message.
        EXPECT_TRUE(error.starts_with(c.error)) << c.what << ": " << error;
        // A refusal must leave nothing behind. This also relies on the demo starting without
        // ingredients and categories of its own.
        EXPECT_TRUE(service.db().table(QStringLiteral("org_ingredients")).isEmpty()) << c.what;
        EXPECT_TRUE(service.db().table(QStringLiteral("categories")).isEmpty()) << c.what;
    }
}

TEST(EditorCatalogue, CategoriesTakeTheNextDisplayOrderAndSortByItThenName)
{
    CatalogueService service;
    // JSON values are built from std::string here, so the id is converted once for all the bodies
    // below.
    const std::string org = service.org.toStdString();
    const json::object tea
        = service.made("POST", "/categories", {{"org_id", org}, {"name", "Tea"}});
    const json::object coffee
        = service.made("POST", "/categories", {{"org_id", org}, {"name", "Coffee"}});
    // The first category of an organisation gets 0, each later one the highest order in use plus
    // one.
    EXPECT_EQ(tea.at("display_order"), 0);
    EXPECT_EQ(coffee.at("display_order"), 1);
    // The highest is soft-deleted: its number is taken again.
    (void)service.db()
        .table(QStringLiteral("categories"))
        .update(QString::fromStdString(std::string(coffee.at("id").as_string())),
                {{"deleted_at", "2026-01-01T00:00:00Z"}});
    const json::object juice
        = service.made("POST", "/categories",
                       {{"org_id", org},
                        {"name", "Juice"},
                        {"name_translations", {{"en", "Juices"}, {"ar", "عصائر"}}}});
    // With Coffee deleted the highest remaining order is Tea's 0, so Juice gets 0 + 1 = 1.
    // Counting all rows would have given 2.
    EXPECT_EQ(juice.at("display_order"), 1);
    // The name is the English name, the Arabic one kept.
    EXPECT_EQ(juice.at("name_translations"), json::value({{"en", "Juice"}, {"ar", "عصائر"}}));
    // A row without an order counts as 0 and is placed by its name among the others of 0.
    (void)service.db()
        .table(QStringLiteral("categories"))
        .insert({{"org_id", org}, {"name", "Bakery"}});
    // Bakery and Tea both count as 0 and are ordered by name, Juice follows with 1, and the
    // deleted Coffee is left out.
    EXPECT_EQ(namesOf(service.listed("/categories", {{"org_id", {service.org}}})),
              (std::vector<std::string>{"Bakery", "Tea", "Juice"}));
}

TEST(EditorCatalogue, APaymentMethodKeepsItsDefaultsAndItsNameOnce)
{
    CatalogueService service;
    // Sends the name alone, so every other field checked below is a default.
    const json::object cash = service.made("POST", "/payment-methods", {{"name", "Cash"}});
    // The body names no organisation; it is taken from the persona who is acting.
    EXPECT_EQ(cash.at("org_id"), json::value(service.org.toStdString()));
    // Missing translations are stored as an empty object and not as null.
    EXPECT_EQ(cash.at("label_translations"), json::object{});
    EXPECT_EQ(cash.at("is_cash"), false);
    EXPECT_EQ(cash.at("is_active"), true);
    EXPECT_EQ(cash.at("visible_in_integrations"), true);
    (void)service.db()
        .table(QStringLiteral("payment_methods"))
        .update(QString::fromStdString(std::string(cash.at("id").as_string())),
                {{"is_active", false}});
    // An inactive method still holds its name; another letter case does not.
    const MockResponse again = service.send("POST", "/payment-methods", {{"name", "Cash"}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(bodyOf(again)["error"],
              "Conflict: A payment method with this name already exists for the organization");
    // Names are compared exactly, so "cash" is a second method beside "Cash".
    EXPECT_EQ(service.send("POST", "/payment-methods", {{"name", "cash"}}).status, 201);
}

TEST(EditorCatalogue, IngredientsAreTrimmedHeldOnceAndCountedInTheirCategory)
{
    CatalogueService service;
    // A new organisation's categories are "General" alone, made once.
    for (int ask = 0; ask < 2; ++ask) {
        // The first round makes the category on demand and the second must find that one again,
        // with the same single row in the answer.
        const json::array kinds
            = service.listed(QStringLiteral("/inventory/orgs/%1/categories").arg(service.org));
        ASSERT_EQ(kinds.size(), 1U);
        EXPECT_EQ(kinds[0].at("slug"), "general");
        EXPECT_EQ(kinds[0].at("ingredient_count"), 0);
    }
    // Counts the rows in the table itself, where a duplicate would show even if the answer left it
    // out.
    EXPECT_EQ(service.db().table(QStringLiteral("ingredient_categories")).length(), 1U);

    const json::object milk = service.made(
        "POST", service.catalog(), {{"name", "  Milk "}, {"unit", "ml"}, {"cost_per_unit", "0.3"}});
    // The surrounding spaces are gone from the stored name, which is why the plain "Milk" sent
    // next collides with it.
    EXPECT_EQ(milk.at("name"), "Milk");
    // The request named no category, so the ingredient falls into "General".
    EXPECT_EQ(milk.at("category_slug"), "general");
    // A cost sent as text is not taken as a number: the ingredient is still made, with its cost
    // left null.
    EXPECT_TRUE(milk.at("cost_per_unit").is_null());
    // The unit differs from the first Milk, l against ml, so the name alone decides the conflict.
    const MockResponse twice
        = service.send("POST", service.catalog(), {{"name", "Milk"}, {"unit", "l"}});
    EXPECT_EQ(twice.status, 409);
    EXPECT_EQ(bodyOf(twice)["error"],
              "Conflict: An ingredient with this name already exists in the catalog");
    (void)service.made("POST", service.catalog(), {{"name", "milk"}, {"unit", "ml"}});

    // A soft-deleted ingredient frees its name and leaves the list, but its category counts it.
    (void)service.db()
        .table(QStringLiteral("org_ingredients"))
        .update(QString::fromStdString(std::string(milk.at("id").as_string())),
                {{"deleted_at", "2026-01-01T00:00:00Z"}});
    (void)service.made("POST", service.catalog(),
                       {{"name", "Milk"}, {"unit", "ml"}, {"cost_per_unit", 0.35}});
    // Names equal but for letter case keep the order they were made in.
    const json::array catalogue = service.listed(service.catalog());
    // The lower-case milk was made before the second Milk and stays in front of it. A plain
    // character comparison would turn them round, since capitals sort before small letters.
    EXPECT_EQ(namesOf(catalogue), (std::vector<std::string>{"milk", "Milk"}));
    const json::array kinds
        = service.listed(QStringLiteral("/inventory/orgs/%1/categories").arg(service.org));
    ASSERT_EQ(kinds.size(), 1U);
    // The three are the deleted Milk, milk and the new Milk, although the list above shows two.
    EXPECT_EQ(kinds[0].at("ingredient_count"), 3);
}

} // namespace editor_catalogue_tests
} // namespace velto::mock::admin
