// The inventory demo as the demo service assembles it (admin, inventory, menu), for the mock
// tests: one server for a persona, requests run to their answer, and the tables as text.
#pragma once

#include "mock/inventory/register.h"

#include "mock/admin/register.h"
#include "mock/menu/register.h"
#include "mock/selling/tests/test_support.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"
#include "state/testing/catalog_port.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace velto::mock::inventory::testing {

struct InventoryDemoService
{
    explicit InventoryDemoService(Persona persona = Persona::Owner)
        : server(std::make_shared<MockServer>(
            std::make_shared<MockContext>(MockClock(), std::nullopt,
                                          selling::testing::sharedTestSeed()),
            persona))
    {
        registerMockAreas(*server,
                          {admin::adminDemo(),
                           inventoryDemo(std::make_shared<state::testing::LocalCatalogPort>()),
                           menu::menuDemo(std::make_shared<state::testing::LocalCatalogPort>())});
    }

    [[nodiscard]] MockDb &db() const { return server->context().db(); }

    // Any body, or none.
    [[nodiscard]] MockResponse send(const char *method, QString path,
                                    std::optional<boost::json::value> body,
                                    api::ApiQuery query = {}) const
    {
        api::ApiRequest r;
        r.method = QString::fromLatin1(method);
        r.path = std::move(path);
        r.body = std::move(body);
        r.query = std::move(query);
        return platform::testing::runTask(server->respond(std::move(r)));
    }

    // An object body; an empty one sends none.
    [[nodiscard]] MockResponse respond(const char *method, QString path,
                                       boost::json::object body = {},
                                       api::ApiQuery query = {}) const
    {
        return send(method, std::move(path),
                    body.empty() ? std::nullopt
                                 : std::optional<boost::json::value>(std::move(body)),
                    std::move(query));
    }

    [[nodiscard]] static boost::json::value parsed(const MockResponse &response)
    {
        return boost::json::parse(std::string_view(response.body.constData(),
                                                   static_cast<std::size_t>(response.body.size())));
    }

    // The answer of a request that must succeed.
    [[nodiscard]] boost::json::value answer(const char *method, QString path,
                                            boost::json::object body = {}) const
    {
        const MockResponse response = respond(method, std::move(path), std::move(body));
        EXPECT_LT(response.status, 300) << response.body.toStdString();
        return parsed(response);
    }

    // The named tables as text: what a refused request must leave as it was.
    [[nodiscard]] std::string tables(std::initializer_list<const char *> names) const
    {
        std::string out;
        for (const char *name : names)
            out += boost::json::serialize(
                jsonArrayOf(db().table(QString::fromLatin1(name)).rows()));
        return out;
    }

    std::shared_ptr<MockServer> server;
};

} // namespace velto::mock::inventory::testing
