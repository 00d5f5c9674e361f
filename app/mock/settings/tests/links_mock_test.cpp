// The links page against the demo service: Oakrun's seeded page as the settings and as the
// public page, an organisation without a page, the save's checks in their order (nothing stored
// on a refusal) and what a save keeps.
#include "mock/settings/links_mock.h"
#include "mock/settings/register.h"

#include "mock/admin/register.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::settings {
namespace {

namespace json = boost::json;

// Reads and saves an organisation's links page on an in-process demo server and compares the
// settings view with the public page. Settings are addressed by the organisation id in the path,
// the public page by a query. Each service has its own context over a seed shared with the selling
// tests. Refused saves are checked by reading the page before and after, and accepted ones by the
// view the save answers with. The persona is changed only in the test that looks at another
// organisation and at a branch manager.
struct LinksService
{
    LinksService()
        : server(std::make_shared<MockServer>(std::make_shared<MockContext>(
            MockClock(), std::nullopt, selling::testing::sharedTestSeed())))
    {
        registerMockAreas(*server, {admin::adminDemo(), settingsDemo()});
    }
    [[nodiscard]] MockResponse send(const char *method, const QString &path,
                                    std::optional<json::value> body = std::nullopt,
                                    api::ApiQuery query = {}) const
    {
        api::ApiRequest request;
        request.method = QString::fromLatin1(method);
        request.path = path;
        request.query = std::move(query);
        if (body)
            request.body = std::move(*body);
        return platform::testing::runTask(server->respond(std::move(request)));
    }
    [[nodiscard]] static QString pagePath()
    {
        return QStringLiteral("/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/links-page");
    }
    std::shared_ptr<MockServer> server;
};

// The public page takes its organisation from the query, where the settings path has the id built
// in.
api::ApiQuery orgQuery()
{
    api::ApiQuery query;
    query.add(QStringLiteral("org_id"), SeedIds::oakrunOrg());
    return query;
}

json::value parsedOf(const MockResponse &response)
{
    return json::parse(
        std::string_view(response.body.constData(), std::size_t(response.body.size())));
}

// Gives an empty string when the answer has no error, so it can also be called on a successful
// answer, as the failure message of a save check does.
QString linksErrorOf(const MockResponse &response)
{
    const json::value body = parsedOf(response);
    const json::value *error = body.as_object().if_contains("error");
    return error ? QString::fromStdString(std::string(error->as_string())) : QString();
}

// Reduces the items to their kinds in page order, so one comparison covers which modules are
// there, their order and where custom links sit.
std::vector<std::string> kindsOf(const json::value &items)
{
    std::vector<std::string> kinds;
    for (const json::value &item : items.as_array())
        kinds.emplace_back(item.at("kind").as_string());
    return kinds;
}

TEST(LinksMockTest, OakrunsSeededPage)
{
    LinksService service;
    const MockResponse settings = service.send("GET", LinksService::pagePath());
    ASSERT_EQ(settings.status, 200);
    const json::value view = parsedOf(settings);
    // The four modules with one link of the shop's own between them. That link sits at index 2,
    // which the title check below relies on.
    EXPECT_EQ(kindsOf(view.at("items")),
              (std::vector<std::string>{"order", "menu", "custom", "rewards", "book"}));
    EXPECT_EQ(view.at("items").at(2).at("title_en"), "Catering and events");
    EXPECT_EQ(view.at("tagline_en"), "Specialty coffee, roasted in Cairo every morning.");
    EXPECT_EQ(view.at("public_url"), "https://oakrun-coffee.velto.app/");
    EXPECT_EQ(view.at("modules").as_array().size(), 4u);

    const MockResponse published
        = service.send("GET", QStringLiteral("/public/orgs/links"), std::nullopt, orgQuery());
    ASSERT_EQ(published.status, 200);
    const json::value page = parsedOf(published);
    EXPECT_EQ(page.at("brand").at("name"), "Oakrun Coffee");
    // Starts false, so a public page that has lost its custom link fails. The other items must
    // lead to an address under the shop's own site.
    bool catering = false;
    for (const json::value &item : page.at("items").as_array()) {
        if (item.at("kind") == "custom")
            catering = item.at("title_en") == "Catering and events";
        else
            EXPECT_TRUE(std::string_view(item.at("href").as_string())
                            .starts_with("https://oakrun-coffee.velto.app/"));
    }
    EXPECT_TRUE(catering);
    // Zamalek's own maps link is its directions.
    bool zamalek = false;
    // The flag stays false when the branch is not on the page, so a missing branch fails just as a
    // wrong link does.
    for (const json::value &branch : page.at("branches").as_array())
        if (branch.at("id").as_string() == SeedIds::zamalek().toStdString())
            zamalek = branch.at("directions_url") == "https://maps.app.goo.gl/oakrunZamalek";
    EXPECT_TRUE(zamalek);

    // The shop's address has its slug in lower case, and a slug in another case is not matched. An
    // empty query gets the same 404 and message as this one.
    api::ApiQuery wrongCase;
    wrongCase.add(QStringLiteral("slug"), QStringLiteral("Oakrun-Coffee"));
    for (const auto &query : {api::ApiQuery(), wrongCase}) {
        const MockResponse missing
            = service.send("GET", QStringLiteral("/public/orgs/links"), std::nullopt, query);
        EXPECT_EQ(missing.status, 404);
        EXPECT_EQ(linksErrorOf(missing), QStringLiteral("Not found: No shop at that address"));
    }
}

TEST(LinksMockTest, SaveChecksInOrderAndStoresNothingOnARefusal)
{
    // Kept apart from the table because the expected text itself contains quotation marks.
    const QString twice = QStringLiteral(R"("order" is in the list twice)");
    const struct
    {
        const char *name;
        const char *body;
        QString message;
    } rows[] = {
        {"no items", R"({"tagline_en":"x"})", "Json deserialize error: missing field `items`"},
        {"unknown kind", R"({"items":[{"kind":"coupon"}]})",
         "Json deserialize error: unknown variant `coupon`"},
        {"a module twice", R"({"items":[{"kind":"order"},{"kind":"order"}]})", twice},
        {"no title", R"({"items":[{"kind":"custom","url":"https://oakrun.coffee/c"}]})",
         "Every link needs a title"},
        {"plain http", R"({"items":[{"kind":"custom","title_en":"Menu","url":"http://o.co/m"}]})",
         R"("Menu" has to link to a full https:// address)"},
        {"the bare scheme", R"({"items":[{"kind":"custom","title_en":"Menu","url":"https://"}]})",
         R"("Menu" has to link to a full https:// address)"},
        {"another shop's branch",
         R"({"items":[],"branches":[{"branch_id":"elsewhere","visible":false}]})",
         "That branch is not one of this shop's"},
        {"a maps link without https",
         R"({"items":[],"branches":[{"branch_id":"ZAMALEK","maps_url":"maps.app/x"}]})",
         "A Maps link has to be a full https:// address"},
        {"an unknown platform", R"({"items":[],"social_links":{"myspace":"https://m.com/o"}})",
         R"("myspace" is not somewhere we can link to)"},
        {"a social link without https", R"({"items":[],"social_links":{"x":"x.com/o"}})",
         "The x link has to be a full https:// address"},
        // Values of the wrong JSON type, which have no message of their own.
        {"items not a list", R"({"items":{}})", "Json deserialize error: missing field `items`"},
        {"an item not an object", R"({"items":[3]})", "Json deserialize error: invalid type"},
        {"visible as text", R"({"items":[{"kind":"menu","visible":"yes"}]})",
         "Json deserialize error: invalid type"},
        {"show_cover as a number", R"({"items":[],"show_cover":1})",
         "Json deserialize error: invalid type"},
        {"branches as an object", R"({"items":[],"branches":{}})",
         "Json deserialize error: invalid type"},
        {"an id as a number",
         R"({"items":[{"kind":"custom","id":7,"title_en":"C","url":"https://oakrun.coffee/c"}]})",
         "Json deserialize error: invalid type"},
        {"social links as a list", R"({"items":[],"social_links":[]})",
         "Social links should be a set of named links"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from the seeded page, so an unwanted write in one cannot hide in the
        // next row's starting state.
        LinksService service;
        // The real branch id is put in place of the marker, so that the row fails on its maps link
        // and not on a branch that is not the shop's.
        const std::string body = QString::fromUtf8(row.body)
                                     .replace(QStringLiteral("ZAMALEK"), SeedIds::zamalek())
                                     .toStdString();
        const MockResponse before = service.send("GET", LinksService::pagePath());
        const MockResponse refused
            = service.send("PUT", LinksService::pagePath(), json::parse(body));
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(linksErrorOf(refused).toStdString(),
                  (QStringLiteral("Bad request: ") + row.message).toStdString());
        // Compares the whole view, so a part saved before the refusal would show as well.
        EXPECT_EQ(parsedOf(service.send("GET", LinksService::pagePath())), parsedOf(before));
    }
}

TEST(LinksMockTest, ASaveReplacesThePageAsAWhole)
{
    LinksService service;
    std::string links = R"([)";
    // Builds the links L0 to L19, twenty in all, which is the most a page may hold. The closing
    // bracket is added afterwards.
    for (int i = 0; i < 20; ++i)
        links += (i ? "," : "") + std::string(R"({"kind":"custom","title_en":"L)")
                 + std::to_string(i) + R"(","url":"https://oakrun.coffee/)" + std::to_string(i)
                 + R"("})";
    const std::string twenty = links + "]";
    // Blank and padded values are sent on purpose: spaces around the tagline and the x link, and a
    // single space for instagram and for the maps link.
    json::object body = json::parse(R"({"items":)" + twenty + R"(,"tagline_en":"  Roasted  ",
        "show_cover":false,"social_links":{"instagram":" ","x":" https://x.com/oakrun "},
        "branches":[{"branch_id":"ZAMALEK","maps_url":" ","visible":true}]})")
                            .as_object();
    // The marker is replaced in the parsed object here, before the first save.
    body["branches"].as_array()[0].as_object()["branch_id"] = SeedIds::zamalek().toStdString();
    const MockResponse saved = service.send("PUT", LinksService::pagePath(), body);
    ASSERT_EQ(saved.status, 200) << linksErrorOf(saved).toStdString();
    const json::value view = parsedOf(saved);
    const auto &items = view.at("items").as_array();
    // The 20 links sent plus the 4 modules that were not sent. The links take indexes 0 to 19 and
    // the modules 20 to 23.
    ASSERT_EQ(items.size(), 24u);
    // The modules not sent follow the links, visible, in their fixed order.
    EXPECT_EQ(items[20].at("kind"), "order");
    EXPECT_EQ(items[23].at("kind"), "book");
    // The links were sent without an id, so the save gave them one.
    EXPECT_TRUE(items[0].as_object().contains("id"));
    EXPECT_EQ(view.at("tagline_en"), "Roasted");
    // The body has no Arabic tagline, and the answer leaves the member out instead of giving an
    // empty text.
    EXPECT_FALSE(view.as_object().contains("tagline_ar"));
    EXPECT_EQ(view.at("show_cover"), false);
    // The blank instagram entry is dropped, and the x link is kept without its surrounding spaces.
    EXPECT_EQ(view.at("social_links"), json::parse(R"({"x":"https://x.com/oakrun"})"));
    // A shown branch without a maps link keeps no settings: the seeded link went.
    for (const json::value &branch : view.at("branches").as_array())
        EXPECT_FALSE(branch.as_object().contains("maps_url"));

    // A copy, so the accepted body stays as it was. The reference below points into the copy and
    // adds a twenty-first link.
    json::object more = body;
    json::array &list = more["items"].as_array();
    list.push_back(json::parse(R"({"kind":"custom","title_en":"L20","url":"https://o.co/20"})"));
    const MockResponse refused = service.send("PUT", LinksService::pagePath(), more);
    // The limit counts custom links only: the save above was accepted although its page came to 24
    // items.
    EXPECT_EQ(linksErrorOf(refused),
              QStringLiteral("Bad request: A links page can hold at most 20 of your own links"));

    // Code points are counted, not code units: 60 emoji are a title, 61 are not.
    QString emoji;
    // Each of these emoji takes two UTF-16 code units, so 60 of them make a QString of size 120. A
    // limit measured by that size would refuse this title, while counting code points accepts 60
    // and refuses 61.
    for (int i = 0; i < 60; ++i)
        emoji += QString::fromUtf8("😀");
    // Builds a body with a single link, valid but for the title under test, so the title's length
    // decides the result.
    const auto titled = [](const QString &title) {
        json::object link{{"kind", "custom"}, {"url", "https://oakrun.coffee/e"}};
        link["title_en"] = title.toStdString();
        return json::object{{"items", json::array{link}}};
    };
    EXPECT_EQ(service.send("PUT", LinksService::pagePath(), titled(emoji)).status, 200);
    EXPECT_EQ(linksErrorOf(service.send("PUT", LinksService::pagePath(),
                                        titled(emoji + QString::fromUtf8("😀")))),
              QStringLiteral("Bad request: A link title can be at most 60 characters"));
}

TEST(LinksMockTest, AnOrganisationWithoutAPageAndABranchManager)
{
    LinksService service;
    // Quarrow is not the owner's organisation, so the platform persona reads its page.
    service.server->setPersona(Persona::Platform);
    const MockResponse other = service.send("GET", QStringLiteral("/orgs/") + SeedIds::quarrowOrg()
                                                       + QStringLiteral("/links-page"));
    ASSERT_EQ(other.status, 200);
    const json::value view = parsedOf(other);
    // With no page stored, the view is the four modules in their fixed order and no custom links.
    EXPECT_EQ(kindsOf(view.at("items")),
              (std::vector<std::string>{"order", "menu", "rewards", "book"}));
    EXPECT_EQ(view.at("show_cover"), true);
    // Texts and addresses that do not exist are absent from the view, not empty.
    EXPECT_FALSE(view.as_object().contains("tagline_en"));
    EXPECT_FALSE(view.as_object().contains("public_url"));

    // A branch manager holds neither right over the organisation's settings.
    service.server->setPersona(Persona::Manager);
    // The persona was changed on the same server, and the requests are for Oakrun's page. The PUT
    // body has the required items list, so the 403 comes from the persona and not from the body.
    EXPECT_EQ(service.send("GET", LinksService::pagePath()).status, 403);
    EXPECT_EQ(service.send("PUT", LinksService::pagePath(), json::parse(R"({"items":[]})")).status,
              403);
}

} // namespace
} // namespace velto::mock::settings
