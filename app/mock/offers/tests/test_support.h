// Helpers of the offers mock tests: a demo service with the administration (branches), the menu
// catalogue and the offers answers assembled as the demo does, and raw requests.
#pragma once

#include "mock/admin/register.h"
#include "mock/inventory/register.h"
#include "mock/menu/register.h"
#include "mock/offers/register.h"
#include "mock/registrar.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/testing/catalog_port.h"

#include <boost/json/parse.hpp>

#include <memory>

namespace velto::mock::offers::testing {

// Requests sent through respond() or answer() and rows reached through db() meet in the same
// server's context, so a test can change a row directly and then ask for it, or the reverse.
struct OffersService
{
    explicit OffersService(Persona persona = Persona::Owner)
        : server(std::make_shared<MockServer>(
            std::make_shared<MockContext>(MockClock(), std::nullopt,
                                          selling::testing::sharedTestSeed()),
            persona))
    {
        // Registration needs the finished server, hence the constructor's body. Inventory and menu
        // are each given a LocalCatalogPort of their own.
        registerMockAreas(
            *server,
            {admin::adminDemo(),
             inventory::inventoryDemo(std::make_shared<state::testing::LocalCatalogPort>()),
             menu::menuDemo(std::make_shared<state::testing::LocalCatalogPort>()), offersDemo()});
    }

    // Const here covers only the pointer: the database returned can be changed. Use the reference
    // only while the service lives.
    [[nodiscard]] MockDb &db() const { return server->context().db(); }
    void actAs(Persona persona) const { server->setPersona(persona); }

    [[nodiscard]] MockResponse respond(const char *method, QString path,
                                       boost::json::object body = {},
                                       api::ApiQuery query = {}) const
    {
        api::ApiRequest r;
        r.method = QString::fromLatin1(method);
        r.path = std::move(path);
        r.query = std::move(query);
        // An empty object counts as no body, so a literal {} cannot be sent through this helper.
        if (!body.empty())
            r.body = boost::json::value(std::move(body));
        // Runs the server's task to its end, so the caller gets a plain response.
        return platform::testing::runTask(server->respond(std::move(r)));
    }

    // The JSON of an answer; the test fails on an answer that is not JSON.
    [[nodiscard]] boost::json::value answer(const char *method, QString path,
                                            boost::json::object body = {},
                                            api::ApiQuery query = {}) const
    {
        const MockResponse response
            = respond(method, std::move(path), std::move(body), std::move(query));
        // parse() throws on malformed or empty text, which GoogleTest reports as a failure. The
        // status is not looked at, so an error answer with a JSON body is returned like any other;
        // use respond() to check it.
        return boost::json::parse(std::string_view(response.body.constData(),
                                                   static_cast<std::size_t>(response.body.size())));
    }

    std::shared_ptr<MockServer> server;
};

// Lets a QString id stand in a JSON literal or comparison, as UTF-8 text. The bytes are copied, so
// the temporary std::string may go.
inline boost::json::string idText(const QString &id)
{
    return boost::json::string(id.toStdString());
}

} // namespace velto::mock::offers::testing
